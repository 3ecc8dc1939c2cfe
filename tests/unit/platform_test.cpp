// The platform layer: where a fault would hide behind the engine's quiet failures.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/platform.h"
#include "test_support.h"

namespace {

// Closes each read with a bar, so the result shows where the reader split the text. The buffer
// size includes the closing zero: 4 gives pieces of three characters.
std::string read_text(const std::string &path, int buffer_size) {
  TEXT_FILE *f = plat_text_open(path);
  if (!f) return "<no file>";
  std::string all;
  std::vector<char> buf(static_cast<size_t>(buffer_size));
  while (plat_text_gets(f, buf.data(), buffer_size))
    all += std::string(buf.data()) + "|";
  // The loop stops when a read gives nothing, and this makes sure that the end of the file was the
  // cause.
  EXPECT_TRUE(plat_text_eof(f));
  plat_text_close(f);
  return all;
}

} // namespace

TEST(FindFiles, MatchesPrefixAndSuffixWithoutCaseAndSortsWithoutCase) {
  TempDir dir;
  for (const char *name : {"aiB.txt", "AIa.TXT", "ai_c.txt", "ai.txt", "xai1.txt", "ai1.txt.bak",
                           "ai2.dtx", "a.txt", "readme"})
    write_file(dir.path + name, "x");
  // The place of the underscore shows how case is folded: it sorts after the capitals but before
  // the small letters, so ai_c.txt comes last only when names are compared as capitals.
  std::vector<std::string> want = {"ai.txt", "AIa.TXT", "aiB.txt", "ai_c.txt"};
  EXPECT_EQ(plat_find_files(dir.path, "ai", ".txt"), want);
  EXPECT_EQ(plat_find_files(dir.path, "ai", ".dtx"), std::vector<std::string>{"ai2.dtx"});
  EXPECT_TRUE(plat_find_files(dir.path + "missing/", "ai", ".txt").empty());
}

// The name ice begins with ice and ends with ce, but only by using two letters twice. A match
// needs at least the five letters of both together.
TEST(FindFiles, PrefixAndSuffixDoNotOverlap) {
  TempDir dir;
  write_file(dir.path + "ice", "x");
  write_file(dir.path + "icece", "x");
  EXPECT_EQ(plat_find_files(dir.path, "ice", "ce"), std::vector<std::string>{"icece"});
}

TEST(TextFile, ReadsAsWindowsTextMode) {
  struct Case {
    const char *name;
    std::string bytes;
    int buffer;
    std::string lines; // each read ends with "|"
  };
  // Only the CR directly before an LF is dropped, so CR CR LF keeps its first CR. In the refill
  // cases 65535 letters make the CR the last byte of the first 65536, so the byte that decides its
  // fate lies in the next block. The buffer of 70000 then takes the line in one piece.
  std::vector<Case> cases = {
      {"crlf", "a\r\nb\r\n", 100, "a\n|b\n|"},
      {"lone cr stays", "a\rb\r\n\r", 100, "a\rb\n|\r|"},
      {"cr cr lf", "a\r\r\n", 100, "a\r\n|"},
      {"0x1A ends the file",
       "a\r\nb\x1A"
       "c\r\n",
       100, "a\n|b|"},
      {"last line without lf", "a\nbc", 100, "a\n|bc|"},
      {"long line in pieces", "abcdefg\n", 4, "abc|def|g\n|"},
      {"empty", "", 100, ""},
      {"cr lf across the reader's refill", std::string(65535, 'x') + "\r\ny", 70000,
       std::string(65535, 'x') + "\n|y|"},
      {"lone cr before a refill", std::string(65535, 'x') + "\ry\n", 70000,
       std::string(65535, 'x') + "\ry\n|"},
  };
  TempDir dir;
  for (const Case &c : cases) {
    write_file(dir.path + "f.txt", c.bytes);
    EXPECT_EQ(read_text(dir.path + "f.txt", c.buffer), c.lines) << c.name;
  }
}

TEST(TextFile, GetcAndFilesThatCannotBeOpened) {
  TempDir dir;
  write_file(dir.path + "f.txt", "\xFF\r\n");
  TEXT_FILE *f = plat_text_open(dir.path + "f.txt");
  ASSERT_NE(f, nullptr);
  // The byte must come back as 255; read as a signed char it would be -1, the same as the end of
  // the file.
  EXPECT_EQ(plat_text_getc(f), 0xFF);
  EXPECT_EQ(plat_text_getc(f), '\n');
  // Having read the last byte is not enough: the end is reported only after a read has run into
  // it.
  EXPECT_FALSE(plat_text_eof(f));
  EXPECT_EQ(plat_text_getc(f), -1);
  EXPECT_TRUE(plat_text_eof(f));
  plat_text_close(f);
  EXPECT_EQ(plat_text_open(dir.path + "none.txt"), nullptr);
  EXPECT_EQ(plat_text_open(dir.path), nullptr); // a directory is no file, as on Windows
}

TEST(TextFile, AppendWritesCrLf) {
  TempDir dir;
  EXPECT_TRUE(plat_text_append(dir.path + "t.txt", "a\nb"));
  EXPECT_TRUE(plat_text_append(dir.path + "t.txt", "\n"));
  EXPECT_EQ(read_file(dir.path + "t.txt"), "a\r\nb\r\n");
  // The missing directory is not created; the append reports false.
  EXPECT_FALSE(plat_text_append(dir.path + "missing/t.txt", "a"));
}

TEST(AtomicWrite, ReplacesTheFileAndLeavesNoTemporary) {
  TempDir dir;
  std::string path = dir.path + "rkvar.txt";
  write_file(path, "old content that is longer");
  // The length is given because of the zero byte inside: three letters, CR, LF, the zero and x
  // make 7. The bytes are stored as they are, without the line-end conversion of the text
  // functions.
  ASSERT_TRUE(plat_write_file_atomic(path, std::string("new\r\n\0x", 7)));
  EXPECT_EQ(read_file(path), std::string("new\r\n\0x", 7));
  // Empty prefix and suffix match any name, so a temporary left behind would appear in this list.
  EXPECT_EQ(plat_find_files(dir.path, "", ""), std::vector<std::string>{"rkvar.txt"});
  EXPECT_FALSE(plat_write_file_atomic(dir.path + "missing/rkvar.txt", "x"));
}

namespace {

// The old file, the temporary and the flushes made at the moment the hook runs, just before
// the rename.
std::string at_rename;
uint32_t flushes_at_rename = 0;

// Runs inside the write, between flush and rename, and leaves what it saw in the two variables
// above for the test to compare.
void note_files_at_rename(const std::string &path) {
  at_rename = read_file(path) + "|" + read_file(path + ".tmp");
  flushes_at_rename = plat_seam().file_counts.flushes;
}

} // namespace

TEST(AtomicWrite, FlushesTheTemporaryOnceBeforeTheRename) {
  TempDir dir;
  std::string path = dir.path + "rkvar.txt";
  write_file(path, "old");
  plat_seam().before_rename = note_files_at_rename;
  PLAT_FILE_COUNTS before = plat_seam().file_counts;
  EXPECT_TRUE(plat_write_file_atomic(path, "new"));
  EXPECT_EQ(at_rename, "old|new"); // a kill here leaves the old file whole
  EXPECT_EQ(flushes_at_rename, before.flushes + 1);
  EXPECT_EQ(plat_seam().file_counts.flushes, before.flushes + 1);
  EXPECT_EQ(plat_seam().file_counts.renames, before.renames + 1);
  // Emptied so that the next check can tell whether the hook ran again. With no directory for the
  // temporary, the write stops before any flush or rename.
  at_rename.clear();
  EXPECT_FALSE(plat_write_file_atomic(dir.path + "missing/rkvar.txt", "x"));
  EXPECT_EQ(at_rename, "");
  EXPECT_EQ(plat_seam().file_counts.flushes, before.flushes + 1);
  EXPECT_EQ(plat_seam().file_counts.renames, before.renames + 1);
  // The seam is shared by the process, and a hook left here would run in later writes.
  plat_seam().before_rename = nullptr;
}

// A directory in the way: the temporary is written and flushed, the rename fails, and the
// replacement says so, leaving the directory as it was and no temporary.
TEST(AtomicWrite, FailureAtTheRenameIsReported) {
  TempDir dir;
  const std::string path = dir.path + "rkvar.txt";
  std::filesystem::create_directory(path);
  // The file inside shows at the end that the directory is the same one and was not made anew.
  write_file(path + "/inside", "kept");
  PLAT_FILE_COUNTS before = plat_seam().file_counts;
  EXPECT_FALSE(plat_write_file_atomic(path, "new"));
  EXPECT_EQ(plat_seam().file_counts.flushes, before.flushes + 1);
  // A rename is counted only when it succeeds, while the flush before it has already been counted.
  EXPECT_EQ(plat_seam().file_counts.renames, before.renames);
  EXPECT_TRUE(std::filesystem::is_directory(path));
  EXPECT_EQ(read_file(path + "/inside"), "kept");
  EXPECT_EQ(plat_find_files(dir.path, "", ""), std::vector<std::string>{"rkvar.txt"});
}

TEST(Conversion, JapaneseRoundTrip) {
  std::u16string text = W("ペルソナウェア、漢字とｶﾅ abc\\~");
  std::string bytes;
  ASSERT_TRUE(plat_wide_to_mb(PLAT_CP_JAPANESE, text, bytes));
  EXPECT_EQ(bytes, SJIS("ペルソナウェア、漢字とｶﾅ abc\\~"));
  std::u16string back;
  ASSERT_TRUE(plat_mb_to_wide(PLAT_CP_JAPANESE, bytes, back));
  EXPECT_EQ(back, text);
  // The system code page is the Japanese one here, so the same bytes must give the same text.
  ASSERT_TRUE(plat_mb_to_wide(PLAT_CP_SYSTEM, bytes, back));
  EXPECT_EQ(back, text);
}

TEST(Conversion, UnconvertibleUnitsAreDetected) {
  struct Case {
    int cp;
    char16_t unit;
    bool convertible;
    std::string bytes;
  };
  // A unit converts only if its bytes stand for that very character. The bytes 81 60 read back as
  // U+FF5E, so U+301C, which merely resembles it, is refused.
  std::vector<Case> cases = {
      {PLAT_CP_JAPANESE, u'\u00E9', false, ""},        // é has no Shift_JIS form
      {PLAT_CP_JAPANESE, char16_t(0xD800), false, ""}, // a lone surrogate
      {PLAT_CP_JAPANESE, u'\u00A5', false, ""},        // ¥ only as the best fit, a backslash
      {PLAT_CP_JAPANESE, u'\u301C', false, ""},        // 〜 only as the best fit ～
      {PLAT_CP_JAPANESE, u'\uFF5E', true, "\x81\x60"},
      {PLAT_CP_JAPANESE, u'\u3042', true, "\x82\xA0"}, // あ
      {PLAT_CP_JAPANESE, u'A', true, "A"},
      {PLAT_CP_JAPANESE, u'\uAC00', false, ""},      // 가
      {PLAT_CP_KOREAN, u'\uAC00', true, "\xB0\xA1"}, // 가
      {PLAT_CP_KOREAN, u'\u00E9', false, ""},
  };
  for (const Case &c : cases) {
    std::string out;
    EXPECT_EQ(plat_wide_unit_to_mb(c.cp, c.unit, out), c.convertible) << int(c.unit);
    if (c.convertible) {
      EXPECT_EQ(out, c.bytes) << int(c.unit);
    }
  }
  std::string out;
  // One unit without a form makes the conversion of the whole string fail.
  EXPECT_FALSE(plat_wide_to_mb(PLAT_CP_JAPANESE, u"a\u00E9b", out));
}

TEST(Conversion, MappingsOfTheWindowsCodePages) {
  struct Case {
    int cp;
    std::string bytes;
    char16_t unit;
  };
  // The Korean user-defined characters fill two rows, C9 and FE, of 94 each, trail bytes A1 to FE.
  // That makes 188, so the last, FE FE, is U+E000 plus 187, or U+E0BB.
  std::vector<Case> cases = {
      {PLAT_CP_JAPANESE, "\x80", u'\u0080'},     {PLAT_CP_KOREAN, "\x80", u'\u0080'},
      {PLAT_CP_JAPANESE, "\xF0\x40", u'\uE000'}, // user-defined rows
      {PLAT_CP_KOREAN, "\xC9\xA1", u'\uE000'},   {PLAT_CP_KOREAN, "\xFE\xFE", u'\uE0BB'},
  };
  for (const Case &c : cases) {
    std::u16string wide;
    EXPECT_TRUE(plat_mb_to_wide(c.cp, c.bytes, wide)) << int(c.unit);
    EXPECT_EQ(wide, std::u16string(1, c.unit));
    std::string bytes;
    EXPECT_TRUE(plat_wide_unit_to_mb(c.cp, c.unit, bytes)) << int(c.unit);
    EXPECT_EQ(bytes, c.bytes);
  }
}

TEST(Conversion, Korean) {
  std::u16string text = W("안녕하세요 abc");
  std::string bytes;
  ASSERT_TRUE(plat_wide_to_mb(PLAT_CP_KOREAN, text, bytes));
  // BE C8 is the first syllable, 안.
  EXPECT_EQ(bytes.substr(0, 2), "\xBE\xC8");
  std::u16string back;
  ASSERT_TRUE(plat_mb_to_wide(PLAT_CP_KOREAN, bytes, back));
  EXPECT_EQ(back, text);
}

TEST(Conversion, InvalidBytesFailWithoutHarm) {
  struct Case {
    const char *name;
    std::string bytes;
    std::u16string prefix;
  };
  // On failure the output still holds the characters before the bad byte, and a caller that
  // ignores the result sees that much. 0A cannot follow a lead byte, so 82 0A fails at the lead.
  std::vector<Case> cases = {
      {"lead byte at the end", "ab\x82", u"ab"},
      {"lead byte with a bad trail", "a\x82\x0A", u"a"},
      {"byte that is no character", "a\xFD", u"a"},
  };
  for (const Case &c : cases) {
    std::u16string out;
    EXPECT_FALSE(plat_mb_to_wide(PLAT_CP_JAPANESE, c.bytes, out)) << c.name;
    EXPECT_EQ(out, c.prefix) << c.name;
  }
  std::u16string out;
  std::string all;
  for (int b = 0; b < 256; ++b)
    all += static_cast<char>(b);
  // The results are not compared: the two calls need only come back from a string that holds each
  // byte value once.
  plat_mb_to_wide(PLAT_CP_JAPANESE, all, out);
  plat_mb_to_wide(PLAT_CP_KOREAN, all, out);
}

TEST(Seam, ReplacesClockTickHostAndPresence) {
  set_fake_time(1000000000);
  set_fake_tick(0xFFFFFFF0u);
  EXPECT_EQ(plat_time(), 1000000000);
  EXPECT_EQ(plat_tick(), 0xFFFFFFF0u);
  clear_fakes();
  plat_seam().host_exe_path = "/opt/host/host.exe";
  EXPECT_EQ(plat_host_exe_path(), "/opt/host/host.exe");
  plat_seam().host_exe_path.clear();
  // An empty path in the seam means no replacement, so the real program's path is given again.
  EXPECT_NE(plat_host_exe_path(), "/opt/host/host.exe");
  EXPECT_FALSE(plat_host_exe_path().empty());

  plat_seam().mutex_exists = [](const std::string &name) { return name == "kinoko"; };
  plat_seam().window_exists = [](const std::string &, const std::string &) { return true; };
  EXPECT_TRUE(plat_mutex_exists("kinoko"));
  EXPECT_FALSE(plat_mutex_exists("nekodorif"));
  EXPECT_TRUE(plat_window_exists("TfmActWin", "x"));
  // A fresh seam drops both lambdas at once. It also sets the file counts back, which is why the
  // tests above compare differences and not totals.
  plat_seam() = PLAT_SEAM{};
  EXPECT_FALSE(plat_window_exists("TfmActWin", "x"));
}

TEST(Memory, StatusIsConsistent) {
  // The figures depend on the machine, so only the relations between them are checked.
  PLAT_MEMORY_STATUS m = plat_memory_status();
  EXPECT_GT(m.phys_total, 0u);
  EXPECT_LE(m.phys_avail, m.phys_total);
  EXPECT_LE(m.load, 100u);
  EXPECT_LE(m.virt_avail, m.virt_total);
  void *p = plat_global_alloc(64);
  ASSERT_NE(p, nullptr);
  // The block comes filled with zeros.
  for (int i = 0; i < 64; ++i)
    EXPECT_EQ(static_cast<unsigned char *>(p)[i], 0);
  plat_global_free(p);
}
