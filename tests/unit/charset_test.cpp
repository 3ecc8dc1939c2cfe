/*
 * Checks the conversions between 16-bit text and bytes, in UTF-8 and in the selected code page,
 * and the rule by which a dictionary file declares its charset. The selected charset is state
 * shared by the whole process, so tests that depend on it select one first or open a file, which
 * returns to the system code page. A file's own UTF-8 flag lives in CHARSET_STATE and decides over
 * the selection when lines are converted. Output strings often start as "old" to show that a
 * conversion replaces their contents and does not append.
 */
#include "text/charset.h"

#include <gtest/gtest.h>

#include <vector>

#include "test_support.h"
#include "text/tracked.h"

// The return value counts the units read, not the bytes written. A zero unit is read but writes
// nothing, so the three units of "a\0b" return 3 and give two bytes.
TEST(Charset, Utf8EncodeTable) {
  struct Case {
    std::u16string text;
    std::string bytes;
  };
  // The third case stands on both sides of each length change: 0x7F takes one byte, 0x80 and 0x7FF
  // two, 0x800 three. A lone surrogate is encoded like any other unit, as three bytes.
  const std::vector<Case> cases = {
      {u"A\u00E9\u3042", "\x41\xC3\xA9\xE3\x81\x82"},
      {std::u16string(u"a\0b", 3), "ab"},
      {u"\u007F\u0080\u07FF\u0800\uFFFF", "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF"},
      {u"\xD83D", "\xED\xA0\xBD"},
  };
  for (const Case &c : cases) {
    std::string out = "old";
    EXPECT_EQ(utf8_encode(out, c.text), c.text.size());
    EXPECT_EQ(out, c.bytes) << U8(c.text);
  }
}

TEST(Charset, Utf8DecodeTable) {
  struct Case {
    std::string bytes;
    std::u16string text;
    size_t read;
  };
  // For F0 9F 98 80, the low bits of 9F give 0x7C0 and those of 98 add 0x18, which makes 0x07D8. A
  // sequence cut off by the end is not counted as read: "A" followed by E3 81 returns 1, so the
  // caller can see where the unread bytes begin.
  const std::vector<Case> cases = {
      {"\xE3\x81\x82", u"\u3042", 3},
      {"\x80", u"", 1},
      {"A\xC3\xA9", u"A\u00E9", 3},
      // four bytes read as three cut to 16 bits, the fourth skipped as a stray continuation
      {"\xF0\x9F\x98\x80", u"\u07D8", 4},
      // a byte that cannot continue the sequence drops the lead alone and is read itself
      {"\xC3\x41", u"A", 2},
      {"\xE3\x81\n", u"\n", 3},
      // a sequence cut short by the end is dropped, the characters before it stay
      {"A\xE3", u"A", 1},
      {"A\xE3\x81", u"A", 1},
      {"AB\xC3", u"AB", 2},
  };
  for (const Case &c : cases) {
    std::u16string out = u"old";
    EXPECT_EQ(utf8_decode(out, c.bytes), c.read);
    EXPECT_EQ(out, c.text);
  }
}

TEST(Charset, Utf8RoundTripsEveryNonZeroUnit) {
  std::u16string all;
  // The counter is wider than 16 bits because a char16_t would wrap to 0 after 0xFFFF and the loop
  // would not end. Zero is left out since the encoder drops it. Surrogates are included and each
  // must come back as the same single unit.
  for (char32_t u = 1; u <= 0xFFFF; ++u)
    all += static_cast<char16_t>(u);
  std::string bytes;
  utf8_encode(bytes, all);
  std::u16string back;
  EXPECT_EQ(utf8_decode(back, bytes), bytes.size());
  EXPECT_EQ(back, all);
}

TEST(Charset, SelectCharsetByNameInAnyCase) {
  struct Case {
    std::string name, active;
  };
  const std::vector<Case> cases = {
      {"SHIFT_jis", "Shift_JIS"}, {"", "Shift_JIS"}, {"utf-8", "Shift_JIS"},
      {"euc-KR", "EUC-KR"},       {".OCP", ".ocp"},  {"Shift-JIS", ".ocp"},
  };
  // The cases run in order on one shared selection. An empty or unknown name keeps what the case
  // before it selected, so "utf-8" still reports Shift_JIS. A known name is reported in its own
  // fixed spelling, whatever case was given.
  select_charset(".ocp");
  for (const Case &c : cases) {
    select_charset(c.name);
    EXPECT_EQ(active_charset(), c.active) << c.name;
  }
}

// A space is put between the kana and its separate voiced mark, at the first occurrence only: the
// second pair after "x" stays joined. The Korean charset gets no such space.
TEST(Charset, BytesToWideSpacesTheFirstVoicedUOnlyInCodePage932) {
  const std::string voiced = "\x82\xA4\x81\x4A";
  select_charset("Shift_JIS");
  std::u16string out;
  bytes_to_wide(out, voiced + "x" + voiced);
  EXPECT_EQ(out, u"\u3046 \u309Bx\u3046\u309B");
  select_charset(".ocp"); // the system code page is 932 here
  bytes_to_wide(out, voiced);
  EXPECT_EQ(out, u"\u3046 \u309B");
  select_charset("EUC-KR");
  bytes_to_wide(out, "\x82\xA4");
  EXPECT_EQ(out.find(u' '), std::u16string::npos);
  EXPECT_EQ(tracked_outstanding(), 0);
}

TEST(Charset, KoreanConversion) {
  select_charset("EUC-KR");
  std::u16string wide;
  bytes_to_wide(wide, "\xC7\xD1");
  EXPECT_EQ(wide, u"\uD55C");
  std::string bytes;
  wide_to_bytes(bytes, u"\uD55Ca");
  EXPECT_EQ(bytes, "\xC7\xD1"
                   "a");
}

// Each unit that the charset lacks becomes the same two bytes, 81 A1, in Shift_JIS and EUC-KR
// alike, so two such units give four bytes. Nothing is dropped, and the text after a marked unit
// is still converted.
TEST(Charset, WideToBytesMarksUnrepresentableUnits) {
  struct Case {
    std::string charset;
    std::u16string text;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"Shift_JIS", u"a\u00E9\u3042", "a\x81\xA1\x82\xA0"},
      {"Shift_JIS", u"\u3042\u3044", "\x82\xA0\x82\xA2"},
      {"Shift_JIS", u"", ""},
      {"EUC-KR", u"\u00E9\uFF76", "\x81\xA1\x81\xA1"},
  };
  for (const Case &c : cases) {
    select_charset(c.charset);
    std::string out = "old";
    wide_to_bytes(out, c.text);
    EXPECT_EQ(out, c.bytes) << U8(c.text);
  }
  EXPECT_EQ(tracked_outstanding(), 0);
}

TEST(Charset, ConversionsAreEmptyWithoutABlock) {
  select_charset("Shift_JIS");
  std::u16string wide = u"old";
  // Makes the next tracked allocation fail. It is armed again before the second conversion, and
  // both must then return empty text and not leave the old contents behind.
  tracked_fail_after(0);
  bytes_to_wide(wide, "abc");
  EXPECT_EQ(wide, u"");
  std::string bytes = "old";
  tracked_fail_after(0);
  wide_to_bytes(bytes, u"abc");
  EXPECT_EQ(bytes, "");
}

// Every occurrence is escaped, as four lower-case hex digits, and a lone surrogate is treated the
// same way. The selection is checked afterwards because the caller's later conversions depend on
// it.
TEST(Charset, EscapeUnrepresentableAndKeepTheActiveConversion) {
  select_charset("EUC-KR");
  std::u16string text = u"a\u00E9\u3042\xD800\u00E9";
  escape_unrepresentable(text);
  EXPECT_EQ(text, u"a\\_u[0x00e9]\u3042\\_u[0xd800]\\_u[0x00e9]");
  EXPECT_EQ(active_charset(), "EUC-KR");
}

namespace {

// Runs the file rule over raw lines and returns the converted content lines.
std::vector<std::u16string> read_lines(const std::vector<std::string> &lines) {
  CHARSET_STATE state;
  charset_file_opened(state);
  std::vector<std::u16string> content;
  for (const std::string &line : lines) {
    std::string declared;
    // A line starting with # never becomes content, whether or not it turns out to be a
    // declaration.
    if (!line.empty() && line[0] == '#') {
      charset_hash_line(state, line, declared);
      continue;
    }
    std::u16string wide;
    charset_convert_line(state, wide, line);
    content.push_back(wide);
  }
  return content;
}

} // namespace

// The declared text comes back in lower case without its line end or trailing blanks, but the
// blanks after the colon are kept. An unknown or empty name still counts as a declaration and
// leaves the system code page active. A blank before the # or after it makes the line no
// declaration at all.
TEST(Charset, DeclarationLines) {
  struct Case {
    std::string line;
    bool declaration;
    std::string declared, active;
    bool utf8;
  };
  const std::vector<Case> cases = {
      {"#Charset:  UTF-8\r\n", true, "#charset:  utf-8", ".ocp", true},
      {"#CHARSET:Shift_JIS", true, "#charset:shift_jis", "Shift_JIS", false},
      {"#charset: EUC-KR \n", true, "#charset: euc-kr", "EUC-KR", false},
      {"#charset: latin-1", true, "#charset: latin-1", ".ocp", false},
      {"#charset:", true, "#charset:", ".ocp", false},
      {"# charset: UTF-8", false, "", ".ocp", false},
      {"#charset", false, "", ".ocp", false},
      {" #charset: UTF-8", false, "", ".ocp", false},
  };
  for (const Case &c : cases) {
    CHARSET_STATE state;
    // Opening a file resets the selection to the system code page, so no case inherits the charset
    // of the one before.
    charset_file_opened(state);
    std::string declared;
    EXPECT_EQ(charset_hash_line(state, c.line, declared), c.declaration) << c.line;
    EXPECT_EQ(declared, c.declared) << c.line;
    EXPECT_EQ(active_charset(), c.active) << c.line;
    EXPECT_EQ(state.utf8, c.utf8) << c.line;
  }
}

// The later Shift_JIS line does change the active charset, yet the line after it is still read as
// UTF-8, because the file's flag stays set once it has been declared.
TEST(Charset, Utf8DeclarationHoldsToTheEndOfTheFile) {
  const std::string a = "\xE3\x81\x82";
  EXPECT_EQ(read_lines({"#Charset:  UTF-8", a, "#charset: Shift_JIS", a}),
            (std::vector<std::u16string>{u"\u3042", u"\u3042"}));
  EXPECT_EQ(active_charset(), "Shift_JIS");
}

// The first file leaves EUC-KR selected. The second declares nothing and must still be read in the
// system code page.
TEST(Charset, EachFileStartsInTheSystemCodePage) {
  read_lines({"#charset: EUC-KR"});
  EXPECT_EQ(active_charset(), "EUC-KR");
  EXPECT_EQ(read_lines({SJIS("\u3042")}), (std::vector<std::u16string>{u"\u3042"}));
  EXPECT_EQ(active_charset(), ".ocp");
}
