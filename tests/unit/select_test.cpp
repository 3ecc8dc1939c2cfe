// Choosing a response: priority, the mouse-key stop, fallbacks, the draw.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "both_ways.h"
#include "dictionary/index.h"
#include "module/roku.h"
#include "talk/evaluate.h"
#include "talk/select.h"
#include "test_support.h"
#include "variables/values.h"

namespace {

// Stands between the event name and what follows it in a lookup key.
const std::u16string SEP = u"\u0001";

// The test framework builds a new fixture for each test, so lists, variables and the generator
// start afresh and no test depends on another.
struct SelectTest : ::testing::Test {
  std::unique_ptr<ROKU> r = std::make_unique<ROKU>();
  std::u16string event(const std::u16string &key) {
    std::u16string out;
    event_lookup(*r, out, key);
    return out;
  }
};

// With move_count 0 both entries match, and the extra comparison ranks the second higher; with 1
// that comparison fails and the plain entry is left. The lookup is repeated because the choice is
// a draw, and one lucky result would prove nothing.
TEST_F(SelectTest, HigherPriorityWinsWhileItsComparisonHolds) {
  r->ev_list = {RESIMP(u"OnBoot", u"plain"), RESIMP(u"OnBoot & %move = 0", u"specific")};
  struct Case {
    int32_t move;
    std::u16string expected;
  };
  for (const Case &c : std::vector<Case>{{0, u"specific"}, {1, u"plain"}}) {
    r->move_count = c.move;
    for (int i = 0; i < 20; ++i)
      EXPECT_EQ(event(u"OnBoot"), c.expected) << c.move;
  }
}

TEST_F(SelectTest, MouseKeysStopAtTheFirstEntryWithoutAMouseTerm) {
  // Mouse entries lead the list, as the post-load order leaves them.
  r->ev_list = {RESIMP(u"OnMouseMove & nohit", u"mouse fallback"), RESIMP(u"nohit", u"fallback"),
                RESIMP(u"OnBoot", u"boot"), RESIMP(u"OnMouseClick", u"late click")};
  struct Case {
    std::u16string key, expected;
  };
  // For OnMouseClick the first entry does not fit, and the second has no mouse term, so the search
  // ends with no answer, not even the fallback. OnClose is no mouse key: it passes over the whole
  // list, finds nothing and gets the nohit entry.
  const std::vector<Case> cases = {
      {u"OnMouseMove" + SEP + u"head", u"mouse fallback"},
      {u"OnMouseClick", u""}, // never reaches the entries behind the first non-mouse one
      {u"OnBoot", u"boot"},
      {u"OnClose", u"fallback"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(event(c.key), c.expected) << U8(c.key);
}

// An entry of one event term is passed over unless the key holds the term with its case; its
// condition, which ignores ASCII case and may draw as it expands, is then not evaluated.
TEST_F(SelectTest, EventTermIsSoughtWithCaseBeforeTheCondition) {
  r->ev_list = {RESIMP(u"OnBoot", u"boot"), RESIMP(u"OnTalk | OnClose", u"either"),
                RESIMP(u"nohit", u"fallback")};
  struct Case {
    std::u16string key, expected;
  };
  const std::vector<Case> cases = {
      {u"OnBoot", u"boot"},
      {u"xOnBootx", u"boot"},
      {u"onboot", u"fallback"},
      {u"ONCLOSE", u"either"}, // two event terms: the condition alone decides
  };
  for (const Case &c : cases)
    EXPECT_EQ(event(c.key), c.expected) << U8(c.key);
  r->ai = {AAI(u"\\ms", u"apple"), AAI(u"\\ms", u"pear")};
  r->ev_list = {RESIMP(u"OnClose & %ms = apple", u"close")};
  struct Draws {
    std::u16string key;
    bool draws;
  };
  for (const Draws &c : std::vector<Draws>{{u"OnBoot", false}, {u"onclose", false},
                                           {u"OnClose", true}}) {
    r->rnd.seed(7);
    RANDOM untouched = r->rnd;
    event(c.key);
    EXPECT_EQ(r->rnd.uniform() != untouched.uniform(), c.draws) << U8(c.key);
  }
}

TEST_F(SelectTest, EqualPrioritiesShareTheDrawAndLowerOnesNeverWin) {
  r->rnd.seed(11);
  r->ev_list = {RESIMP(u"OnBoot & %move = 0", u"a"), RESIMP(u"OnBoot", u"low"),
                RESIMP(u"OnBoot & %mikire = 0", u"b")};
  std::set<std::u16string> seen;
  for (int i = 0; i < 200; ++i) {
    RANDOM next = r->rnd;
    const std::u16string chosen = event(u"OnBoot");
    // The draw r picks the candidate at r × 2, in list order.
    EXPECT_EQ(chosen, next.uniform() < 0.5 ? u"a" : u"b") << i;
    seen.insert(chosen);
  }
  EXPECT_EQ(seen, (std::set<std::u16string>{u"a", u"b"}));
}

TEST_F(SelectTest, EachLookupUsesItsListAndEmptinessRule) {
  struct Case {
    // A pointer to member names the list each lookup must read. The lambda below gives
    // teach_lookup, which takes one more argument, the signature of the others.
    ARRAYRESIMP ROKU::*list;
    void (*lookup)(ROKU &, std::u16string &, const std::u16string &);
    std::u16string missing;
  };
  const std::vector<Case> cases = {
      {&ROKU::re_list, reply_lookup, u"\u2025\u2025\u2025"},
      {&ROKU::ev_list, event_lookup, u""},
      {&ROKU::hl_list, greeting_lookup, u""},
      {&ROKU::id_list, string_lookup, u""},
      {&ROKU::tc_list,
       [](ROKU &e, std::u16string &out, const std::u16string &key) {
         teach_lookup(e, out, key, false);
       },
       u""},
  };
  for (const Case &c : cases) {
    // A new engine per case has just the one list filled, so a lookup that read another list would
    // find nothing.
    auto engine = std::make_unique<ROKU>();
    (*engine.*c.list).push_back(RESIMP(u"hello", u"found"));
    // The old text shows that a hit replaces the output; the second call starts from "found" and
    // must replace that even without a match.
    std::u16string out = u"stale";
    c.lookup(*engine, out, u"say hello");
    EXPECT_EQ(out, u"found");
    c.lookup(*engine, out, u"bye");
    EXPECT_EQ(out, c.missing);
  }
}

// With noref off, neither entry answers, not even the nohit one for an unknown key. With it on,
// "Teach" gets the entry that names it, and "other" falls through to the one marked nohit.
TEST_F(SelectTest, NorefStepRunsOnlyWhenAsked) {
  r->tc_list = {RESIMP(u"noref & nohit", u"both"), RESIMP(u"Teach & noref", u"noref only")};
  struct Case {
    std::u16string key;
    bool noref;
    std::u16string expected;
  };
  const std::vector<Case> cases = {
      {u"Teach", true, u"noref only"},
      {u"Teach", false, u""},
      {u"other", true, u"both"},
      {u"other", false, u""},
  };
  for (const Case &c : cases) {
    std::u16string out;
    teach_lookup(*r, out, c.key, c.noref);
    EXPECT_EQ(out, c.expected) << U8(c.key) << c.noref;
  }
}

TEST_F(SelectTest, OneDrawPerChoiceAndNoneWhenNothingMatches) {
  r->ev_list = {RESIMP(u"OnBoot", u"boot")};
  struct Case {
    std::u16string key;
    int draws;
  };
  for (const Case &c : std::vector<Case>{{u"OnBoot", 1}, {u"OnClose", 0}}) {
    GENERATOR_MODEL model;
    model.seed(5);
    r->rnd.seed(5);
    // Brings the model into step with the engine's generator. The model then draws as often as the
    // lookup should have, so one draw too many or too few makes the next two numbers differ.
    ASSERT_TRUE(model.sync_after_first_draw(r->rnd.uniform())) << U8(c.key);
    event(c.key);
    for (int i = 0; i < c.draws; ++i)
      model.uniform();
    EXPECT_EQ(r->rnd.uniform(), model.uniform()) << U8(c.key);
  }
}

// A condition's expansion may run a command that changes what later conditions read: the
// stroke count, or the event that the value of a reference depends on. Each later entry reads
// the state as it then stands, as when each condition is evaluated on its own, with the
// indexes and without, its condition shared with an earlier entry or not.
TEST_F(SelectTest, ConditionsAfterACommandReadTheStateItLeft) {
  struct Case {
    std::u16string word, event, reference, condition;
  };
  const std::vector<Case> cases = {
      {u"\\rk_cr", u"OnBoot", u"", u"OnTalk & %move = 2"},
      // The host's update count is read one up, but not once a jump has changed the event.
      {u"\\rk_jp[x]", u"OnUpdateReady", u"5", u"OnTalk & %ref0 = 6"},
  };
  for (const Case &c : cases) {
    for (bool shared : {false, true}) {
      for (bool indexed : {false, true}) {
        auto engine = std::make_unique<ROKU>();
        ROKU &e = *engine;
        e.ai = {AAI(u"\\ms", c.word)};
        const RESIMP first(c.condition, u"first");
        const RESIMP changing(u"OnTalk & %ms = y", u"changing");
        const RESIMP third = shared ? RESIMP(first.condition, first.priority, u"third")
                                    : RESIMP(c.condition, u"third");
        e.ev_list = {first, changing, third};
        if (indexed) build_dictionary_index(e);
        e.event = c.event;
        e.req.references[0] = c.reference;
        e.move_count = 2;
        CANDIDATES candidates;
        gather_candidates(e, candidates, u"OnTalk", e.ev_list);
        std::u16string texts;
        for (const RESIMP *entry : candidates)
          texts += entry->text + u" ";
        EXPECT_EQ(texts, u"first ") << U8(c.word) << " shared " << shared << " indexed " << indexed;
      }
    }
  }
}

struct FILED_CASE {
  const char *label;
  std::u16string references[2];
  const char *reply;
};

std::string filed_lookup(ROKU &r, const std::u16string (&references)[2]) {
  set_variable(r, u"n", u"0"); // counts the jumps
  r.req.references[0] = references[0];
  r.req.references[1] = references[1];
  std::u16string out;
  event_lookup(r, out, u"OnRef");
  std::u16string n;
  get_variable(r.values, u"n", n);
  return U8(out) + " n=" + U8(n);
}

// Entries filed under a reference compared for equality come only under the values that
// hold, and a jump run by another condition's reference ends the filing for the entries after
// it: the reply, the draws, the log and the jumps are those of the plain engine.
TEST(FiledConditions, AnswerAsThePlainEngine) {
  const std::string ghost = "\\ev,OnRef & %ref0=\"\",empty\n"
                            "\\ev,OnRef & %ref0 = a,filed\n"
                            "\\ev,OnRef & (%ref1 = 1 | never),jumper\n"
                            "\\ev,OnRef,plain\n"
                            "\\ev,OnRKJumpEntry & %jpentry = j,1\\set[n=n+1]\n";
  const std::vector<FILED_CASE> cases = {
      // "" and a text of digits compare as numbers: "" holds for 0.
      {"zero", {u"0", u""}, "empty n=0"},
      {"empty", {u"", u""}, "plain n=0"}, // read as the missing mark
      {"zeros", {u"000", u""}, "empty n=0"},
      {"text", {u"x", u""}, "plain n=0"},
      {"filed", {u"a", u""}, "filed n=0"},
      // The jump runs once, as the entry is evaluated once, and the entry is one candidate.
      {"jump", {u"0", u"\\rk_jp[j]"}, ""},
      {"jump beside filed", {u"a", u"\\rk_jp[j]"}, ""},
  };
  BOTH_WAYS both(ghost);
  for (const FILED_CASE &c : cases) {
    for (uint32_t seed = 1; seed <= 6; ++seed) {
      auto [with, without] =
          both.run([&c](ROKU &r) { return filed_lookup(r, c.references); }, seed);
      if (*c.reply)
        EXPECT_EQ(with.result, c.reply) << c.label;
      else
        EXPECT_NE(with.result.find(" n=1"), std::string::npos) << c.label << with.result;
      EXPECT_EQ(with.result, without.result) << c.label << ", seed " << seed;
      EXPECT_EQ(with.effects, without.effects) << c.label << ", seed " << seed;
    }
  }
}

// The 16-bit count wraps to 0 on a list this large; the candidates themselves still stand.
TEST_F(SelectTest, AHugeListOfEqualEntriesStillAnswers) {
  r->ev_list.assign(65536, RESIMP(u"OnBoot", u"boot"));
  EXPECT_EQ(event(u"OnBoot"), u"boot");
}

TEST_F(SelectTest, CallerKeyIsNotWidened) {
  const std::u16string key = u"OnClose";
  std::u16string out;
  select_response(*r, out, key, r->ev_list, true, true);
  EXPECT_EQ(key, u"OnClose");
  CANDIDATES candidates{nullptr};
  // A count of 0 alone does not prove that nothing matched, since it also wraps to 0 at 65536
  // candidates; the container is therefore checked as well.
  EXPECT_EQ(gather_candidates(*r, candidates, key, r->ev_list), 0);
  EXPECT_TRUE(candidates.empty());
}

} // namespace
