// Events and the once-a-second tick, driven through requests as a host sends them.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "module/roku.h"
#include "platform/platform.h"
#include "talk/events.h"
#include "exports.h"
#include "test_support.h"

namespace {

// No two rows answer with the same text, so a reply shows which event and which condition were
// chosen. The rows with "= 1" and "> 1" read a counter, which makes the order of counting and
// answering visible: the first flagged tick says "first" only if the count is already 1 when the
// row is looked up.
const std::string DICTIONARY = "#charset: UTF-8\n"
                               "\\ev,OnRKPastTimeChange,past\n"
                               "\\ev,OnRKMikireHappen & %mikire = 1,mikire first\n"
                               "\\ev,OnRKMikireHappen & %mikire > 1,mikire again\n"
                               "\\ev,OnRKMikireSolve,mikire solved\n"
                               "\\ev,OnRKKasanariHappen & %kasanari = 1,kasanari first\n"
                               "\\ev,OnRKKasanariHappen & %kasanari > 1,kasanari again\n"
                               "\\ev,OnRKKasanariSolve,kasanari solved\n"
                               "\\ev,OnRKKinokoCome,kinoko came\n"
                               "\\ev,OnRKKinokoGone,kinoko gone\n"
                               "\\ev,OnRKNekodorifCome,nekodorif came\n"
                               "\\ev,OnRKAreCome,are came\n"
                               "\\ev,OnRKAreGone,are gone\n"
                               "\\ev,OnRKRandomTalk,random event\n"
                               "\\e,random word\n"
                               "\\ev,OnTeachStart,teach start\n"
                               "\\ev,OnMouseMove & Head,stroke\n"
                               "\\ev,OnSurfaceChange,%surf0 %surf1\n";

// The fakes are free functions without an object, so what they answer from lives at namespace
// scope and outlasts a test. SetUp empties it before each one.
std::set<std::string> present_mutexes;
bool fake_mutex(const std::string &name) { return present_mutexes.count(name) > 0; }
std::string window_title;
// Both class and title must match, and the title is compared byte for byte.
bool fake_window(const std::string &window_class, const std::string &title) {
  return window_class == "TfmActWin" && title == window_title;
}

struct EventsTest : ::testing::Test {
  TempDir ghost;
  // Seconds of the fake clock. tick() uses the value first and then moves it on, so it holds the
  // time of the next tick.
  int64_t now = 0;

  void SetUp() override {
    roku().events = EVENT_STATE{};
    roku().mikire_count = roku().kasanari_count = roku().move_count = 0;
    roku().current_surface0 = 0;
    roku().current_surface1 = 10;
    roku().teach_mode = 0;
    present_mutexes.clear();
    window_title.clear();
    plat_seam().mutex_exists = fake_mutex;
    plat_seam().window_exists = fake_window;
    write_file(ghost.path + "ai.txt", DICTIONARY);
    start_clock_at_second(20);
  }
  void TearDown() override {
    clear_fakes();
    plat_seam().mutex_exists = nullptr;
    plat_seam().window_exists = nullptr;
  }

  // Local seconds follow UTC seconds in every zone of whole minutes.
  void start_clock_at_second(int second) {
    now = 1700000040 - 1700000040 % 60 + second;
    set_fake_time(now);
  }
  void load_ghost(int frequency) {
    write_file(ghost.path + "rkconf.txt",
               "#charset: UTF-8\nspeech.frequency," + std::to_string(frequency) + "\r\n");
    ASSERT_EQ(load_directory(ghost.path), 1);
  }
  std::string send(const std::string &event, const std::vector<std::string> &refs) {
    std::string bytes = "GET Sentence SHIORI/2.2\r\nCharset: UTF-8\r\nEvent: " + event + "\r\n";
    for (size_t i = 0; i < refs.size(); ++i)
      if (!refs[i].empty()) bytes += "Reference" + std::to_string(i) + ": " + refs[i] + "\r\n";
    return request_bytes(bytes + "\r\n");
  }
  // The sentence of the reply without its end mark, or "" for any other reply.
  static std::string sentence_of(const std::string &reply) {
    const std::string key = "Sentence: ";
    size_t p = reply.find(key);
    if (p == std::string::npos) return "";
    size_t end = reply.find("\\e\r\n", p);
    return reply.substr(p + key.size(), end - p - key.size());
  }
  std::string tick(const std::string &uptime = "1", const std::string &mikire = "0",
                   const std::string &kasanari = "0", const std::string &fourth = "") {
    set_fake_time(now++);
    return sentence_of(send("OnSecondChange", {uptime, mikire, kasanari, fourth}));
  }
  static std::string counts() {
    return "m" + std::to_string(roku().mikire_count) + " k" +
           std::to_string(roku().kasanari_count) + " v" + std::to_string(roku().move_count);
  }
  std::string event(const std::string &name, const std::vector<std::string> &refs = {}) {
    return sentence_of(send(name, refs));
  }
};

// A silent tick raises talk_seconds by one and a talk sets it back to 0. With start second 9 and
// frequency 3, tick 61 is due at second 9 but outside the window, so tick 62 at second 10 talks.
// From second 51 the wait is longer: tick 80 is the first to reach second 10 again.
TEST_F(EventsTest, RandomTalkComesWhenTheTimerIsDueInsideTheWindow) {
  struct Case {
    int frequency, start_second, talking_tick;
  };
  const std::vector<Case> cases = {
      {5, 20, 6},   {3, 20, 61}, {2, 30, 181},
      {1, 30, 421}, {3, 50, 61}, // the window's edges belong to it
      {3, 9, 62},                // tick 61 falls on second 9: the timer waits for second 10
      {3, 51, 80},               // tick 61 falls on second 51: the timer waits for second 10
  };
  for (const Case &c : cases) {
    // The cases share one module, so the event state, the clock and the talk counter are all put
    // back by hand. A counter left over from the case before would bring the talk early.
    roku().events = EVENT_STATE{};
    start_clock_at_second(c.start_second);
    load_ghost(c.frequency);
    roku().talk_seconds = 0;
    int talked_at = 0;
    // Five ticks beyond the expected one are allowed, so a slightly late talk is reported with its
    // real tick number instead of 0.
    for (int i = 1; i <= c.talking_tick + 5 && !talked_at; ++i) {
      if (!tick().empty()) talked_at = i;
      if (talked_at) break;
      // The counter keeps rising while a due talk waits for the window; the wait does not restart
      // it.
      ASSERT_EQ(roku().talk_seconds, i);
    }
    EXPECT_EQ(talked_at, c.talking_tick) << c.frequency << " from second " << c.start_second;
    EXPECT_EQ(roku().talk_seconds, 0);
  }
}

TEST_F(EventsTest, FrequencyZeroOrNegativeNeverTalks) {
  struct Case {
    int frequency, seconds_after;
  };
  // Zero holds the count at 0; a negative frequency goes on counting, so a later frequency
  // finds the seconds already passed.
  for (const Case &c : std::vector<Case>{{0, 0}, {-1, 504}}) {
    load_ghost(c.frequency);
    roku().talk_seconds = 4;
    for (int i = 0; i < 500; ++i)
      ASSERT_EQ(tick(), "") << c.frequency;
    EXPECT_EQ(roku().talk_seconds, c.seconds_after) << c.frequency;
  }
}

TEST_F(EventsTest, ATickThatTalksDerivesNothingAndLooksAtNothing) {
  load_ghost(5);
  roku().talk_seconds = 0;
  for (int i = 1; i <= 5; ++i)
    ASSERT_EQ(tick("1"), "");
  EXPECT_NE(tick("2", "1"), ""); // talks: the new uptime and the flag wait for the next tick
  EXPECT_EQ(counts(), "m0 k0 v0");
  EXPECT_EQ(tick("2", "1"), "past");
  EXPECT_EQ(tick("2", "1"), "mikire first");
}

TEST_F(EventsTest, UptimeChangesAfterTheFirstTick) {
  load_ghost(0);
  struct Step {
    std::string event, uptime, expected;
  };
  // A restored window puts the check back to its first-tick state. Uptime 3 differs from the
  // recorded 2 but is only recorded, and 4 is the next value that counts as a change. The restore
  // row's own reply is not compared.
  const std::vector<Step> steps = {
      {"OnSecondChange", "1", ""}, // the first tick only records
      {"OnSecondChange", "2", "past"},  {"OnSecondChange", "2", ""},
      {"OnWindowStateRestore", "", ""}, {"OnSecondChange", "3", ""},
      {"OnSecondChange", "4", "past"},
  };
  for (const Step &s : steps) {
    if (s.event == "OnSecondChange")
      EXPECT_EQ(tick(s.uptime), s.expected) << s.uptime;
    else
      event(s.event);
  }
}

TEST_F(EventsTest, FlagsCountUpAndSolve) {
  load_ghost(0);
  struct Case {
    std::string name;
    bool first;
    std::string fourth; // a reference that is not digits only joins the key
  };
  const std::vector<Case> cases = {{"mikire", true, ""},
                                   {"kasanari", false, ""},
                                   {"mikire", true, "-1"},
                                   {"kasanari", false, "a"}};
  for (const Case &c : cases) {
    // Raises one flag and holds the other at 0, with the uptime fixed at "1" so that no uptime
    // change can take the tick from the flag.
    auto flag_tick = [&](const std::string &value) {
      return c.first ? tick("1", value, "0", c.fourth) : tick("1", "0", value, c.fourth);
    };
    // Records the uptime on the first pass and starts each case with the flag down.
    flag_tick("0");
    EXPECT_EQ(flag_tick("1"), c.name + " first");
    EXPECT_EQ(flag_tick("1"), c.name + " again");
    // The count goes up on each tick with the flag up, so two ticks give 2. Solving clears it, and
    // the next rise would say "first" again.
    EXPECT_EQ(counts(), c.first ? "m2 k0 v0" : "m0 k2 v0");
    EXPECT_EQ(flag_tick("0"), c.name + " solved");
    EXPECT_EQ(counts(), "m0 k0 v0");
    // Solving is reported on the fall of the flag, not for as long as it is down.
    EXPECT_EQ(flag_tick("0"), "");
  }
}

// One tick gives at most one derived event. The order is uptime, mikire, kasanari, then the
// mutexes with kinoko ahead of nekodorif.
TEST_F(EventsTest, OneDerivedEventPerTickInPriorityOrder) {
  load_ghost(0);
  tick("1");
  present_mutexes = {"kinoko", "nekodorif"};
  EXPECT_EQ(tick("2", "1", "1"), "past"); // the uptime takes the tick: no counting
  EXPECT_EQ(counts(), "m0 k0 v0");
  EXPECT_EQ(tick("2", "1", "1"), "mikire first");
  EXPECT_EQ(counts(), "m1 k0 v0");
  // The fall of the first flag wins over the raised second one, which is not counted until the
  // following tick.
  EXPECT_EQ(tick("2", "0", "1"), "mikire solved");
  EXPECT_EQ(tick("2", "0", "1"), "kasanari first");
  EXPECT_EQ(tick("2", "0", "0"), "kasanari solved");
  // Both mutexes have been present for five ticks by now. The arrivals are not lost while other
  // events take the ticks, because presence is compared with what was last reported.
  EXPECT_EQ(tick("2"), "kinoko came");
  EXPECT_EQ(tick("2"), "nekodorif came");
  EXPECT_EQ(tick("2"), "");
  present_mutexes = {"nekodorif"};
  EXPECT_EQ(tick("2"), "kinoko gone");
  EXPECT_EQ(tick("2"), "");
}

TEST_F(EventsTest, TheOtherProgramIsKnownByClassAndTitle) {
  load_ghost(0);
  struct Case {
    std::string title, expected;
  };
  const std::vector<Case> cases = {
      {SJIS("ペルソナウェア"), "are came"},
      {"Personaware", ""},
  };
  for (const Case &c : cases) {
    // Forgets the uptime and the presence seen in the case before, so each title is judged from a
    // fresh start.
    roku().events = EVENT_STATE{};
    window_title = c.title;
    EXPECT_EQ(tick("1"), c.expected); // present at load: comes at the first tick
    window_title.clear();
    // A title that never matched was never present, so its removal must stay silent.
    EXPECT_EQ(tick("1"), c.expected.empty() ? "" : "are gone");
  }
}

TEST_F(EventsTest, MouseStrokesCountAndPause) {
  load_ghost(0);
  EXPECT_EQ(event("OnMouseMove", {"0", "0", "0", "0", "Head"}), "stroke");
  EXPECT_EQ(event("OnMouseMove", {"0", "0", "0", "0"}), ""); // no area: not counted
  EXPECT_EQ(event("OnMouseMove", {"0", "0", "0", "", "Head"}), ""); // nor without reference 3
  EXPECT_EQ(event("OnMouseMove", {"0", "0", "0", "0", "Head"}), "stroke");
  EXPECT_EQ(counts(), "m0 k0 v2");
  tick();
  tick();
  EXPECT_EQ(counts(), "m0 k0 v2");
  tick();
  EXPECT_EQ(counts(), "m0 k0 v0");
}

TEST_F(EventsTest, PreChecks) {
  load_ghost(0);
  // The 10 was not sent: it is what the second surface already holds. A surface whose reference is
  // missing keeps its value, which is why the next line still shows 5.
  EXPECT_EQ(event("OnSurfaceChange", {"5"}), "5 10");
  EXPECT_EQ(event("OnSurfaceChange", {"", "12"}), "5 12");
  EXPECT_EQ(event("OnTeachStart"), "teach start");
  // The same event that was answered a line above gets no sentence while teaching is on.
  roku().teach_mode = 1;
  EXPECT_EQ(event("OnTeachStart"), "");
}

TEST_F(EventsTest, ReloadOnUpdateComplete) {
  load_ghost(0);
  // The row is added after the load, so it can answer only if the dictionary is read again before
  // the event is looked up.
  write_file(ghost.path + "ai.txt", DICTIONARY + "\\ev,OnUpdateComplete,reloaded\n");
  EXPECT_EQ(event("OnUpdateComplete"), "reloaded");
}

// The key: the event, then U+0001 and each reference that is not digits only.
TEST(EventKeyTest, NonNumericReferencesJoinTheKey) {
  struct Case {
    std::vector<std::u16string> refs;
    std::u16string condition;
    bool answers;
  };
  // Digits alone stay out of the key, so "10" cannot be matched by a condition. One other
  // character is enough to join: the sign in "-1" or the point in "1.5". Empty references are
  // passed over, and the last of the eight still counts.
  const std::vector<Case> cases = {
      {{u"0", u"", u"Head"}, u"OnTest & Head", true},
      {{u"10", u"Head"}, u"OnTest & 10", false},
      {{u"-1"}, u"OnTest & -1", true},
      {{u"1.5"}, u"OnTest & 1.5", true},
      {{u"", u"", u"", u"", u"", u"", u"", u"last"}, u"OnTest & last", true},
  };
  for (const Case &c : cases) {
    // A new object per case keeps references of the previous case out of the key.
    auto r = std::make_unique<ROKU>();
    r->ev_list = {RESIMP(c.condition, u"yes")};
    r->event = u"OnTest";
    for (size_t i = 0; i < c.refs.size(); ++i)
      r->req.references[i] = c.refs[i];
    handle_sentence_event(*r);
    EXPECT_EQ(r->reply.sentence, c.answers ? u"yes" : u"") << U8(c.condition);
    EXPECT_EQ(r->reply.status, c.answers ? u"200 OK" : u"204 No Content");
  }
}

TEST(DerivedEventTest, TheDerivedEventReplacesTheRequestsEvent) {
  auto r = std::make_unique<ROKU>();
  // With the check skipped, the tick would only record the uptime. Cleared, "2" against the
  // remembered "1" is a change.
  r->events.skip_uptime_check = false;
  r->events.last_uptime = u"1";
  r->ev_list = {RESIMP(u"OnRKPastTimeChange", u"[%ref0]")};
  r->event = u"OnSecondChange";
  r->req.references[0] = u"2";
  handle_sentence_event(*r);
  EXPECT_EQ(r->event, u"OnRKPastTimeChange");
  // The references survive the change of event, so %ref0 still gives the uptime that was sent.
  EXPECT_EQ(r->reply.sentence, u"[2]");
}

TEST(DerivedEventTest, ASolveEventClearsItsCountEvenUnanswered) {
  for (int flag : {1, 2}) {
    auto r = std::make_unique<ROKU>();
    r->mikire_count = r->kasanari_count = 3;
    r->event = u"OnSecondChange";
    r->req.references[1] = r->req.references[2] = u"0";
    if (flag == 2) r->mikire_count = 0;
    handle_sentence_event(*r);
    EXPECT_EQ(r->event, flag == 1 ? u"OnRKMikireSolve" : u"OnRKKasanariSolve");
    EXPECT_EQ(r->reply.status, u"204 No Content");
    EXPECT_EQ(flag == 1 ? r->mikire_count : r->kasanari_count, 0) << flag;
  }
}

// Works on its own object and calls the talk functions directly, without load or a request. The
// directory is needed where news progress is saved, and the fixed seed makes the draws repeat from
// run to run.
struct TalkTest : ::testing::Test {
  TempDir ghost;
  std::unique_ptr<ROKU> r = std::make_unique<ROKU>();
  void SetUp() override {
    r->ghost_dir = ghost.path;
    r->rnd.seed(21);
  }
};

TEST_F(TalkTest, GreetingsGoToTheOtherGhost) {
  r->hl_list = {RESIMP(u"Emily", u"hello Emily")};
  r->ai_random = {AAI(u"\\e", u"alone")};
  r->req.owner_ghost = u"Sakura";
  r->req.other_ghost = u"Emily";
  r->outgoing_references[1] = u"%ghostname";
  std::set<std::u16string> said;
  for (int i = 0; i < 300; ++i) {
    // The reply must be new for each draw, or the receiver and sender of an earlier greeting could
    // still be there when "alone" is drawn.
    r->reply = TALK_REPLY{};
    random_talk(*r);
    said.insert(r->reply.sentence);
    const bool greeting = r->reply.sentence == u"hello Emily";
    EXPECT_EQ(r->reply.to, greeting ? u"Emily" : u"");
    EXPECT_EQ(r->reply.sender, greeting ? u"Sakura" : u"");
    // The reference goes out with a greeting only, and expanded: "%ghostname" becomes "Emily".
    EXPECT_EQ(r->reply.references[1], greeting ? u"Emily" : u"");
  }
  EXPECT_EQ(said, (std::set<std::u16string>{u"hello Emily", u"alone"}));
  EXPECT_EQ(r->outgoing_references[1], u"%ghostname"); // the stored value stays unexpanded
}

TEST_F(TalkTest, NoOtherGhostNoGreeting) {
  r->hl_list = {RESIMP(u"nohit", u"hello anyone")};
  // With no news and no random words either, each of the draws has to end without content.
  for (int i = 0; i < 200; ++i) {
    r->reply = TALK_REPLY{};
    random_talk(*r);
    ASSERT_EQ(r->reply.status, u"204 No Content");
  }
}

TEST_F(TalkTest, NewsAreToldInOrderOnceAndSaved) {
  r->news = {NEWS(u"[a]", u"first news"), NEWS(u"[b]", u"second news")};
  r->speech_frequency = 4;
  std::vector<std::u16string> told;
  for (int i = 0; i < 400; ++i) {
    r->reply = TALK_REPLY{};
    random_talk(*r);
    if (!r->reply.sentence.empty()) told.push_back(r->reply.sentence);
  }
  EXPECT_EQ(told, (std::vector<std::u16string>{u"first news", u"second news"}));
  EXPECT_EQ(r->news_index, 2);
  EXPECT_EQ(read_file(ghost.path + "rkconf.txt"),
            "#charset: UTF-8\nspeech.frequency,4\r\nuser.name,\r\nnews.index,2\r\n");
  std::u16string out = u"stale";
  next_news(*r, out);
  EXPECT_EQ(out, u"");
  EXPECT_EQ(r->news_index, 2);
  r->news_index = -1; // as a hand-edited settings file may give: compared unsigned, past the end
  out = u"stale";
  next_news(*r, out);
  EXPECT_EQ(out, u"");
  EXPECT_EQ(r->news_index, -1);
}

// Each chance takes one number as it is tested, the greeting's only with another ghost; a
// lookup or an AI draw takes one only when it has candidates.
TEST_F(TalkTest, RandomTalkDrawsOneNumberPerChanceTested) {
  struct Case {
    const char *name;
    bool other_ghost, greeting, random_event, random_word;
    int draws, draws_when_greeting;
  };
  const std::vector<Case> cases = {
      {"nothing to say", false, false, false, false, 2, 0},
      {"another ghost, no greeting", true, false, false, false, 3, 0},
      {"a word", false, false, false, true, 3, 0},
      {"an event and a word", false, false, true, true, 3, 0},
      {"a greeting", true, true, false, false, 3, 2}, // a greeting skips the news chance
  };
  for (const Case &c : cases) {
    r->hl_list.clear();
    r->ev_list.clear();
    r->ai_random.clear();
    if (c.greeting) r->hl_list = {RESIMP(u"Emily", u"hello Emily")};
    if (c.random_event) r->ev_list = {RESIMP(u"OnRKRandomTalk", u"from events")};
    if (c.random_word) r->ai_random = {AAI(u"\\e", u"from words")};
    r->req.other_ghost = c.other_ghost ? u"Emily" : u"";
    bool greeted = false;
    for (uint32_t seed = 1; seed <= 60; ++seed) {
      r->rnd.seed(seed);
      RANDOM expected = r->rnd;
      r->reply = TALK_REPLY{};
      random_talk(*r);
      greeted |= !r->reply.to.empty();
      const int draws = r->reply.to.empty() ? c.draws : c.draws_when_greeting;
      for (int i = 0; i < draws; ++i)
        expected.uniform();
      ASSERT_EQ(r->rnd.uniform(), expected.uniform()) << c.name << ", seed " << seed;
    }
    EXPECT_EQ(greeted, c.greeting) << c.name;
  }
}

// A chance of 1 in k holds when its draw, times k, truncates to 1: greeting, news, then
// which of the event entries and the random-talk words is asked first.
TEST_F(TalkTest, EachSourceIsChosenByItsOwnDraw) {
  r->hl_list = {RESIMP(u"Emily", u"greeting")};
  r->news = {NEWS(u"[n]", u"news")};
  r->ev_list = {RESIMP(u"OnRKRandomTalk", u"event")};
  r->ai_random = {AAI(u"\\e", u"word")};
  r->req.other_ghost = u"Emily";
  std::set<std::u16string> said;
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    r->rnd.seed(seed);
    RANDOM draws = r->rnd;
    r->news_index = 0;
    r->reply = TALK_REPLY{};
    random_talk(*r);
    std::u16string expected;
    if (draws.index_below(10) == 1)
      expected = u"greeting";
    else if (draws.index_below(10) == 1)
      expected = u"news";
    else
      expected = draws.index_below(2) == 1 ? u"event" : u"word";
    ASSERT_EQ(r->reply.sentence, expected) << "seed " << seed;
    said.insert(expected);
  }
  EXPECT_EQ(said.size(), 4u);
}

TEST_F(TalkTest, BothRandomSourcesAreUsed) {
  r->ev_list = {RESIMP(u"OnRKRandomTalk", u"from events")};
  r->ai_random = {AAI(u"\\e", u"from words")};
  std::set<std::u16string> said;
  for (int i = 0; i < 200; ++i) {
    r->reply = TALK_REPLY{};
    random_talk(*r);
    said.insert(r->reply.sentence);
  }
  EXPECT_EQ(said, (std::set<std::u16string>{u"from events", u"from words"}));
}

TEST_F(TalkTest, DrawAiSentenceByKey) {
  r->ai = {AAI(u"\\ms", u"apple"), AAI(u"\\mc", u"cat"), AAI(u"\\d", u"dog")};
  r->ai_random = {AAI(u"\\e", u"idle")};
  struct Case {
    std::u16string key;
    std::set<std::u16string> possible;
  };
  // "\e" draws from ai_random and the other keys from ai. "%" and "\" are both accepted in front
  // of a type, and "?" stands for any letter after the m, so "\d" is not drawn. A key without
  // entries leaves the output untouched.
  const std::vector<Case> cases = {
      {u"\\e", {u"idle"}}, {u"%m?", {u"apple", u"cat"}}, {u"\\ms", {u"apple"}},
      {u"%d", {u"dog"}},   {u"%mz", {u"unchanged"}},
  };
  for (const Case &c : cases) {
    std::set<std::u16string> drawn;
    for (int i = 0; i < 100; ++i) {
      std::u16string out = u"unchanged";
      draw_ai_sentence(*r, out, c.key);
      drawn.insert(out);
    }
    EXPECT_EQ(drawn, c.possible) << U8(c.key);
  }
}

} // namespace
