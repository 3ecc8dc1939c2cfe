/*
 * Checks the small text helpers: trimming, ASCII lower case, numbers to and from text, splitting a
 * line into fields, a quick test on a text's first unit, and the host program's directory and
 * name. Most cases sit in tables of input and expected result. Several helpers work on the string
 * they are given, so the tests hand them named variables. The allocation failure and the host path
 * are set through shared test hooks and must not leak into the next test.
 */
#include "text/trim.h"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <vector>

#include "platform/platform.h"
#include "test_support.h"
#include "text/tracked.h"

TEST(Trim, BlanksAreExactlyTabLfCrSpaceAndIdeographicSpace) {
  std::u16string s = u"\u3000abc\r\n";
  EXPECT_EQ(trim_blanks(s), u"abc");
  // The no-break space, vertical tab and form feed look like blanks but are not in the set, so
  // they stay.
  std::u16string kept = u"\u00A0\v\fx\f\v\u00A0";
  EXPECT_EQ(trim_blanks(kept), u"\u00A0\v\fx\f\v\u00A0");
  std::u16string left = u" \tx ", right = u" x\t ";
  EXPECT_EQ(trim_blanks_left(left), u"x ");
  EXPECT_EQ(trim_blanks_right(right), u" x");
  std::u16string all = u" \t\u3000";
  EXPECT_EQ(trim_blanks(all), u"");
}

// Works byte by byte and knows no double-byte blanks, so the Shift_JIS ideographic space at the
// front is left whole.
TEST(Trim, BytesKeepTheIdeographicSpaceOfShiftJis) {
  std::string s = SJIS("\u3000abc\r\n");
  EXPECT_EQ(trim_bytes(s), SJIS("\u3000abc"));
  std::string t = "\t x \r\n";
  EXPECT_EQ(trim_bytes(t), "x");
}

TEST(Trim, LowerCaseTouchesOnlyAToZ) {
  // "@" and "[" are the neighbours of A and Z and catch a range that is one too wide; the
  // full-width A and the accented letter lie outside ASCII. The result is the length in units,
  // here 7.
  std::u16string s = u"\uFF21BC@[Z\u00C9";
  EXPECT_EQ(to_lower_ascii(s), 7u);
  EXPECT_EQ(s, u"\uFF21bc@[z\u00C9");
  std::string b = "#CharSet:\xC9";
  EXPECT_EQ(to_lower_bytes(b), 10u);
  EXPECT_EQ(b, "#charset:\xC9");
}

TEST(Trim, DigitsAndNumbers) {
  struct Case {
    std::u16string text;
    bool digits, number;
  };
  // An empty text counts as digits but not as a number, so a caller of is_digits must rule it out
  // itself. A sign may stand inside, as in "1-2", but one without a digit is not enough.
  const std::vector<Case> cases = {
      {u"", true, false},     {u"0123", true, true},  {u"+", false, false},
      {u"-1", false, true},   {u"1-2", false, true},  {u"\uFF11", false, false},
      {u"1 2", false, false}, {u"12a", false, false},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(is_digits(c.text), c.digits) << U8(c.text);
    EXPECT_EQ(is_number(c.text), c.number) << U8(c.text);
  }
}

TEST(Trim, TextToIntTakesTheLastSignAndWraps) {
  struct Case {
    std::u16string text;
    int32_t value;
  };
  // Blanks at the ends are dropped, but one inside makes the result 0. Signs may stand anywhere
  // and the last one counts, so "1-2" is -12 and "-+5" is 5. Large values wrap at 32 bits:
  // 4294967297 is 2^32 + 1 and gives 1.
  const std::vector<Case> cases = {
      {u" 42 ", 42},
      {u"4 2", 0},
      {u"1-2", -12},
      {u"-12", -12},
      {u"--5", -5},
      {u"-+5", 5},
      {u"+", 0},
      {u"abc", 0},
      {u"", 0},
      {u"\u300012\r\n", 12},
      {u"2147483647", INT32_MAX},
      {u"2147483648", INT32_MIN},
      {u"-2147483648", INT32_MIN},
      {u"4294967297", 1},
  };
  for (const Case &c : cases)
    EXPECT_EQ(text_to_int(c.text), c.value) << U8(c.text);
}

TEST(Trim, IntToText) {
  struct Case {
    int32_t value;
    std::u16string text;
  };
  // INT32_MIN is the edge case, as its positive value does not fit into an int32_t.
  const std::vector<Case> cases = {
      {0, u"0"}, {7, u"7"}, {-7, u"-7"}, {INT32_MAX, u"2147483647"}, {INT32_MIN, u"-2147483648"},
  };
  for (const Case &c : cases) {
    std::u16string out = u"old";
    EXPECT_EQ(int_to_text(c.value, out), c.text);
    EXPECT_EQ(int_text(c.value), c.text);
  }
  EXPECT_EQ(tracked_outstanding(), 0);
}

TEST(Trim, IntToTextIsEmptyWithoutABlock) {
  std::u16string out = u"old";
  // The conversion needs one tracked block; without it the old text is cleared, not kept. The
  // failure lasts for one call.
  tracked_fail_after(0);
  EXPECT_EQ(int_to_text(5, out), u"");
  EXPECT_EQ(int_to_text(5, out), u"5");
}

TEST(Trim, HasAt) {
  const std::u16string t = u"abcd";
  EXPECT_TRUE(has_at(u"bc", t, 1));
  EXPECT_TRUE(has_at(u"cd", t, 2));
  EXPECT_FALSE(has_at(u"cde", t, 2));
  EXPECT_FALSE(has_at(u"bc", t, 0));
  // An empty part fits at the very end, position 4 of 4; one further throws instead of returning
  // false.
  EXPECT_TRUE(has_at(u"", t, 4));
  EXPECT_THROW(has_at(u"", t, 5), std::out_of_range);
}

// Takes the buffer by value because the splitter needs writable memory and the table is const.
// Each field is copied out as a zero-terminated string before the local buffer goes away.
std::vector<std::u16string> split_all(std::u16string buffer) {
  std::vector<std::u16string> fields;
  FIELD_SPLITTER splitter{buffer.data()};
  for (char16_t *f = next_field(splitter); f; f = next_field(splitter))
    fields.push_back(f);
  return fields;
}

TEST(Trim, NextFieldSplits) {
  struct Case {
    std::u16string buffer;
    std::vector<std::u16string> fields;
  };
  // A backslash before a comma keeps the comma in the field and is dropped itself; before another
  // character it stays. Brackets shield commas and leave the backslash alone, and an unclosed one
  // takes the rest. Empty or blank fields after the first are skipped, yet a leading one is
  // returned as empty, as in ",a".
  const std::vector<Case> cases = {
      {u"a,b\\,c,[x,y],,d\r\n", {u"a", u"b,c", u"[x,y]", u"d"}},
      {u",a", {u"", u"a"}},
      {u"", {}},
      {u" a ,\u3000b\u3000\n", {u"a", u"b"}},
      {u"[a,b", {u"[a,b"}},
      {u"x[a]y,z", {u"x[a]y", u"z"}},
      {u"a\\b,c", {u"a\\b", u"c"}},
      {u"[a\\,b],c", {u"[a\\,b]", u"c"}},
      {u"a,\r\n,b", {u"a", u"b"}},
      {u"\\,\\,", {u",,"}},
      {u"a\\,b\\,c,d\\,e", {u"a,b,c", u"d,e"}},
      {u" \\,[y,z]\\, ,w\\,", {u",[y,z],", u"w,"}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(split_all(c.buffer), c.fields) << U8(c.buffer);
}

TEST(Trim, NextFieldContinuesItsOwnSplit) {
  std::u16string buffer = u"a,b", other = u"x,y";
  FIELD_SPLITTER splitter{buffer.data()}, other_splitter{other.data()};
  EXPECT_EQ(std::u16string(next_field(splitter)), u"a");
  EXPECT_EQ(std::u16string(next_field(other_splitter)), u"x"); // splits do not meet
  EXPECT_EQ(std::u16string(next_field(splitter)), u"b");
  EXPECT_EQ(next_field(splitter), nullptr);
  // Once finished, a splitter keeps returning null.
  EXPECT_EQ(next_field(splitter), nullptr);
  EXPECT_EQ(std::u16string(next_field(other_splitter)), u"y");
}

TEST(Trim, NextFieldWithoutABufferIsNull) {
  FIELD_SPLITTER splitter;
  EXPECT_EQ(next_field(splitter), nullptr);
}

TEST(Trim, UnitSetRulesOutTextsByTheirFirstUnit) {
  // Only the first unit of a text is compared, so "ihello" is out despite its later "h". U+1F600
  // and U+1F601 both begin with the unit D83D, so a yes means "perhaps" and needs a full
  // comparison, while a no is final.
  const UNIT_SET set(u"h\u3042\U0001F600!");
  struct CASE {
    std::u16string text;
    bool may_hold;
  };
  const CASE cases[] = {
      {u"hello", true},   {u"\u3042\u3044", true}, {u"\U0001F601", true}, // same high half
      {u"ihello", false}, {u"\u3044", false},      {u"", false},
      {u"!", true},       {u"?", false},
  };
  for (const CASE &c : cases)
    EXPECT_EQ(set.may_hold(c.text), c.may_hold) << U8(c.text);
}

TEST(Trim, HostDirectoryAndFileName) {
  const char sep = plat_path_separator();
  // Built with the platform's own separator, so the same case holds on each system.
  const std::string dir = std::string("C:") + sep + "Tools" + sep;
  struct Case {
    std::string exe, directory, name;
  };
  const std::vector<Case> cases = {
      {dir + "host.exe", dir, "host.exe"},
      {"host.exe", "", "host.exe"},
  };
  for (const Case &c : cases) {
    plat_seam().host_exe_path = c.exe;
    std::string directory = "old", name = "old";
    host_directory(directory);
    host_file_name(name);
    EXPECT_EQ(directory, c.directory) << c.exe;
    EXPECT_EQ(name, c.name) << c.exe;
  }
  // Still uses the path of the last case, "host.exe", so the loop must come first and the clearing
  // last.
  std::u16string wide;
  host_file_name_wide(wide);
  EXPECT_EQ(wide, u"host.exe");
  plat_seam().host_exe_path.clear();
}
