// How the case runner judges what a host got back: a fault here would let every protocol
// case pass unseen.
#include <gtest/gtest.h>

#include "text.h"

namespace {

// An empty result means every expectation held; otherwise the message names the entry that failed.
// A leading "!" marks a line that must be absent.
TEST(CaseRunner, ExpectedLinesInOrderAndForbiddenLinesNowhere) {
  struct CASE {
    std::string text;
    std::vector<std::string> expected;
    std::string unmet;
  };
  // Each plain entry is looked for after the previous match, so {"a", "a"} needs two of them: "a
  // a" passes, "a b" fails. An empty entry is met by any text. A forbidden entry is looked for in
  // the whole text: "!a" fails on "a b" though "b" matched after the "a".
  const std::vector<CASE> cases = {
      {"a b c", {"a", "c"}, ""},
      {"a b c", {"c", "a"}, "'a' missing (or out of order)"},
      {"a b", {"a", "a"}, "'a' missing (or out of order)"},
      {"a a", {"a", "a"}, ""},
      {"a b", {"", "b", ""}, ""},
      {"a b", {"!x", "b"}, ""},
      {"a b", {"b", "!a"}, "'a' should not be there"},
      {"a", {"zz"}, "'zz' missing (or out of order)"},
  };
  for (const CASE &c : cases)
    EXPECT_EQ(unmet_expectation(c.text, c.expected), c.unmet) << c.text;
}

TEST(CaseRunner, RepliesReadInTheCharsetTheyName) {
  // The same five characters as hello, two bytes each in code page 932. 0x82 cannot start a UTF-8
  // sequence, which sends the rows without a charset to the fallback.
  const std::string hello_sjis = "\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd";
  const std::string hello = "こんにちは";
  struct CASE {
    std::string replies, text;
  };
  const std::vector<CASE> cases = {
      {"S: " + hello + "\r\nCharset: UTF-8\r\n\r\n", "S: " + hello + "\nCharset: UTF-8\n\n"},
      {"S: " + hello_sjis + "\r\nCharset: Shift_JIS\r\n\r\n",
       "S: " + hello + "\nCharset: Shift_JIS\n\n"},
      // Each reply in its own charset.
      {"S: " + hello_sjis + "\r\n----\r\nS: " + hello + "\r\nCharset: UTF-8\r\n",
       "S: " + hello + "\n----\nS: " + hello + "\nCharset: UTF-8\n"},
      // Without a charset: UTF-8 when it is, else code page 932.
      {"(null)\r\n", "(null)\n"},
      {hello_sjis + "\r\n", hello + "\n"},
      // What code page 932 lacks is dropped: a lead byte without its trail byte.
      {"a\x82 b\r\nCharset: Shift_JIS\r\n", "a b\nCharset: Shift_JIS\n"},
  };
  for (const CASE &c : cases)
    EXPECT_EQ(readable(c.replies), c.text) << c.replies;
}

TEST(CaseRunner, Utf8Validity) {
  EXPECT_TRUE(is_utf8("caf\xc3\xa9 \xf0\x9f\x98\x80"));
  EXPECT_FALSE(is_utf8("caf\xc3"));          // cut short
  EXPECT_FALSE(is_utf8("\xc0\xaf"));         // overlong
  EXPECT_FALSE(is_utf8("\xed\xa0\x80"));     // a surrogate
  EXPECT_FALSE(is_utf8("\xf4\x90\x80\x80")); // beyond U+10FFFF
  // 0x82 is a continuation byte with no lead byte before it.
  EXPECT_FALSE(is_utf8("\x82\xb1"));
}

TEST(CaseRunner, FactsBlankedWithinALine) {
  // Only the value goes and the key stays; cpu is not among the blanked keys.
  EXPECT_EQ(without_facts("[host:a.exe][os:x|y|1][mem:50][cpu:2]"), "[host:*][os:*][mem:*][cpu:2]");
  // A value must close on its own line, so a line break before the bracket leaves the text alone.
  EXPECT_EQ(without_facts("[host:a\nb]"), "[host:a\nb]");
  // The value runs to the first closing bracket and takes the inner opening with it.
  EXPECT_EQ(without_facts("[host:a[host:b]"), "[host:*]");
  EXPECT_EQ(without_facts("[os:"), "[os:");
}

TEST(CaseRunner, LogNormalised) {
  const std::string log = "ROKUSHO version 1\n"
                          "Fri, 18 Dec 2026 23:00:00 +0000\n"
                          "load: /g/x/\n"
                          "> [15ms]\n"
                          "> [-3ms]\n"
                          "> [1.5ms]\n"
                          ">load ai: /g/x/ai.txt [host:h] /g/x/\n"
                          "unload";
  // Whole milliseconds are blanked, negative ones too, but not the fraction 1.5. The ghost path is
  // replaced wherever it occurs, twice in the load line.
  EXPECT_EQ(normalised_log(log, "/g/x/"), "ROKUSHO version 1\n"
                                          "{date}\n"
                                          "load: {ghost}\n"
                                          "> [*ms]\n"
                                          "> [*ms]\n"
                                          "> [1.5ms]\n"
                                          ">load ai: {ghost}ai.txt [host:*] {ghost}\n"
                                          "unload");
  // The second line becomes {date} whatever it holds.
  EXPECT_EQ(normalised_log("a\nb\n", "/g/"), "a\n{date}\n");
}

} // namespace
