// The table of "%" values is what expansion, the condition check and a condition's reading
// do: each row's name expanded in a sentence and compared in a condition.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dictionary/condition.h"
#include "dictionary/percent.h"
#include "module/roku.h"
#include "talk/evaluate.h"
#include "talk/expand.h"
#include "test_support.h"

namespace {

// An engine whose every value has something to give, so that a value left as written is
// left because expansion does not know it.
std::unique_ptr<ROKU> filled_engine() {
  auto r = std::make_unique<ROKU>();
  r->user_name = u"Taro";
  r->req.word = u"apple";
  r->req.sender = u"SSP";
  r->req.age = u"3";
  r->move_count = 4;
  r->speech_frequency = 2;
  return r;
}

TEST(PercentValues, ExpansionDoesWhatEachRowSays) {
  auto r = filled_engine();
  for (const PERCENT_VALUE &v : percent_values()) {
    const std::u16string name = v.name;
    std::u16string sentence = u"<" + name + u">";
    expand_sentence(*r, sentence);
    SCOPED_TRACE(U8(name));
    switch (v.in_sentence) {
    case PERCENT_IN_SENTENCE::kept:
      EXPECT_EQ(U8(sentence), "<" + U8(name) + ">");
      break;
    case PERCENT_IN_SENTENCE::value:
      EXPECT_EQ(sentence.find(name), std::u16string::npos) << U8(sentence);
      break;
    case PERCENT_IN_SENTENCE::slot:
      // No entry has the slot's key: the slot gives "？" and the rest of the name stays.
      EXPECT_NE(sentence.find(u"？"), std::u16string::npos) << U8(sentence);
      break;
    }
  }
}

// A condition compares the engine's value of a row it reads itself, the expanded value of
// the others; the literal name only where nothing fills it.
TEST(PercentValues, ConditionsReadWhatEachRowSays) {
  auto r = filled_engine();
  for (const PERCENT_VALUE &v : percent_values()) {
    const std::u16string name = v.name;
    SCOPED_TRACE(U8(name));
    ARRAYSTR literal;
    compile_condition(name + u" = " + name, literal);
    const bool compares_its_name = evaluate_condition(*r, u"x", literal);
    EXPECT_EQ(compares_its_name,
              v.in_sentence != PERCENT_IN_SENTENCE::value && !v.read_by_condition);
    EXPECT_EQ(is_counter_left(name), v.read_by_condition);
  }
}

} // namespace

// A filed condition may stand beside a test of these alone: each is read from the engine
// without a draw, a command or a slot.
TEST(PercentValues, EngineNumbersAreTheClockAndTheSurfaces) {
  std::vector<std::string> names;
  for (const PERCENT_VALUE &v : percent_values())
    if (is_engine_number(v)) names.push_back(U8(v.name));
  EXPECT_EQ(names, (std::vector<std::string>{"%year", "%month", "%day", "%hour", "%minute",
                                             "%second", "%surf0", "%surf1"}));
  for (const char *left : {"%hour", "%surf1", "%username", "%get[v]"})
    EXPECT_TRUE(is_state_left(W(left))) << left;
  for (const char *left : {"%week", "%cpunum", "%move", "%ms", "%get[a]b]"})
    EXPECT_FALSE(is_state_left(W(left))) << left;
}
