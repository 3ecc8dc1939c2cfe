/*
 * Checks how dictionary records work out their fields from raw text: key lists for entries and
 * chains, labels for news, and priority and event term for responses. Key lists carry the most
 * weight, since parse_key_list brings stored keys and queries to the same form and matching
 * compares the results. The texts of the records stay as written.
 */
#include <gtest/gtest.h>

#include "dictionary/records.h"
#include "test_support.h"

namespace {

// The items are taken as they stand, neither lowered nor sorted, so an expected list must be
// written in normal form and in order.
ARRAYSTR keys_of(std::initializer_list<const char *> items) {
  ARRAYSTR out;
  for (const char *s : items)
    out.push_back(W(s));
  return out;
}

TEST(KeyList, NormalForm) {
  struct CASE {
    const char *key_text;
    ARRAYSTR expected;
  };
  // Items are trimmed, lowered, sorted and freed of repeats, so "\[b,a,b]" gives a and b. A blank
  // item stays as an empty key and sorts first. An empty lead counts as a key too in "[a,b]", but
  // not in "\[a,b]".
  const CASE cases[] = {
      {"\\ms", keys_of({"%ms"})},
      {"\\MS", keys_of({"%ms"})},
      {"\\e", keys_of({"%e"})},
      {"\\ms[__TEACH]", keys_of({"%ms", "__teach"})},
      {"\\[Rain,snow]", keys_of({"rain", "snow"})},
      {"\\[rain]", keys_of({"rain"})},
      {"word", keys_of({"word"})},
      {"", keys_of({""})},
      {"\\[b,a,b]", keys_of({"a", "b"})},
      {"\\ms[fruit, Red]", keys_of({"%ms", "fruit", "red"})},
      {"[a,b]", keys_of({"", "a", "b"})},
      {"ms[x]", keys_of({"%s", "x"})}, // a lead's first character becomes "%", whatever it is
      {"\\ms[ a , ,b]", keys_of({"", "%ms", "a", "b"})},
      {"  \\Ms  ", keys_of({"\\ms"})},       // the backslash must be the first character
      {"\\ＭS", keys_of({"%Ｍs"})},          // only A to Z are lowered
      {"\\ms]x[y", keys_of({"%ms]x", "y"})}, // "]" before "[": items run to the end
  };
  for (const CASE &c : cases) {
    // The old content must be gone afterwards: the parser replaces the list and does not add to
    // it.
    ARRAYSTR list{u"stale"};
    int32_t count = parse_key_list(W(c.key_text), list);
    EXPECT_EQ(list, c.expected) << c.key_text;
    EXPECT_EQ(count, static_cast<int32_t>(c.expected.size())) << c.key_text;
  }
}

TEST(KeyList, EntryKeepsTextAsWritten) {
  AAI e(u"\\Ms", u"Apple");
  EXPECT_EQ(e.keys, keys_of({"%ms"}));
  EXPECT_EQ(e.key_count(), 1);
  EXPECT_EQ(e.text, u"Apple");
  // An empty key text still gives one key, the empty one, and not an empty list.
  CHAIN cue_only(u"\\ms", u"apple", u"", u"", u"fruit");
  EXPECT_EQ(cue_only.second.keys, keys_of({""}));
  EXPECT_EQ(cue_only.second.text, u"");
  EXPECT_EQ(cue_only.cue, u"fruit");
}

TEST(KeyList, Matching) {
  struct CASE {
    const char *entry_key;
    const char *query;
    bool prefix;
    bool expected;
  };
  // Every key of the query must be met by the entry, whose further keys do not matter: "\[a,b,c]"
  // answers "\[a,c]" but "\[a,b]" does not. With prefix set, a query key need only begin an entry
  // key, as %m begins %mc.
  const CASE cases[] = {
      {"\\ms[__TEACH]", "%ms", false, true},
      {"\\ms[__TEACH]", "\\ms", false, true},
      {"\\ms[__TEACH]", "\\MS", false, true},
      {"\\[%ms,%mz]", "\\[%ms,%mz]", false, true},
      {"\\[%ms,x]", "\\[%ms,%mz]", false, false},
      {"\\[%mz,x]", "\\[%ms,%mz]", false, false},
      {"\\[%ms,%mz]", "%ms,%mz", false, false}, // without brackets it is one key
      {"\\ms,x", "%ms,x", false, true},
      {"\\mc", "%m", true, true},
      {"\\d", "%m", true, false},
      {"\\mc", "%m", false, false},
      {"\\m", "%m", true, true},
      {"\\[a,%mc]", "\\[%m,a]", true, true},
      {"\\[%ma,%mc]", "\\[%mb,%mc]", true, false},
      {"\\[%mc,%md]", "\\[%m,%md]", true, true}, // one key may answer several query items
      {"\\[a,b,c]", "\\[a,c]", false, true},
      {"\\[a,b]", "\\[a,c]", false, false},
      {"\\ms", "", false, false},
      {"", "", false, true}, // an empty query only meets an empty key
      {"[a,b]", "", false, true},
  };
  for (const CASE &c : cases) {
    AAI e(W(c.entry_key), u"t");
    EXPECT_EQ(match_keys(e, W(c.query), c.prefix), c.expected)
        << c.entry_key << " ? " << c.query << (c.prefix ? " (prefix)" : "");
    // The same query is tried again as a parsed list, and both ways must agree.
    ARRAYSTR query;
    parse_key_list(W(c.query), query);
    EXPECT_EQ(match_key_list(e, query, c.prefix), c.expected) << c.entry_key << " ? " << c.query;
  }
}

TEST(News, Label) {
  struct CASE {
    const char *field;
    const char *label;
  };
  // The label is the trimmed, lowered text of the first bracket pair. Without a "]" it is empty,
  // but a "]" standing before the "[" lets it run to the end, as in "tail".
  const CASE cases[] = {
      {"[2002 Spring] x", "2002 spring"}, {"no brackets", ""}, {"[open only", ""},
      {"x ] y [ Tail", "tail"},           {"[ a ][b]", "a"},
  };
  for (const CASE &c : cases) {
    NEWS n(W(c.field), u"text");
    EXPECT_EQ(U8(n.label), c.label) << c.field;
    EXPECT_EQ(n.text, u"text");
  }
}

TEST(Response, DerivedFields) {
  struct CASE {
    const char *condition;
    int32_t priority;
    int32_t event_term_count;
    const char *event_term;
    bool mouse_event;
  };
  // The priority is the number of "&" and "|" signs. An event term begins with a capital "On", so
  // Online counts and online does not, and where there are several the last is kept.
  const CASE cases[] = {
      {"OnMouseClick & OnMouseMove", 1, 2, "OnMouseMove", true},
      {"OnBoot", 0, 1, "OnBoot", false},
      {"Online", 0, 1, "Online", false},
      {"online | offline", 1, 0, "", false},
      {"OnBoot & OnMouseDoubleClick | %hour >= 12", 2, 2, "OnMouseDoubleClick", true},
      {"(a | OnClose) & OnBoot", 2, 2, "OnBoot", false},
      {"", 0, 0, "", false},
  };
  for (const CASE &c : cases) {
    RESIMP r(W(c.condition), u"Hello.");
    EXPECT_EQ(r.priority, c.priority) << c.condition;
    EXPECT_EQ(r.event_term_count, c.event_term_count) << c.condition;
    EXPECT_EQ(U8(std::u16string(r.event_term)), c.event_term) << c.condition;
    EXPECT_EQ(r.mouse_event, c.mouse_event) << c.condition;
    EXPECT_EQ(r.text, u"Hello.");
  }
}

// The event term points into the condition the record shares with its copies.
TEST(Response, CopiesAndMovesKeepTheEventTerm) {
  ARRAYRESIMP list;
  {
    RESIMP original(u"OnAVeryLongEventName & %hour >= 1", u"t");
    list.push_back(original);
    // One record is copied and one moved from the original, which then goes out of scope; both
    // must keep a valid event term without it.
    list.push_back(std::move(original));
  }
  for (int i = 0; i < 100; ++i) // reallocations move the records
    list.push_back(list[i % 2]);
  RESIMP assigned;
  assigned = list.back();
  // Clearing destroys the other records, which leaves the assigned one alone to keep the condition
  // alive.
  list.clear();
  EXPECT_EQ(assigned.event_term, u"OnAVeryLongEventName");
}

} // namespace
