// The language server's texts: files read as the engine reads them and written back in the
// same bytes, the protocol's positions in UTF-16 code units, and file URIs.
#include "lsp_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The text has plain \n line ends and no byte-order mark, so bom and crlf carry what encoding
// needs to restore the bytes.
struct FILE_CASE {
  const char *what;
  std::string bytes;
  std::u16string text;
  bool bom, crlf;
};

TEST(LspText, FilesComeBackInTheirOwnBytes) {
  const std::vector<FILE_CASE> cases = {
      {"Shift_JIS", "\\ms,\x82\xa8\x82\xc9\x82\xac\x82\xe8\r\n", u"\\ms,おにぎり\n", false, true},
      {"UTF-8 after its line, a pair beyond 16 bits",
       "#charset: UTF-8\n\\ms,\xf0\x9f\x8d\x99\xe3\x81\x82", u"#charset: UTF-8\n\\ms,\U0001F359あ",
       false, false},
      {"a byte-order mark", "\xEF\xBB\xBF\\ms,\xe3\x81\x82\r\n", u"\\ms,あ\n", true, true},
      {"Shift_JIS, then UTF-8 from the line on",
       "\\a,\x82\xa0\r\n#charset: UTF-8\r\n\\b,\xe3\x81\x82\r\n",
       u"\\a,あ\n#charset: UTF-8\n\\b,あ\n", false, true},
      {"a declaration of Shift_JIS", "#charset: Shift_JIS\r\n\\a,\x82\xa0",
       u"#charset: Shift_JIS\n\\a,あ", false, true},
  };
  // Decoding fills the form and encoding reads it, so each case is checked in both directions.
  // Where a declaration stands in mid-file, the encoding must change at that same line on the way
  // back.
  for (const FILE_CASE &c : cases) {
    FILE_FORM form;
    const std::u16string text = decode_file_text(c.bytes, form);
    EXPECT_EQ(text, c.text) << c.what;
    EXPECT_EQ(form.bom, c.bom) << c.what;
    EXPECT_EQ(form.crlf, c.crlf) << c.what;
    EXPECT_EQ(encode_file_text(text, form), c.bytes) << c.what;
  }
}

TEST(LspText, PositionsCountUtf16CodeUnits) {
  const std::u16string text = u"ab\r\nあ\U0001F359c\rx\ny";
  // CR LF, a lone CR and a lone LF each end a line, and offsets count the line ends too: a is 0, あ
  // 4, the pair 5 and 6, c 7, x 9 and y 11, which makes 12 the end.
  EXPECT_EQ(text_lines(text), (std::vector<std::u16string>{u"ab", u"あ\U0001F359c", u"x", u"y"}));
  struct AT {
    int line, character;
    size_t offset;
  };
  for (const AT &at : std::vector<AT>{{0, 0, 0},
                                      {0, 9, 2}, // clamped to the line's end
                                      {1, 1, 5},
                                      {1, 3, 7}, // after the pair
                                      {2, 0, 9},
                                      {3, 1, 12},
                                      {9, 0, 12}}) // past the end
    EXPECT_EQ(text_offset(text, at.line, at.character), at.offset)
        << at.line << ":" << at.character;
}

TEST(LspText, Utf8InFullAndBytesThatAreNone) {
  EXPECT_EQ(to_utf16("a\xe3\x81\x82\xf0\x9f\x8d\x99"), u"aあ\U0001F359");
  EXPECT_EQ(to_utf8(u"aあ\U0001F359"), "a\xe3\x81\x82\xf0\x9f\x8d\x99");
  // FF begins no character and E3 81 lacks its third byte: each gives one U+FFFD. The literal is
  // split because b would otherwise be read as another hex digit.
  EXPECT_EQ(to_utf16("a\xff"
                     "b\xe3\x81"),
            u"a\uFFFDb\uFFFD");
  EXPECT_EQ(to_utf8(std::u16string(1, u'\xD800') + u"a"), "\xef\xbf\xbd"
                                                          "a");
}

#ifndef _WIN32
TEST(LspText, FileUrisAndPaths) {
  EXPECT_EQ(uri_to_path("file:///tmp/a%20b/%E3%81%82.txt"), "/tmp/a b/あ.txt");
  EXPECT_EQ(path_to_uri("/tmp/a b/あ.txt"), "file:///tmp/a%20b/%E3%81%82.txt");
  // A URI of another scheme names no file and gives an empty path.
  EXPECT_EQ(uri_to_path("untitled:1"), "");
}
#endif

} // namespace
