/*
 * Checks how pattern and replacement pairs are read from list files and how they are then applied
 * to text. The IceList tests write a file, load it through Ghost and compare "pattern=replacement"
 * strings, with the log or the diagnostic sink checked where that matters. The Ice tests use lists
 * built in memory and call apply_ice on one segment or apply_scope_ice on a whole sentence.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "dictionary/ice.h"
#include "dictionary/loader.h"
#include "logged_ghost.h"
#include "module/roku.h"
#include "platform/platform.h"
#include "test_support.h"
#include "text/log.h"
#include "text/scramble.h"

namespace {

std::vector<std::string> described(const ARRAYICE &list) {
  std::vector<std::string> out;
  for (const ICE &e : list)
    out.push_back(U8(e.pattern) + "=" + U8(e.replacement));
  return out;
}

struct Ghost : LoggedGhost {
  std::vector<std::string> load(const char *name = "ice0") {
    // The list starts with an entry of its own, so the expected results also show that a load
    // replaces what was there, even when the file is empty or cannot be found.
    ARRAYICE list{ICE{u"stale", u"x"}};
    load_ice_list(*roku, name, list);
    return described(list);
  }
};

struct ListCase {
  const char *name;
  std::string text;
  std::vector<std::string> expected;
};

void expect_lists(const std::vector<ListCase> &cases) {
  for (const ListCase &c : cases) {
    Ghost g;
    g.file("ice0.lst", c.text);
    EXPECT_EQ(g.load(), c.expected) << c.name;
  }
}

TEST(IceList, Lines) {
  // A blank after the comma counts as a replacement that trims to nothing, so "a, " is kept as
  // "a=", while "abc," has no second field and is dropped.
  expect_lists({
      {"Shift_JIS by default", SJIS("ぼく,おいら\n"), {"ぼく=おいら"}},
      {"further fields ignored", "a,b,c\n", {"a=b"}},
      {"escaped comma", "x\\,y,z\n", {"x,y=z"}},
      {"bracket run", "[a,b],c\n", {"[a,b]=c"}},
      {"one field", "abc\nabc,\n", {}},
      {"empty pattern is never kept", ",abc\n", {}},
      {"empty replacement", "a, \n", {"a="}},
      {"trimmed fields", " a , b \t\n", {"a=b"}},
      {"comments and empty lines", "// c\n#c\n\na,b\n//\n", {"a=b"}},
      {"a single slash is content", "/x,y\n", {"/x=y"}},
      {"carriage returns", "a,b\r\nc,d\r\n", {"a=b", "c=d"}},
      {"last line without a line break", "a,b\nc,d", {"a=b", "c=d"}},
      {"empty file", "", {}},
  });
}

TEST(IceList, CharacterSets) {
  const std::string boku8 = "\xe3\x81\xbc\xe3\x81\x8f,\xe3\x81\x8a\xe3\x81\x84\xe3\x82\x89\n";
  // A declaration acts from its own line on, so the late one leaves the Shift_JIS line above it
  // intact and the same pair comes out twice. Once UTF-8 is set, by declaration or by mark, a
  // later Shift_JIS declaration does not undo it.
  expect_lists({
      {"UTF-8 declared", "#Charset:  UTF-8\n" + boku8, {"ぼく=おいら"}},
      {"UTF-8 stays", "#charset: UTF-8\n#charset: Shift_JIS\n" + boku8, {"ぼく=おいら"}},
      {"byte-order mark", "\xef\xbb\xbf" + boku8, {"ぼく=おいら"}},
      {"byte-order mark, then Shift_JIS declared",
       "\xef\xbb\xbf#charset: Shift_JIS\n" + boku8,
       {"ぼく=おいら"}},
      {"Shift_JIS declared", "#charset: Shift_JIS\n" + SJIS("ぼく,おいら\n"), {"ぼく=おいら"}},
      {"EUC-KR declared", "#charset: EUC-KR\n\xb3\xaa,\xc0\xfa\n", {"나=저"}},
      {"declared late",
       SJIS("ぼく,おいら\n") + "#charset: utf-8\n" + boku8,
       {"ぼく=おいら", "ぼく=おいら"}},
  });
}

TEST(IceList, ScrambledFormFirst) {
  std::string scrambled, error;
  ASSERT_TRUE(
      scramble_encode_file("#charset: UTF-8\n// x\n\xe3\x81\xbc\xe3\x81\x8f,I\n", scrambled, error))
      << error;
  Ghost g;
  g.file("ice1.dtx", scrambled);
  // Both forms exist under one name: the result and the log show that the .dtx is read and the
  // .lst is not read after it.
  g.file("ice1.lst", "plain,text\n");
  EXPECT_EQ(g.load("ice1"), std::vector<std::string>{"ぼく=I"});
  EXPECT_EQ(g.log(), ">load ice: " + g.dir.path + "ice1.dtx\n> [0ms]\n");
}

TEST(IceList, Log) {
  Ghost g;
  g.file("ice0.lst", "a,b\n");
  g.load("ice0");
  EXPECT_EQ(g.load("ice1"), std::vector<std::string>{});
  EXPECT_EQ(g.log(), ">load ice: " + g.dir.path +
                         "ice0.lst\n> [0ms]\n"
                         ">cannot load ice: " +
                         g.dir.path + "ice1.lst\n> [0ms]\n");
}

TEST(IceList, SkippedLinesReachTheSink) {
  Ghost g;
  g.file("ice0.lst", "a,b\n,abc\nabc\n\n");
  std::vector<std::string> found;
  set_diagnostic_sink(
      *g.roku, [&](const DIAGNOSTIC &d) { found.push_back(std::to_string(d.line) + " " + d.message); });
  g.load();
  EXPECT_EQ(found, (std::vector<std::string>{"2 list line skipped: its pattern is empty",
                                             "3 list line skipped: it has no replacement"}));
}

TEST(Ice, Apply) {
  struct CASE {
    ARRAYICE list;
    const char *segment;
    const char *expected;
  };
  // Pairs run in list order, one whole pass after another: "ab" becomes "bb" by the first pair and
  // "cc" by the second. Within a pass matches are taken from the left without overlap, so "aaa"
  // with "aa" to "b" gives "ba".
  const CASE cases[] = {
      {{{u"ぼく", u"おいら"}}, "ぼくとぼく", "おいらとおいら"},
      {{{u"a", u"aa"}}, "aaa", "aaaaaa"}, // the search resumes after the replacement
      {{{u"a", u"b"}, {u"b", u"c"}}, "ab", "cc"},
      {{{u"aa", u"b"}}, "aaa", "ba"},
      {{{u"", u"x"}, {u"a", u"b"}}, "aa", "bb"}, // an empty pattern is passed over
      {{{u"a", u""}}, "banana", "bnn"},
      {{}, "same", "same"},
  };
  for (const CASE &c : cases) {
    std::u16string segment = W(c.segment);
    apply_ice(c.list, segment);
    EXPECT_EQ(U8(segment), c.expected) << c.segment;
  }
}

// Entries that feed each other ("a,aa" ten times) grow a segment up to 65,536 characters: to
// within one replacement (here one character) of that, never past it.
TEST(Ice, GrowthStopsAtTheLimit) {
  const ARRAYICE doubling(10, ICE{u"a", u"aa"});
  std::u16string segment(5000, u'a');
  apply_ice(doubling, segment);
  // The limit counts growth beyond the starting 5000. Three doublings reach 40,000; the fourth
  // would reach 80,000 and so stops at about 70,536.
  EXPECT_GE(segment.size(), 5000u + 65536u - 1u);
  EXPECT_LE(segment.size(), 5000u + 65536u);
  EXPECT_EQ(segment.find_first_not_of(u'a'), std::u16string::npos);
}

TEST(Ice, ApplyByScope) {
  struct CASE {
    const char *sentence;
    const char *expected;
  };
  const CASE cases[] = {
      {"ぼく", "おいら"},
      {"\\0ぼく\\1ぼく\\hぼく\\uぼく\\e", "\\0おいら\\1わし\\hおいら\\uわし\\e"},
      {"\\uぼく", "\\uわし"},
      {"x\\1x", "x\\1x"}, // a pattern never spans a scope switch
      {"\\1z", "\\1Z"},   // the partner's segment begins with its switch
      {"\\nぼく", "\\nおいら"},
      {"", ""},
      {"ぼく\\", "おいら\\"},
  };
  auto r = std::make_unique<ROKU>();
  r->ice[0] = {{u"ぼく", u"おいら"}, {u"x\\", u"Y"}};
  // The second pair of each list probes a segment border: "x\" could match only across a switch,
  // and "\1z" only if the switch belongs to the segment it opens.
  r->ice[1] = {{u"ぼく", u"わし"}, {u"\\1z", u"\\1Z"}};
  for (const CASE &c : cases) {
    std::u16string sentence = W(c.sentence);
    apply_scope_ice(*r, sentence);
    EXPECT_EQ(U8(sentence), c.expected) << c.sentence;
  }
}

} // namespace
