// Other desktop programs: what each presence test asks for, and their come and gone events.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "module/roku.h"
#include "platform/platform.h"
#include "talk/events.h"
#include "talk/programs.h"
#include "test_support.h"

namespace {

// Both recorders add their questions to asked and return answer. SetUp empties asked but leaves
// answer alone, so each test sets answer before its first check.
std::vector<std::string> asked;
bool answer = false;
bool record_mutex(const std::string &name) {
  asked.push_back("mutex " + name);
  return answer;
}
bool record_window(const std::string &window_class, const std::string &title) {
  asked.push_back("window " + window_class + " " + title);
  return answer;
}

struct ProgramsTest : ::testing::Test {
  std::unique_ptr<ROKU> r = std::make_unique<ROKU>();
  void SetUp() override {
    asked.clear();
    // From here on the questions go to the recorders, so the results do not depend on which
    // programs run on the machine.
    plat_seam().mutex_exists = record_mutex;
    plat_seam().window_exists = record_window;
  }
  void TearDown() override {
    // Without this the recorders would stay installed for tests that run later.
    plat_seam().mutex_exists = nullptr;
    plat_seam().window_exists = nullptr;
  }
};

TEST_F(ProgramsTest, EachProgramIsAskedForByItsOwnName) {
  struct Case {
    WATCHED program;
    std::string question;
  };
  const std::vector<Case> cases = {
      {WATCH_KINOKO, "mutex kinoko"},
      {WATCH_NEKODORIF, "mutex nekodorif"},
      {WATCH_ARE, "window TfmActWin " + SJIS("ペルソナウェア")},
  };
  for (const Case &c : cases) {
    for (bool present : {true, false}) {
      // The comparison below expects exactly one question per call, so the one from the previous
      // round must go.
      asked.clear();
      answer = present;
      EXPECT_EQ(program_present(*r, c.program), present ? 1 : 0);
      EXPECT_EQ(asked, std::vector<std::string>{c.question});
    }
  }
}

TEST_F(ProgramsTest, ComeAndGoOnlyOnChange) {
  struct Step {
    bool present;
    std::u16string derived;
  };
  // The first check finds the program absent, as a new ROKU already assumes, so it raises no
  // event. A repeated answer leaves derived empty.
  const std::vector<Step> steps = {
      {false, u""}, {true, u"OnRKNekodorifCome"}, {true, u""}, {false, u"OnRKNekodorifGone"},
      {false, u""},
  };
  for (const Step &s : steps) {
    answer = s.present;
    std::u16string derived;
    come_and_gone_check(*r, WATCH_NEKODORIF, derived);
    EXPECT_EQ(derived, s.derived) << s.present;
    EXPECT_EQ(r->events.presence[WATCH_NEKODORIF], s.present ? 1 : 0);
  }
  // Each program has its own presence slot; checking one must not touch another.
  EXPECT_EQ(r->events.presence[WATCH_KINOKO], 0);
}

TEST_F(ProgramsTest, AreEvents) {
  // Present has to come first: the program starts as absent, and Gone needs a recorded presence to
  // end.
  for (bool present : {true, false}) {
    answer = present;
    std::u16string derived;
    come_and_gone_check(*r, WATCH_ARE, derived);
    EXPECT_EQ(derived, present ? u"OnRKAreCome" : u"OnRKAreGone");
  }
}

} // namespace
