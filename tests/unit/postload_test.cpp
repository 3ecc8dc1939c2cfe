/*
 * Checks what process_loaded_dictionaries makes of the lists in a ROKU once they are loaded: main
 * entries sorted and merged, responses put in event order, status figures worked out and
 * conditions checked. The tests fill the lists by hand instead of reading files, make that one
 * call and then look at the lists, figures or messages it leaves. The call changes the lists in
 * place, so each case starts with a new ROKU.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "dictionary/loader.h"
#include "dictionary/postload.h"
#include "module/roku.h"
#include "test_support.h"

namespace {

struct Entry {
  const char *key;
  const char *text;
};

ARRAYAAI entries(const std::vector<Entry> &list) {
  ARRAYAAI out;
  for (const Entry &e : list)
    out.emplace_back(W(e.key), W(e.text));
  return out;
}

// Each key is followed by a comma and the text by nothing, so "%ms,fruit,=x" is an entry with two
// keys, and one with an empty text ends at the "=".
std::vector<std::string> described(const ARRAYAAI &list) {
  std::vector<std::string> out;
  for (const AAI &e : list) {
    std::string s;
    for (const std::u16string &k : e.keys)
      s += U8(k) + ",";
    out.push_back(s + "=" + U8(e.text));
  }
  return out;
}

TEST(PostLoad, SortAndCompress) {
  struct CASE {
    const char *name;
    std::vector<Entry> loaded;
    std::vector<std::string> expected;
  };
  // Keys decide before texts: "%ms,a,=z" precedes "%ms,b,=a" although z comes after a. Keys are
  // lowered and texts are not, so \ms and \MS with the text x merge, while Apple and apple both
  // stay, the capital first. Equal entries need not be neighbours when loaded: b, a, b, a, b
  // leaves a and b.
  const CASE cases[] = {
      {"duplicates merge",
       {{"\\ms", "apple"}, {"\\mc", "red"}, {"\\ms", "apple"}},
       {"%mc,=red", "%ms,=apple"}},
      {"case keeps texts apart",
       {{"\\ms", "apple"}, {"\\ms", "Apple"}},
       {"%ms,=Apple", "%ms,=apple"}},
      {"shorter key list first", {{"\\ms[fruit]", "x"}, {"\\ms", "x"}}, {"%ms,=x", "%ms,fruit,=x"}},
      {"first differing key decides",
       {{"\\[%ms,b]", "a"}, {"\\[%ms,a]", "z"}, {"\\[%mc,z]", "z"}},
       {"%mc,z,=z", "%ms,a,=z", "%ms,b,=a"}},
      {"same text under other keys stays",
       {{"\\ms", "x"}, {"\\MS", "x"}, {"\\ms[a]", "x"}, {"\\mc", "x"}},
       {"%mc,=x", "%ms,=x", "%ms,a,=x"}},
      {"runs of three",
       {{"\\k", "b"}, {"\\k", "a"}, {"\\k", "b"}, {"\\k", "a"}, {"\\k", "b"}},
       {"%k,=a", "%k,=b"}},
      {"long shared beginnings",
       {{"\\k", "hello, world!"}, {"\\k", "hello, world"}, {"\\k", "hello, worle"},
        {"\\k", "hell"}, {"\\k", "hello, world!"}, {"\\k", "hello"}, {"\\k", ""},
        {"\\k", "hello, wor"}, {"\\k", "hello, world! "}},
       {"%k,=", "%k,=hell", "%k,=hello", "%k,=hello, wor", "%k,=hello, world",
        "%k,=hello, world!", "%k,=hello, world! ", "%k,=hello, worle"}},
  };
  for (const CASE &c : cases) {
    auto r = std::make_unique<ROKU>();
    r->ai = entries(c.loaded);
    process_loaded_dictionaries(*r);
    EXPECT_EQ(described(r->ai), c.expected) << c.name;
  }
}

// Random entries keep even their duplicates. In the event list OnMouseClick would move ahead of b,
// so b staying first shows that the \re list is not sorted that way.
TEST(PostLoad, OtherListsKeepTheirOrder) {
  auto r = std::make_unique<ROKU>();
  r->ai_random = entries({{"\\e", "b"}, {"\\e", "a"}, {"\\e", "b"}});
  r->re_list = {RESIMP(u"b", u"2"), RESIMP(u"OnMouseClick", u"1")};
  r->id_list = {RESIMP(u"b", u"2"), RESIMP(u"a", u"1")};
  process_loaded_dictionaries(*r);
  EXPECT_EQ(described(r->ai_random), (std::vector<std::string>{"%e,=b", "%e,=a", "%e,=b"}));
  EXPECT_EQ(r->re_list[0].text, u"2");
  EXPECT_EQ(r->id_list[0].text, u"2");
}

using FIGURES = std::array<int32_t, 12>;

TEST(PostLoad, GraphFigures) {
  struct Many {
    Entry entry;
    int times; // made this many times, each with its own text
  };
  struct CASE {
    const char *name;
    std::vector<Many> main;
    std::vector<Entry> random;
    int32_t chains, responses;
    // The first six figures are for ordinary entries and the last six for those keyed __TEACH. In
    // these cases the first of each six is the sum of the next four, cut at 1500. The second is
    // the number of \ms entries divided by 8 and rounded down: 15 give 1, 7000 give 875, and 13000
    // give 1625, cut to 1500. Figures left out of an expected list are zero.
    FIGURES expected;
  };
  const CASE cases[] = {
      {"words and digits", {{{"\\ms", "w"}, 15}, {{"\\d", "d"}, 3}}, {}, 0, 0, {4, 1, 0, 3, 0, 0}},
      {"one random entry", {}, {{"\\e", "x"}}, 0, 0, {8, 1, 3, 3, 1, 0}},
      {"responses and chains", {}, {}, 5, 20, {0, 0, 0, 0, 0, 7}},
      {"cap at 1500", {{{"\\ms", "w"}, 13000}}, {}, 0, 0, {1500, 1500, 0, 0, 0, 0}},
      {"every figure capped",
       {{{"\\ms", "w"}, 7000}, {{"\\d", "d"}, 7000}},
       {},
       0,
       0,
       {1500, 875, 0, 1500, 0, 0}},
      {"every kind of key",
       {{{"\\ms", "1"}, 1},
        {{"\\dms", "2"}, 1},
        {{"\\d", "3"}, 2},
        {{"\\k", "5"}, 1},
        {{"\\foo", "6"}, 1},
        {{"\\[%d,%k]", "7"}, 1},
        {{"\\[a,b,c]", "8"}, 1},
        {{"\\[%mc]", "9"}, 1}},
       {},
       0,
       0,
       {6, 1, 1, 3, 1, 1}},
      {"taught entries",
       {{{"\\ms[__TEACH]", "1"}, 1}, {{"\\k[__TEACH]", "2"}, 1}, {{"\\x[__TEACH,y]", "3"}, 1}},
       {{"\\e[__TEACH]", "4"}},
       0,
       0,
       {0, 0, 0, 0, 0, 0, 9, 1, 4, 3, 1, 1}},
      {"random entry with many keys", {}, {{"\\[%e,a,b]", "x"}}, 1, 0, {8, 1, 3, 3, 1, 1}},
      {"other entries divided by 6", // 25 / 6 = 4; any other divisor from 3 to 8 differs
       {{{"\\foo", "o"}, 25}, {{"\\x[__TEACH]", "t"}, 25}},
       {},
       0,
       0,
       {4, 0, 0, 0, 4, 0, 4, 0, 0, 0, 4, 0}},
  };
  for (const CASE &c : cases) {
    auto r = std::make_unique<ROKU>();
    // The number added to the text keeps the entries from merging: fifteen \ms entries become w0
    // to w14, where equal texts would leave just one.
    for (const Many &m : c.main)
      for (int i = 0; i < m.times; ++i)
        r->ai.emplace_back(W(m.entry.key), W(m.entry.text + std::to_string(i)));
    r->ai_random = entries(c.random);
    // The counts are set directly while the lists of chains and responses stay empty, so the sixth
    // figure has to come from the counts.
    r->chain_count = c.chains;
    r->response_count = c.responses;
    process_loaded_dictionaries(*r);
    // This array must be as long as status_counts, since the copy below runs to the end of that
    // one and would write past a shorter array.
    FIGURES got;
    std::copy(std::begin(r->status_counts), std::end(r->status_counts), got.begin());
    EXPECT_EQ(got, c.expected) << c.name;
  }
}

TEST(PostLoad, EventOrder) {
  struct Response {
    const char *condition;
    const char *text;
  };
  // The texts name the expected places. Mouse events come first, then conditions without an event,
  // then the other events. Under the same condition the text decides, so m1 precedes m2 though
  // loaded later, and the response naming two mouse events follows both.
  const std::vector<Response> loaded = {
      {"OnBoot & OnClose", "two"},
      {"OnBoot", "b2"},
      {"x", "n1"},
      {"OnAbc", "a"},
      {"OnMouseClick", "m2"},
      {"a & b", "n0"},
      {"OnBoot", "b1"},
      {"OnMouseMove & OnMouseClick", "m3"},
      {"OnMouseClick", "m1"},
      {"OnMouseA", "m0"},
  };
  auto r = std::make_unique<ROKU>();
  for (const Response &e : loaded)
    r->ev_list.emplace_back(W(e.condition), W(e.text));
  process_loaded_dictionaries(*r);
  std::vector<std::string> order;
  for (const RESIMP &e : r->ev_list)
    order.push_back(U8(e.text));
  EXPECT_EQ(order,
            (std::vector<std::string>{"m0", "m1", "m2", "m3", "n0", "n1", "a", "b1", "b2", "two"}));
}

// The check reads the \ev, \re, \hl and \tc lists in this order and passes over \id.
TEST(PostLoad, ConditionCheckOrderOfLists) {
  // The lists are filled in nearly the reverse of the order expected, so the order of the messages
  // can only come from the check. Each condition has a plain word left of its "=" and draws one
  // warning; a check of \id would add a fifth.
  auto r = std::make_unique<ROKU>();
  r->tc_list = {RESIMP(u"tc = 1", u"t")};
  r->hl_list = {RESIMP(u"hl = 1", u"t")};
  r->id_list = {RESIMP(u"id = 1", u"t")};
  r->re_list = {RESIMP(u"re = 1", u"t")};
  r->ev_list = {RESIMP(u"ev = 1", u"t")};
  std::vector<std::string> messages;
  // The sink has to be in place before the call, because the warnings are given while it runs.
  set_diagnostic_sink(*r, [&](const DIAGNOSTIC &d) { messages.push_back(d.message); });
  process_loaded_dictionaries(*r);
  EXPECT_EQ(messages, (std::vector<std::string>{"warning: 'ev' = 1 No variable on left side.",
                                                "warning: 're' = 1 No variable on left side.",
                                                "warning: 'hl' = 1 No variable on left side.",
                                                "warning: 'tc' = 1 No variable on left side."}));
}

} // namespace
