#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "both_ways.h"
#include "dictionary/index.h"
#include "module/roku.h"
#include "talk/chains.h"
#include "talk/evaluate.h"
#include "talk/expand.h"
#include "test_support.h"
#include "variables/values.h"

namespace {

struct Slots : ::testing::Test {
  TempDir ghost; // picks may assign variables, which writes the variables file
  std::unique_ptr<ROKU> r = std::make_unique<ROKU>();
  void SetUp() override {
    r->ghost_dir = ghost.path;
    r->rnd.seed(7);
  }
  void word(const char *key, const char *text) { r->ai.push_back(AAI(W(key), W(text))); }
  std::string fill(const char *sentence, const char *token) {
    std::u16string s = W(sentence);
    fill_slot(*r, s, W(token));
    return U8(s);
  }
  std::string expand(const char *sentence) {
    std::u16string s = W(sentence);
    expand_sentence(*r, s);
    return U8(s);
  }
};

struct CHAIN_CASE {
  const char *sentence;
  const char *token;
  const char *filled;
  bool chained;
};

TEST_F(Slots, ChainsComeBeforeTheMainList) {
  r->chains.push_back(CHAIN(u"\\[a]", u"A", u"\\[b]", u"B", u""));
  r->chains.push_back(CHAIN(u"\\[w]", u"umbrella", u"", u"", u"rain"));
  r->chains.push_back(CHAIN(u"\\[e]", u"E", u"", u"", u"")); // no partner text, no cue
  word("\\[a]", "M");
  word("\\[b]", "N");
  word("\\[w]", "hat");
  word("\\[e]", "plain");
  const std::vector<CHAIN_CASE> cases = {
      {"B %[a]", "%[a]", "B A", true},              // the partner stands in the sentence
      {"x %[a]", "%[a]", "x M", false},             // it does not: the main list
      {"A %[b]", "%[b]", "A B", true},              // the second half answers the same way
      {"rain %[w]", "%[w]", "rain umbrella", true}, // the cue
      {"sun %[w]", "%[w]", "sun hat", false},
      {"%[e]", "%[e]", "plain", false}, // an empty partner text never occurs
  };
  for (const CHAIN_CASE &c : cases) {
    HostLog log;
    EXPECT_EQ(fill(c.sentence, c.token), c.filled) << c.sentence;
    EXPECT_EQ(log.text().find("**Chained Sentence.\n") != std::string::npos, c.chained)
        << c.sentence;
  }
}

struct SHORTCUT_CASE {
  const char *label;
  const char *ghost;
  const char *sentence;
  const char *words; // the expanded sentence's words, sorted
};

std::string sorted_words(const std::string &text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;)
    words.push_back(w);
  std::sort(words.begin(), words.end());
  std::string out;
  for (const std::string &w : words)
    out += (out.empty() ? "" : " ") + w;
  return out;
}

// Slots whose candidates the index counts or finds by the sentence's texts: the picks, the
// draws after them and the log are those of the plain engine, seed after seed.
TEST(SlotShortcuts, DrawAsThePlainEngine) {
  const std::vector<SHORTCUT_CASE> cases = {
      // An entry whose key list names two classes the prefix matches is one candidate.
      {"prefix", "\\[%ms,%mz],both\n\\ms,s1\n\\mz,z1\n\\mc,c1\n", "%m? %m?2 %m?3 %m?4",
       "both c1 s1 z1"},
      // Its cue in the sentence chains the slot to either half of a five-field chain.
      {"cue, first half", "\\ch,\\ms,apple,\\mz,zebra,fruit\n\\ms,plum\n\\mz,zoo\n", "fruit %ms",
       "apple fruit"},
      {"cue, second half", "\\ch,\\ms,apple,\\mz,zebra,fruit\n\\ms,plum\n\\mz,zoo\n", "fruit %mz",
       "fruit zebra"},
      // Only the entries holding both keys, where the runs of either key's entries meet the
      // entries of other keys in the sorted list.
      {"several keys",
       "\\[a,x,y],axy1\n\\[a,x,y],axy2\n\\[b],b1\n\\[b],b2\n\\[x],x1\n\\[x,y],xy1\n"
       "\\[x,y],xy2\n\\[y],y1\n",
       "%[x,y] %[x,y]2 %[x,y]3 %[x,y]4", "axy1 axy2 xy1 xy2"},
  };
  for (const SHORTCUT_CASE &c : cases) {
    BOTH_WAYS both(std::string("#charset: UTF-8\n") + c.ghost);
    for (uint32_t seed = 1; seed <= 8; ++seed) {
      auto [with, without] = both.run(
          [&c](ROKU &r) {
            std::u16string s = W(c.sentence);
            expand_sentence(r, s);
            return U8(s);
          },
          seed);
      EXPECT_EQ(sorted_words(with.result), c.words) << c.label << ", seed " << seed;
      EXPECT_EQ(with.result, without.result) << c.label << ", seed " << seed;
      EXPECT_EQ(with.effects, without.effects) << c.label << ", seed " << seed;
    }
  }
}

struct FILL_CASE {
  const char *sentence;
  const char *token;
  const char *filled;
};

TEST_F(Slots, FillsFromTheMainListByKeys) {
  word("\\ms", "S");
  word("\\mt", "T");
  word("\\d", "D");
  word("\\[fruit, red]", "apple");
  word("\\[fruit]", "pear");
  word("\\k", "K");
  word("\\mo", "O");
  word("\\us", "U");
  const std::vector<FILL_CASE> cases = {
      {"<%ms>", "%ms", "<S>"},
      {"%mt %mt", "%mt", "T T"},
      {"%[red,fruit]", "%[red,fruit]", "apple"}, // every key of the query must be there
      {"%[zz] %[zz]2 %[zz]1", "%[zz]",
       "\xEF\xBC\x9F \xEF\xBC\x9F \xEF\xBC\x9F"
       "1"},
      {"%d%d", "%d", "DD"},
      {"%ms0", "%ms", "S0"},                                     // a following 0 or 1 stays
      {"%[%[\xEF\xBC\x9F]]", "%[\xEF\xBC\x9F]", "\xEF\xBC\x9F"}, // the mark completes one more
      // Variables read before the slot rows are not slots: they stay for expansion or the host.
      {"%keroname %k", "%k", "%keroname K"},
      {"%day %dms %d", "%d", "%day %dms D"},
      {"%month %minute %mo", "%mo", "%month %minute O"},
      {"%username %us", "%us", "%username U"},
      {"%zz %[zz]", "%[zz]", "%zz \xEF\xBC\x9F"},
  };
  for (const FILL_CASE &c : cases)
    EXPECT_EQ(fill(c.sentence, c.token), c.filled) << c.sentence;
}

TEST_F(Slots, AnyWordClassBeginningWithM) {
  word("\\d", "D");
  word("\\mz", "Z");
  EXPECT_EQ(fill("%m?", "%m?"), "Z");
  EXPECT_EQ(fill("%mq", "%mq"), "\xEF\xBC\x9F"); // "%m" and another character: that exact key
}

TEST_F(Slots, NumberedSlotsTakeDifferentPicks) {
  for (int i = 0; i < 50; ++i)
    word("\\[n]", ("w" + std::to_string(i)).c_str());
  for (int round = 0; round < 20; ++round) {
    std::u16string s = u"%[n]|%[n]|%[n]2|%[n]9";
    fill_slot(*r, s, u"%[n]");
    std::vector<std::u16string> parts;
    for (size_t start = 0, bar;; start = bar + 1) {
      bar = s.find(u'|', start);
      parts.push_back(s.substr(start, bar - start));
      if (bar == std::u16string::npos) break;
    }
    ASSERT_EQ(parts.size(), 4u) << U8(s);
    EXPECT_EQ(parts[0], parts[1]);
    EXPECT_EQ((std::set<std::u16string>{parts[0], parts[2], parts[3]}.size()), 3u) << U8(s);
  }
}

TEST_F(Slots, OneCandidateFillsEveryNumber) {
  word("\\[n]", "only");
  EXPECT_EQ(fill("%[n] %[n]2 %[n]9", "%[n]"), "only only only");
}

TEST_F(Slots, PicksAreExpandedOnceAndOnlyWhenUsed) {
  word("\\[p]", "%rand9\\set[c=c+1]");
  set_variable(*r, u"c", u"0");
  std::string filled = fill("%[p]=%[p]", "%[p]");
  size_t equals = filled.find('=');
  ASSERT_NE(equals, std::string::npos);
  EXPECT_EQ(filled.substr(0, equals), filled.substr(equals + 1));
  EXPECT_EQ(filled.size(), 19u);
  std::u16string c;
  get_variable(r->values, u"c", c);
  EXPECT_EQ(c, u"1");
}

TEST_F(Slots, PickedSentencesHaveTheirSlotsFilled) {
  word("\\[outer]", "<%[inner]>");
  word("\\[inner]", "in");
  EXPECT_EQ(expand("%[outer]!"), "<in>!");
}

TEST_F(Slots, AChainDeeperThanTheNestingLimitIsFilledToItsEnd) {
  // \[k1],%[k2] ... \[k25],end: the innermost expansions are refused and come back as they
  // are; the expansion at the limit goes on filling the slots they hold.
  for (int k = 1; k <= 25; ++k) {
    std::string next = k < 25 ? "%[k" + std::to_string(k + 1) + "]" : "end";
    word(("\\[k" + std::to_string(k) + "]").c_str(), next.c_str());
  }
  HostLog log;
  EXPECT_EQ(expand("<%[k1]>"), "<end>");
  EXPECT_NE(log.text().find(">change count over\n"), std::string::npos);
}

TEST_F(Slots, LoopsOfSlotsEndPastTheBoundOfFillsAtTheNestingLimit) {
  const std::string missing = "\xEF\xBC\x9F";
  const int levels = EXPANSION_LIMIT - 1 + FILLS_AT_LIMIT_MAX;
  word("\\[self]", "a%[self]b");
  word("\\[p]", "%[q]");
  word("\\[q]", "%[p]");
  word("\\ms", "%mt");
  word("\\mt", "%ms");
  HostLog log;
  const std::string self = expand("%[self]");
  EXPECT_NE(log.text().find(">change count over\n"), std::string::npos);
  EXPECT_EQ(self, std::string(levels, 'a') + missing + std::string(levels, 'b'));
  EXPECT_EQ(expand("<%[p]>"), "<" + missing + ">"); // two slots filling each other
  EXPECT_EQ(expand("%ms"), missing);
  // Several slots in each pick: the work must not multiply at every level.
  word("\\[fan]", "(%[fan]%[fan]2%[fan]3)");
  const std::string fan = expand("%[fan]");
  EXPECT_EQ(fan.find('%'), std::string::npos);
  EXPECT_EQ(fan.substr(0, 19), std::string(19, '('));
  EXPECT_EQ(expand("%[self]"), self); // the next expansion starts afresh
}

struct BESIDE_CASE {
  std::vector<const char *> words; // of the class \ms
  const char *sentence;
  const char *expanded;
};

// The slot a pick makes with the text before or after it is filled by the same fill, with the
// same draw, as a search of the whole sentence finds it; a fill after it sees what it left.
TEST_F(Slots, SlotsAPickMakesWithTheTextBesideItAreFilledAtOnce) {
  const std::vector<BESIDE_CASE> cases = {
      {{"ms"}, "%%ms", "ms"},        // with the "%" before it, which the scan passed over
      {{"m"}, "%%mss", "m"},         // around the pick
      {{"%"}, "%msms", "%"},         // with the text after it
      {{"ms2"}, "%%ms", "ms2"},      // numbered: a pick the sentence did not ask for at first
      {{"ms%"}, "%ms%ms", "msms%%"}, // across two picks
  };
  for (const BESIDE_CASE &c : cases) {
    r->ai.clear();
    for (const char *text : c.words)
      word("\\ms", text);
    r->rnd.seed(7);
    EXPECT_EQ(expand(c.sentence), c.expanded) << c.sentence;
    RANDOM one_fill;
    one_fill.seed(7);
    int32_t draws[10];
    one_fill.draw_distinct(draws, 10, static_cast<int32_t>(c.words.size()));
    EXPECT_EQ(r->rnd.uniform(), one_fill.uniform()) << c.sentence;
  }
  // Picks that end their expansion early keep a slot, which the next fill of it finds.
  r->ai.clear();
  word("\\ms", "ms%ref1");
  word("\\mt", "T");
  r->event = u"OnUpdateComplete";
  r->req.references[1] = u"%mtab";
  EXPECT_EQ(expand("%%%%%ms"), "msTabTabTabTabTab");
}

// The index a slot drew from moves when a pick teaches a word; a pick found only after that,
// for the slot the first pick made with the "%" before it, is still the one drawn.
TEST_F(Slots, PickFoundAfterAnotherTaughtAWordIsTheOneDrawn) {
  word("\\ms", "ms2\\rk_tc[ms]"); // drawn first with this seed
  word("\\ms", "B");
  build_dictionary_index(*r);
  r->req.word = u"taught";
  r->rnd.seed(7);
  EXPECT_EQ(expand("%%ms"), "B");
  ASSERT_EQ(r->ai.size(), 3u);
  EXPECT_EQ(r->ai.back().text, u"taught");
}

TEST_F(Slots, PickStillHoldingItsTokenIsInsertedOnce) {
  // The update-complete reference ends the pick's expansion with the token still in it.
  word("\\[ref]", "%ref1");
  r->event = u"OnUpdateComplete";
  r->req.references[1] = u"%[ref]";
  EXPECT_EQ(fill("x%[ref]y%[ref]", "%[ref]"), "x%[ref]y%[ref]");
}

} // namespace
