/*
 * Checks how a dictionary entry's condition text is compiled, evaluated against a key and examined
 * for mistakes. compile_condition turns the text into postfix tokens and a priority, and
 * evaluate_condition runs such tokens against a ROKU, whose counters, settings and request supply
 * the % variables. check_conditions goes through whole entries and reports through a diagnostic
 * sink or the log file. Most tests are tables of cases, so a changed rule shows up as the one text
 * that breaks. The last test compares the engine's random draws with a model generator kept in
 * step with it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "dictionary/condition.h"
#include "dictionary/index.h"
#include "dictionary/loader.h"
#include "module/roku.h"
#include "platform/platform.h"
#include "test_support.h"
#include "text/log.h"
#include "talk/evaluate.h"
#include "talk/select.h"

namespace {

// Joins the three parts of a comparison inside a single token, so an operand may itself contain
// spaces or operator characters, as "a<b" does.
const std::u16string SEP(1, u'\u0001');

// Builds the token expected for one comparison: cmp("%hour", ">=", "12") is the left side, the
// operator and the right side with one separator between neighbours.
std::u16string cmp(const char *left, const char *op, const char *right) {
  return W(left) + SEP + W(op) + SEP + W(right);
}

TEST(Condition, Compile) {
  struct CASE {
    const char *text;
    ARRAYSTR tokens;
    int32_t priority;
  };
  // Operators come after their operands, and & and | bind equally from left to right: "a | b & c"
  // means (a | b) & c unless parentheses regroup it. The priority matches the number of & and |
  // characters in the text, not the operators emitted: "a && b" gives 2 although its second & ends
  // up in the operand "& b". Comparison sides are lowered here, while plain words keep their case.
  const CASE cases[] = {
      {"OnBoot", {u"OnBoot"}, 0},
      {"OnBoot & %hour >= 12", {u"OnBoot", cmp("%hour", ">=", "12"), u"&"}, 1},
      {"a | b & c", {u"a", u"b", u"|", u"c", u"&"}, 2},
      {"a && b", {u"a", u"& b", u"&"}, 2},
      {"a<b>=c", {cmp("a<b", ">=", "c")}, 0},
      {" Abc  =  XyZ ", {cmp("abc", "=", "xyz")}, 0},
      {"(a | b) & (c | d)", {u"a", u"b", u"|", u"c", u"d", u"|", u"&"}, 3},
      {"a | (b & c)", {u"a", u"b", u"c", u"&", u"|"}, 2},
      {"x(y)z", {u"xy", u"z"}, 0}, // "(" does not end an operand
      {"| a", {u"| a"}, 1},
      {"a |", {u"a", u"|"}, 1},
      {"a b & Ｃ", {u"a b", u"Ｃ", u"&"}, 1},
      {"   ", {}, 0},
      {"a)) & b", {u"a", u"b", u"&"}, 1},
  };
  for (const CASE &c : cases) {
    // Starts with a leftover token, so that a compile which appended instead of replacing would
    // fail, even for the blank condition that yields no tokens.
    ARRAYSTR tokens{u"stale"};
    EXPECT_EQ(compile_condition(W(c.text), tokens), c.priority) << c.text;
    EXPECT_EQ(tokens, c.tokens) << c.text;
  }
}

struct EvalCase {
  const char *condition;
  const char *context;
  bool expected;
};

TEST(Condition, Evaluate) {
  // A plain word holds when it occurs anywhere in the context, ignoring case, and the whole
  // condition holds only if exactly one true value remains at the end. Two sides made of digits
  // compare as numbers, so "10 < 9" is false; "a10 < a9" compares as text and is true, because "1"
  // sorts before "9".
  const EvalCase cases[] = {
      {"OnBoot", "OnBoot", true},
      {"OnBoot", "xx ONBOOT yy", true},
      {"ONBOOT", " onboot ", true},
      {"OnBoot", "OnBoo", false},
      {"a | b & c", "c", false},
      {"a | b & c", "b c", true},
      {"a & b", "a", false},
      {"a | b", "b", true},
      {"", "anything", false},
      {"x(y)z", "xyz", false}, // two values are left on the stack
      {"a |", "a", false},     // an operator without two values
      {"%move >= 9", "", true},
      {"%move >= 09", "", true},
      {"%move > 10", "", false},
      {"%move <> 10", "", false},
      {"%move <= 10", "", true},
      {"%move < -5", "", false}, // 10 against "-5": a string comparison, "1" > "-"
      {"%mikire = 2", "", true},
      {"%kasanari = 1", "", true},
      {"%rk_st = 3", "", true},
      {"%age = \"\"", "", true},
      {"%age = 0", "", true},
      {"5<>", "", true},
      {"x<>", "", true},
      {"10 < 9", "", false},
      {"a10 < a9", "", true},
      {"ABC = abc", "", true},
      {"abc = abd", "", false},
      {"abc < abcd", "", true},
      {"OnBoot & %move = 10", "OnBoot", true},
      {"%username = BOB", "", true}, // other variables go through the expansion
      {"%username <> bob", "", false},
  };
  auto r = std::make_unique<ROKU>();
  // The cases above depend on these values: %move reads 10, %mikire 2, %kasanari 1, %rk_st 3 and
  // %username Bob.
  r->move_count = 10;
  r->mikire_count = 2;
  r->kasanari_count = 1;
  r->speech_frequency = 3;
  r->user_name = u"Bob";
  for (const EvalCase &c : cases) {
    ARRAYSTR tokens;
    compile_condition(W(c.condition), tokens);
    EXPECT_EQ(evaluate_condition(*r, W(c.context), tokens), c.expected)
        << c.condition << " in " << c.context;
  }
}

// A minus sign on either side is enough to make the comparison textual: "-1" and "-5" first differ
// at their second character, where "1" sorts before "5".
TEST(Condition, EvaluateSignsAndAge) {
  auto r = std::make_unique<ROKU>();
  r->move_count = -1;
  r->req.age = u"3";
  const EvalCase cases[] = {
      {"%move < -5", "", true}, // "-1" < "-5" as strings although -1 > -5
      {"%move = -1", "", true},
      {"%age = \"\"", "", false},
      {"%age >= 3", "", true},
  };
  for (const EvalCase &c : cases) {
    ARRAYSTR tokens;
    compile_condition(W(c.condition), tokens);
    EXPECT_EQ(evaluate_condition(*r, W(c.context), tokens), c.expected) << c.condition;
  }
}

// Feeds tokens straight to the evaluator, including shapes that are not well-formed comparisons. A
// malformed one adds no value, so the "a" before it still decides the result.
TEST(Condition, HandMadeTokens) {
  auto r = std::make_unique<ROKU>();
  struct CASE {
    ARRAYSTR tokens;
    bool expected;
  };
  const CASE cases[] = {
      {{u"a" + SEP + u"b"}, false}, // one separator: nothing is pushed
      {{u"a", u"x" + SEP + u"y"}, true},
      {{u"", u"a"}, true},
      {{u"&"}, false},
      {{u" \tA\u3000"}, true}, // a word is trimmed and lowered before it is looked for
      {{u" \u3000 "}, true},    // nothing left: it occurs in every key
      {{u"B"}, false},
      {{u"a" + SEP + SEP + u"a"}, false}, // equal sides, but no operator holds for them
  };
  for (const CASE &c : cases)
    EXPECT_EQ(evaluate_condition(*r, u"a", c.tokens), c.expected);
}

std::vector<std::string> check_messages(const ARRAYRESIMP &list) {
  std::vector<std::string> messages;
  auto r = std::make_unique<ROKU>();
  // The sink appends to a local vector, so messages come back in the order they were reported.
  set_diagnostic_sink(*r, [&](const DIAGNOSTIC &d) { messages.push_back(d.message); });
  check_conditions(*r, list);
  return messages;
}

TEST(Condition, CheckMessages) {
  struct CASE {
    const char *condition;
    std::vector<std::string> messages;
  };
  // Only plain digits count as numeric, hence the error for -1. A variable on the right gets the
  // warning alone, without a second complaint about not being numeric. %ref needs its index:
  // "%ref0=1" passes and "%ref=1" does not.
  const CASE cases[] = {
      {"abc = 1", {"warning: 'abc' = 1 No variable on left side."}},
      {"%hour >= ten", {"error: %hour >= 'ten' is not numeric."}},
      {"%hour >= %minute", {"warning: %hour >= '%minute' Variable cannot be put on right side."}},
      {"%ref=1", {"error: '%ref = 1' is invalid format."}},
      {"%ref0=1", {}},
      {"%hour = \"\"", {}},
      {"%hour = -1", {"error: %hour = '-1' is not numeric."}},
      {"%rand3 = x", {"error: %rand3 = 'x' is not numeric."}},
      {"%myvar = x", {}},
      {"%winvira < 12", {}},
      {"x = %y", {"warning: x = '%y' Variable cannot be put on right side."}},
      {"OnBoot & (a=b | %ref = c)",
       {"warning: 'a' = b No variable on left side.", "error: '%ref = c' is invalid format."}},
      {"OnBoot", {}},
  };
  for (const CASE &c : cases) {
    ARRAYRESIMP list{RESIMP(W(c.condition), u"t")};
    EXPECT_EQ(check_messages(list), c.messages) << c.condition;
  }
  RESIMP torn;
  // Sets the token list directly, bypassing the compiler, to get a comparison with one separator
  // instead of two. The message shows that separator as a space.
  torn.condition = SHARED_LIST({u"OnBoot", u"a" + SEP + u"b"});
  EXPECT_EQ(check_messages({torn}),
            std::vector<std::string>{"error: 'a b' There is no right side."});
}

// Every name of the numeric engine values, matched exactly: a near name is not examined.
TEST(Condition, CheckKnowsEveryNumericName) {
  const char *const names[] = {"%year",         "%month",   "%day",     "%hour",    "%minute",
                               "%second",       "%exh",     "%surf0",   "%surf1",   "%screenwidth",
                               "%screenheight", "%rk_st",   "%cpunum",  "%cpufam",  "%cpumdl",
                               "%cpustp",       "%winbld",  "%winmem",  "%winphyt", "%winphya",
                               "%winpagt",      "%winpaga", "%winvirt", "%winvira"};
  for (const char *name : names) {
    const std::string left = name;
    // Of the three entries per name only the first may be reported: the second has a numeric right
    // side, and the third has an extra "s" on the name.
    ARRAYRESIMP list{RESIMP(W(left + " < x"), u"t"), RESIMP(W(left + " < 12"), u"t"),
                     RESIMP(W(left + "s < x"), u"t")};
    EXPECT_EQ(check_messages(list),
              std::vector<std::string>{"error: " + left + " < 'x' is not numeric."})
        << name;
  }
}

TEST(Condition, CheckWritesTheLog) {
  TempDir dir;
  // The log file exists and the host path points into its directory before the probe is reset, and
  // the messages are then read back from that file.
  write_file(dir.path + "SHIORI.log", "");
  plat_seam().host_exe_path = dir.path + "host.exe";
  log_reset_probe();
  auto r = std::make_unique<ROKU>();
  // Copies share their compiled condition, as entries of the same condition text do: each
  // entry is reported.
  const RESIMP shared(u"abc = 1 & OnBoot", u"t"), clean(u"OnBoot & %ref0 = 1", u"t");
  ARRAYRESIMP list{shared, clean, clean, shared, RESIMP(u"%hour >= ten", u"t")};
  check_conditions(*r, list);
  EXPECT_EQ(read_file(dir.path + "SHIORI.log"), "warning: 'abc' = 1 No variable on left side.\n"
                                                "warning: 'abc' = 1 No variable on left side.\n"
                                                "error: %hour >= 'ten' is not numeric.\n");
}

// A random number on the left is drawn anew at each evaluation, one draw each, also for
// entries of one lookup that share their compiled condition.
TEST(Condition, RandomLeftSideDrawsAtEachEvaluation) {
  auto r = std::make_unique<ROKU>();
  const RESIMP first(u"OnBoot & %rand1 >= 5", u"a");
  RESIMP second = first;
  // The texts differ only to tell the entries apart; the copied condition stays the same.
  second.text = u"b";
  r->re_list = {first, second};
  build_dictionary_index(*r);
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    GENERATOR_MODEL model;
    model.seed(seed);
    r->rnd.seed(seed);
    // The engine's first draw is spent on aligning the model, so this must come before any
    // evaluation. Without that alignment the comparisons below would mean nothing, hence the
    // assertion.
    ASSERT_TRUE(model.sync_after_first_draw(r->rnd.uniform()));
    // Repeats the engine's arithmetic for %rand1: a draw of 0.5 gives 5.5, cut to 5, and holds;
    // 0.4 gives 4.6, cut to 4, and fails.
    auto next_holds = [&model] { return static_cast<int32_t>(model.uniform() * 9 + 1) >= 5; };
    // The two arguments may be evaluated in either order, since engine and model draw from
    // separate generators.
    EXPECT_EQ(evaluate_condition(*r, u"OnBoot", first.condition), next_holds()) << seed;
    CANDIDATES found;
    gather_candidates(*r, found, u"OnBoot", r->re_list);
    CANDIDATES expected;
    // The model draws once per entry in list order, so the lookup has to evaluate the entries in
    // that same order to match.
    for (const RESIMP &entry : r->re_list)
      if (next_holds()) expected.push_back(&entry);
    // Candidates are pointers, so the lookup must return the entries of re_list themselves, not
    // equal copies.
    EXPECT_EQ(found, expected) << seed;
    // One more draw from each side shows that both consumed the same number; an extra or skipped
    // draw would surface here even if the results above happened to agree.
    EXPECT_EQ(r->rnd.uniform(), model.uniform()) << seed;
  }
}

} // namespace
