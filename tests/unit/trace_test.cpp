// The trace the author's tool attaches: it records what the engine did and changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "dictionary/condition.h"
#include "dictionary/dictionary.h"
#include "dictionary/records.h"
#include "module/roku.h"
#include "platform/platform.h"
#include "protocol/dispatch.h"
#include "talk/events.h"
#include "talk/expand.h"
#include "talk/load.h"
#include "talk/trace.h"
#include "test_support.h"
#include "text/charset.h"
#include "text/log.h"

namespace {

// Conditions of every kind (words, references, variables, a slot on the left), slots from
// words and chains, commands that jump, teach, set the frequency and read the news,
// assignments, fallbacks, random talk and both ICE lists.
const char *const DICTIONARY_TEXT =
    "#charset: UTF-8\n"
    "\\ev,OnBoot & %get[boots]=？,\\set[boots=1]\\h\\s[0]First. %ms and %ms2.\\u\\s[10]hello\n"
    "\\ev,OnBoot & %get[boots]<>？,\\set[boots=boots+1]\\h\\s[0]Boot %get[boots].\n"
    "\\ev,OnTouch & Head,\\h\\s[1]Head! %[fruit,red]\\rk_jp[more]\n"
    "\\ev,OnTouch & %ref0 = 7 & Face,\\h seven\n"
    "\\ev,OnTouch,\\h plain %mf and %mc\n"
    "\\ev,OnRKJumpEntry & %jpentry=more,\\u\\s[10]more %ma hello\n"
    "\\ev,OnDraw & %ms = apple,\\h drew apple\n"
    "\\ev,OnDraw,\\h drew another\n"
    "\\ev,OnRate,\\rk_st[5]\\h rate \\rk_nw\n"
    "\\ev,OnRKMikireHappen & %mikire=1,\\h where? %ms\n"
    "\\ev,nohit,\\h fallback %ref0\n"
    "\\ev,OnRKRandomTalk,\\h random %ma hello\n"
    "\\re,hello,\\h Hello %username.\\set[said=2*3]\n"
    "\\re,nohit,\\h What?\n"
    "\\tc,nohit,\\rk_tc[ms]\\h learned %word\n"
    "\\ms,apple,pear,plum\n"
    "\\mf,banana\n"
    "\\[fruit,red],cherry,strawberry\n"
    "\\ch,\\mf,lemon,\\mc,yellow\n"
    "\\ch,\\ma,cat,meow\n"
    "\\e,\\h %ms and %ms2. %mf is %mc. hello\n"
    "\\e,\\u %ma hello\n"
    "\\nw,[news] one,\\h news one\n"
    "\\id,sakura.recommendsites,Site http://example.com/\n";

std::string request_text(const std::string &line, const std::vector<std::string> &headers) {
  std::string text = line + "\r\nCharset: UTF-8\r\nSender: test\r\n";
  for (const std::string &h : headers)
    text += h + "\r\n";
  return text + "\r\n";
}

std::string event(const std::string &name, const std::vector<std::string> &refs = {}) {
  std::vector<std::string> headers{"SecurityLevel: local", "Event: " + name};
  for (size_t i = 0; i < refs.size(); ++i)
    headers.push_back("Reference" + std::to_string(i) + ": " + refs[i]);
  return request_text("GET Sentence SHIORI/2.2", headers);
}

std::vector<std::string> session_requests() {
  std::vector<std::string> requests = {
      request_text("GET Version SHIORI/2.6", {}),
      event("OnBoot"),
      event("OnBoot"),
      event("OnTouch", {"0", "0", "0", "0", "Head"}),
      event("OnTouch", {"7", "0", "0", "0", "Face"}),
      event("OnTouch"),
      event("OnDraw"),
      event("OnDraw"),
      event("OnUnknown", {"%ms"}), // a reference that draws as the fallback reads it
      request_text("GET Sentence SHIORI/2.2", {"Sentence: hello"}),
      request_text("GET Sentence SHIORI/2.2", {"Sentence: what"}),
      request_text("TEACH SHIORI/2.4", {"Word: kiwi"}),
      request_text("GET Word SHIORI/2.0", {"Type: \\e"}),
      request_text("GET Word SHIORI/2.0", {"Type: \\ms"}),
      request_text("GET Word SHIORI/2.0", {"Sentence: a plum and a cat"}),
      request_text("GET String SHIORI/2.5", {"ID: nothing"}),
      request_text("GET String SHIORI/2.5", {"ID: sakura.recommendsites"}),
      event("OnRate"),
      event("OnSecondChange", {"0", "1", "0", "1", "0"}),
  };
  for (int i = 0; i < 12; ++i) // random talk at the frequency of 5
    requests.push_back(event("OnSecondChange", {"0", "0", "0", "1", "0"}));
  return requests;
}

// A ghost written afresh, an engine that loads it as the module does, and the log beside a
// fake host; with a trace attached before or after the load, or none.
struct RUN {
  std::string replies, log, files; // the replies with the draw that follows each
  std::set<TRACE_KIND> kinds;
  bool entries_placed = false; // every traced entry names its file and line
};

enum ATTACH { NO_TRACE, BEFORE_LOAD, AFTER_LOAD };

// The same directories for every run, so that the logs name the same paths.
RUN run_session(ATTACH attach, const TempDir &ghost, const TempDir &host) {
  for (const std::string &name : plat_find_files(ghost.path, "", ""))
    std::remove((ghost.path + name).c_str());
  write_file(ghost.path + "ai.txt", DICTIONARY_TEXT);
  write_file(ghost.path + "ice0.lst", "apple,APPLE\n");
  write_file(ghost.path + "ice1.lst", "hello,HELLO\n");
  write_file(host.path + "SHIORI_U.log", "");
  plat_seam().host_exe_path = host.path + "host.exe";
  log_reset_probe();
  auto engine = std::make_unique<ROKU>();
  ROKU &r = *engine;
  TRACE trace;
  if (attach == BEFORE_LOAD) trace_attach(r, &trace);
  r.ghost_dir = ghost.path;
  log_line(u"----------");
  select_charset(".ocp");
  load_ghost(r);
  if (attach == AFTER_LOAD) trace_attach(r, &trace);
  r.rnd.seed(7);
  RUN out;
  out.entries_placed = attach != NO_TRACE;
  for (const std::string &request : session_requests()) {
    std::string reply;
    dispatch(r, request, reply);
    out.replies += reply;
    // The draw the next one would get, read from a copy: an extra draw may be made up for by
    // a later one that retries fewer times.
    RANDOM next = r.rnd;
    out.replies += "then " + std::to_string(next.uniform()) + "\n";
    for (const TRACE_STEP &step : trace.steps) {
      out.kinds.insert(step.kind);
      if (step.kind == TRACE_ENTRY || step.kind == TRACE_CHOICE || step.kind == TRACE_WORD)
        out.entries_placed = out.entries_placed && step.file == "ai.txt" && step.line > 1;
    }
  }
  out.log = read_file(host.path + "SHIORI_U.log");
  std::vector<std::string> names = plat_find_files(ghost.path, "", "");
  std::sort(names.begin(), names.end());
  for (const std::string &name : names)
    out.files += name + ":\n" + read_file(ghost.path + name);
  plat_seam().host_exe_path.clear();
  return out;
}

TEST(Trace, ChangesNoReplyLogFileOrDraw) {
  set_fake_time(1766050220); // the 20th second of a minute: random talk may come
  set_fake_tick(1000);
  TempDir ghost, host;
  const RUN plain = run_session(NO_TRACE, ghost, host);
  for (ATTACH attach : {BEFORE_LOAD, AFTER_LOAD}) {
    const RUN traced = run_session(attach, ghost, host);
    EXPECT_EQ(traced.replies, plain.replies) << attach;
    EXPECT_EQ(traced.log, plain.log) << attach;
    EXPECT_EQ(traced.files, plain.files) << attach;
    // The session reaches every hook, and a trace attached before the load knows where each
    // entry was written; one attached after it does not.
    for (TRACE_KIND kind : {TRACE_TALK_DUE, TRACE_TICK_EVENT, TRACE_NEWS, TRACE_LOOKUP, TRACE_ENTRY,
                            TRACE_CHOICE, TRACE_NOTHING, TRACE_DRAW, TRACE_SLOT, TRACE_PICK,
                            TRACE_COMMAND, TRACE_ASSIGN, TRACE_WORD, TRACE_ICE})
      EXPECT_TRUE(traced.kinds.count(kind)) << attach << " kind " << kind;
    EXPECT_EQ(traced.entries_placed, attach == BEFORE_LOAD);
  }
  for (const char *seen : {"First. ", "APPLE", "Head! ", "more", "HELLO", "learned kiwi",
                           "news one", "where?", "http://example.com/"})
    EXPECT_NE(plain.replies.find(seen), std::string::npos) << seen;
  EXPECT_NE(plain.files.find("ai.teach.txt"), std::string::npos);
  EXPECT_NE(plain.files.find("said,6"), std::string::npos);
  clear_fakes();
}

struct PLACED_CASE {
  const char *sentence;
  std::vector<int> lines; // of the candidates, by their rank in list order
};

// The same text under several keys on several lines, as words and as chain halves: a pick or
// a draw names the line of the entry it took, not another line of the same text; with the
// shortcuts and without.
void expect_lines_of_entries_drawn(bool shortcuts) {
  TempDir ghost;
  write_file(ghost.path + "ai.txt", "\\ms[fruit],apple\n"               // 1
                                    "\\ms,apple\n"                      // 2
                                    "\\mz,apple\n"                      // 3
                                    "\\ch,\\mk,apple,\\mx,x,q\n"        // 4
                                    "\\ch,\\mk[sky],apple,\\mx,y,q\n"); // 5
  auto engine = std::make_unique<ROKU>();
  ROKU &r = *engine;
  set_shortcuts(r, shortcuts);
  TRACE trace;
  trace_attach(r, &trace);
  r.ghost_dir = ghost.path;
  load_dictionaries(r);
  // The main list is sorted by keys; chains keep the order of the file.
  const std::vector<PLACED_CASE> cases = {
      {"%mz", {3}},
      {"%ms", {2, 1}},
      {"%m?", {4, 5, 2, 1, 4, 5, 3}},
      {"q %mk", {4, 5}},
  };
  for (const PLACED_CASE &c : cases) {
    std::set<int> named;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
      r.rnd.seed(seed);
      trace.steps.clear();
      std::u16string sentence = W(c.sentence);
      expand_sentence(r, sentence);
      for (const TRACE_STEP &step : trace.steps) {
        if (step.kind != TRACE_PICK) continue;
        ASSERT_GE(step.index, 0) << c.sentence;
        ASSERT_LT(static_cast<size_t>(step.index), c.lines.size()) << c.sentence;
        EXPECT_EQ(step.file, "ai.txt") << c.sentence;
        EXPECT_EQ(step.line, c.lines[static_cast<size_t>(step.index)])
            << c.sentence << ", candidate " << step.index << ", shortcuts " << shortcuts;
        named.insert(step.line);
      }
    }
    EXPECT_EQ(named.size(), std::set<int>(c.lines.begin(), c.lines.end()).size()) << c.sentence;
  }
  // A word drawn for "GET Word" by its class.
  std::set<int> named;
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    r.rnd.seed(seed);
    trace.steps.clear();
    std::u16string word;
    draw_ai_sentence(r, word, u"\\ms");
    ASSERT_EQ(trace.steps.size(), 1u);
    const TRACE_STEP &step = trace.steps[0];
    ASSERT_EQ(step.kind, TRACE_DRAW);
    EXPECT_EQ(step.line, step.index == 0 ? 2 : 1) << step.index << ", shortcuts " << shortcuts;
    named.insert(step.line);
  }
  EXPECT_EQ(named.size(), 2u);
  trace_attach(r, nullptr);
}

TEST(Trace, NamesTheLineOfTheEntryDrawn) {
  for (bool shortcuts : {true, false})
    expect_lines_of_entries_drawn(shortcuts);
}

TEST(Trace, ConditionsAreWrittenAsAuthorsWriteThem) {
  struct CASE {
    const char16_t *condition, *written;
  };
  const CASE cases[] = {
      {u"OnBoot", u"OnBoot"},           {u"OnBoot & %hour>=18", u"OnBoot & %hour >= 18"},
      {u"a & b & c", u"a & b & c"},     {u"a | b & c", u"(a | b) & c"},
      {u"a & (b | c)", u"a & (b | c)"}, {u"(a & b) | (c & d)", u"(a & b) | (c & d)"},
      {u"%REF0 = Tag", u"%ref0 = tag"},
  };
  for (const CASE &c : cases) {
    ARRAYSTR tokens;
    compile_condition(c.condition, tokens);
    EXPECT_EQ(U8(condition_text(tokens)), U8(c.written)) << U8(c.condition);
  }
}

} // namespace
