#include <gtest/gtest.h>

#include <ctime>
#include <memory>

#include "dictionary/loader.h"
#include "module/roku.h"
#include "platform/platform.h"
#include "protocol/dispatch.h"
#include "test_support.h"
#include "text/log.h"
#include "talk/load.h"

namespace {

// The charset header comes last in these replies, directly before the blank line that ends them.
const std::string TAIL_SJIS = "Charset: Shift_JIS\r\n\r\n";

// The lines of a request, each ended by CR LF.
std::string crlf_lines(const std::vector<std::string> &lines) {
  // An empty list gives empty bytes, which the first row of the reply table uses as a request. The
  // blank line that closes a request is not added here.
  std::string bytes;
  for (const std::string &l : lines)
    bytes += l + "\r\n";
  return bytes;
}

// An engine over a small ghost, with the trace log switched on beside a fake host program.
struct DispatchTest : ::testing::Test {
  // Declared ahead of the engine, so the engine is destroyed before the folder its ghost_dir
  // names.
  TempDir host, ghost;
  std::unique_ptr<ROKU> r = std::make_unique<ROKU>();

  void SetUp() override {
    // The log file and the host path are in place before the probe is reset and before any request
    // is sent.
    write_file(host.path + "SHIORI.log", "");
    plat_seam().host_exe_path = host.path + "host";
    log_reset_probe();
    // With the clock held at one value, the elapsed time in a trace is exactly 0ms and can be
    // compared as text.
    set_fake_tick(5000);
    write_file(ghost.path + "ai.txt", "\\re,hello,\\h\\s[0]Hi there.\n"
                                      "\\ev,OnTestEvent,\\h\\s[0]Event answered.\n");
    r->ghost_dir = ghost.path;
    load_dictionaries(*r);
    // Emptied again after loading, so that a trace comparison starts from a blank log whatever
    // loading wrote.
    write_file(host.path + "SHIORI.log", "");
  }
  void TearDown() override {
    clear_fakes();
    // The platform seam is shared by the whole program, so a path left here would reach the tests
    // that run next.
    plat_seam().host_exe_path.clear();
  }

  // Passes the bytes on exactly as given, for requests that lack the closing blank line; send adds
  // that line.
  std::string dispatch_bytes(const std::string &bytes) {
    std::string reply;
    dispatch(*r, bytes, reply);
    return reply;
  }
  std::string send(const std::vector<std::string> &lines) {
    return dispatch_bytes(crlf_lines(lines) + "\r\n");
  }
  std::string log() { return read_file(host.path + "SHIORI.log"); }
};

TEST_F(DispatchTest, Rows) {
  struct CASE {
    std::vector<std::string> lines;
    std::string reply;
  };
  const std::string bad = "SHIORI/2.6 400 Bad Request\r\n" + TAIL_SJIS;
  const std::string ok = "SHIORI/2.6 200 OK\r\n" + TAIL_SJIS;
  const std::string none = "SHIORI/2.6 204 No Content\r\n" + TAIL_SJIS;
  // The reply names SHIORI/2.6 whatever version the request gives, and \e is appended to sentences
  // whose dictionary line lacks it. Methods are matched with their case, so "get sentence" is a
  // bad request. GET Word depends on its headers: an unknown Type is answered 200 with no word, a
  // Sentence that yields nothing gives 204, and neither header gives 400.
  const std::vector<CASE> cases = {
      {{}, bad},
      {{"", "  "}, bad},
      {{"GET Sentence SHIORI/2.2", "Event: OnTestEvent"},
       "SHIORI/2.6 200 OK\r\nSentence: \\h\\s[0]Event answered.\\e\r\n" + TAIL_SJIS},
      {{"GET Sentence SHIORI/2.2", "Event: OnUnknownEvent"}, none},
      {{"GET Sentence SHIORI/2.2", "Word: w"}, none},
      {{"GET Sentence SHIORI/2.2", "Sentence: hello"},
       "SHIORI/2.6 200 OK\r\nSentence: \\h\\s[0]Hi there.\\e\r\n" + TAIL_SJIS},
      {{"COMMUNICATE Sentence SHIORI/2.2", "Sentence: hello"},
       "SHIORI/2.6 200 OK\r\nSentence: \\h\\s[0]Hi there.\\e\r\n" + TAIL_SJIS},
      // Nothing to say at random in this ghost.
      {{"GET Sentence SHIORI/2.2"}, none},
      {{"NOTIFY OtherGhostName SHIORI/2.0"}, ok},
      {{"NOTIFY OwnerGhostName SHIORI/2.0", "Ghost: Me"}, ok},
      {{"NOTIFY SHIORI/2.0"}, ok},
      {{"NOTIFY Something SHIORI/2.0"}, bad},
      {{"TEST SHIORI/2.0"}, none},
      {{"GET Word SHIORI/2.0", "Type: \\nothing"}, ok},
      {{"GET Word SHIORI/2.0", "Sentence: no words here"}, none},
      {{"GET Word SHIORI/2.0"}, bad},
      {{"GET Version SHIORI/2.0"}, "SHIORI/2.6 200 OK\r\nVersion: SHIORI/2.6\r\n" + TAIL_SJIS},
      {{"GET Locale SHIORI/2.0"}, ok},
      {{"GET String SHIORI/2.0", "ID: nothing.here"}, none},
      {{"TEACH SHIORI/2.4"}, bad},
      {{"get sentence SHIORI/2.2"}, bad},
      {{"GET Something SHIORI/2.0"}, bad},
  };
  for (const CASE &c : cases) {
    const std::string bytes = crlf_lines(c.lines);
    EXPECT_EQ(dispatch_bytes(bytes), c.reply) << bytes;
  }
}

TEST_F(DispatchTest, ConversationOpenAtEveryRequest) {
  // Cleared first, so the 1 can come from nothing but the request, and a version query is enough
  // although it is no talk.
  r->conversation_open = 0;
  send({"GET Version SHIORI/2.0"});
  EXPECT_EQ(r->conversation_open, 1);
}

// The host's time is its request's: the next request without one reads the local clock.
TEST_F(DispatchTest, HostTimeHoldsForItsRequestOnly) {
  write_file(ghost.path + "ai.txt", "\\ev,OnClock,%year/%month/%day %hour:%minute:%second %week\n");
  load_dictionaries(*r);
  set_fake_time(1700000000);
  std::tm local{};
  ASSERT_TRUE(plat_localtime(1700000000, local));
  const char *weekdays[] = {"sun", "mon", "tue", "wed", "thu", "fri", "sat"};
  const std::string local_time =
      std::to_string(local.tm_year + 1900) + "/" + std::to_string(local.tm_mon + 1) + "/" +
      std::to_string(local.tm_mday) + " " + std::to_string(local.tm_hour) + ":" +
      std::to_string(local.tm_min) + ":" + std::to_string(local.tm_sec) + " " +
      weekdays[local.tm_wday];
  auto clock = [](const std::string &reply) {
    const size_t from = reply.find("Sentence: ") + 10;
    return reply.substr(from, reply.find("\\e\r\n") - from);
  };
  const std::vector<std::string> event = {"GET Sentence SHIORI/2.2", "Event: OnClock"};
  std::vector<std::string> with_host_time = event;
  with_host_time.push_back("X-RK-Time: 2001,2,3,4,5,6,Sat");
  EXPECT_EQ(clock(send(event)), local_time);
  EXPECT_EQ(clock(send(with_host_time)), "2001/2/3 4:5:6 Sat");
  EXPECT_EQ(clock(send(event)), local_time);
}

TEST_F(DispatchTest, TraceOfAnAnsweredRequest) {
  std::string reply = send({"GET Version SHIORI/2.0", "Event: OnBoot"});
  // The request appears with its own CR LF endings and then a plain line feed, followed by the
  // event, the time and the reply. Using the returned reply in the expected text ties the trace to
  // the bytes actually sent back.
  EXPECT_EQ(log(), "[request]\nGET Version SHIORI/2.0\r\nEvent: OnBoot\r\n\r\n\n"
                   "*Event: OnBoot\n\n> [0ms]\n[return]\n" +
                       reply + "\n");
}

TEST_F(DispatchTest, TraceOnlyWhenTheRulesSayIt) {
  struct CASE {
    std::vector<std::string> lines;
    bool traced;
  };
  // A 204 reply leaves no trace, nor do the ghost name notifications and the status query. A 400
  // is traced. The two OnTestEvent rows differ only in Reference0, where the value "test" silences
  // the trace.
  const std::vector<CASE> cases = {
      {{"GET Version SHIORI/2.0"}, true},
      {{"GET Sentence SHIORI/2.2", "Sentence: hello"}, true},
      {{"GET Word SHIORI/2.0"}, true}, // 400, not quiet
      {{"BOGUS SHIORI/2.0"}, true},    // 400
      {{"TEACH SHIORI/2.4"}, true},    // 400
      {{"NOTIFY OwnerGhostName SHIORI/2.0", "Ghost: Me"}, false},
      {{"NOTIFY OtherGhostName SHIORI/2.0"}, false},
      {{"GET Status SHIORI/2.0"}, false},
      {{"GET String SHIORI/2.0", "ID: nothing.here"}, false}, // 204
      {{"GET Sentence SHIORI/2.2", "Word: w"}, false},        // 204
      {{"GET Sentence SHIORI/2.2", "Event: OnTestEvent", "Reference0: test"}, false},
      {{"GET Sentence SHIORI/2.2", "Event: OnTestEvent", "Reference0: other"}, true},
  };
  for (const CASE &c : cases) {
    // Emptied for each row, otherwise the trace of an earlier row would make a quiet request look
    // traced.
    write_file(host.path + "SHIORI.log", "");
    const std::string bytes = crlf_lines(c.lines);
    dispatch_bytes(bytes);
    EXPECT_EQ(!log().empty(), c.traced) << bytes;
    if (c.traced) {
      // Searching backwards from position 0 can match only at the very start, so this is a prefix
      // test: the trace must open with the untouched request.
      EXPECT_EQ(log().rfind("[request]\n" + bytes + "\n", 0), 0u) << log();
    }
  }
}

// The event shown is the one the handler left: here a jump has rewritten it.
TEST_F(DispatchTest, TraceShowsTheEventAfterTheHandler) {
  // The second dictionary file is written after the fixture has loaded the ghost, so the
  // dictionaries are loaded again, and the log is emptied once more before the request.
  write_file(ghost.path + "ai2.txt", "\\ev,OnJumpFrom,\\h\\s[0]Jumping.\\rk_jp[x]\n");
  load_dictionaries(*r);
  write_file(host.path + "SHIORI.log", "");
  send({"GET Sentence SHIORI/2.2", "Event: OnJumpFrom"});
  EXPECT_EQ(r->rpl.status, u"200 OK");
  EXPECT_NE(log().find("\n*Event: OnRKJumpEntry\n\n"), std::string::npos) << log();
}

// Random talk is no talk request of its own: answered or not, the counter stays.
TEST_F(DispatchTest, RandomTalkLeavesTalkSecondsAlone) {
  write_file(ghost.path + "ai2.txt", "\\e,\\h\\s[0]Random words.\n");
  load_dictionaries(*r);
  r->talk_seconds = 25;
  send({"GET Sentence SHIORI/2.2"});
  EXPECT_EQ(r->rpl.status, u"200 OK");
  // The 200 checked above matters: without an answer the counter would stay at 25 anyway and the
  // test would prove nothing.
  EXPECT_EQ(r->talk_seconds, 25);
}

TEST_F(DispatchTest, TalkSecondsAfterTalk) {
  struct CASE {
    int16_t before;
    std::vector<std::string> lines;
    int16_t after;
  };
  // The changed rows fit taking ten off and stopping at zero: 25 becomes 15, while 10 and 7 both
  // become 0. A refused TEACH still counts as talk, but an ordinary sentence request answered 204
  // does not lower the counter.
  const std::vector<CASE> cases = {
      {7, {"COMMUNICATE Sentence SHIORI/2.2", "Sentence: hello"}, 0},
      {25, {"COMMUNICATE Sentence SHIORI/2.2", "Sentence: hello"}, 15},
      {10, {"GET Sentence SHIORI/2.2", "Sentence: hello"}, 0},
      {25, {"GET Sentence SHIORI/2.2", "Event: OnTestEvent"}, 15},
      {25, {"TEACH SHIORI/2.4"}, 15}, // talk, even when refused
      // Answered 204: untouched.
      {25, {"GET Sentence SHIORI/2.2", "Word: w"}, 25},
      {25, {"GET Sentence SHIORI/2.2", "Event: OnUnknownEvent"}, 25},
      // Quiet test talk and requests that are no talk.
      {25, {"GET Sentence SHIORI/2.2", "Event: OnTestEvent", "Reference0: test"}, 25},
      {25, {"GET Version SHIORI/2.0"}, 25},
      {25, {"GET Word SHIORI/2.0"}, 25},
  };
  for (const CASE &c : cases) {
    // Set anew for each row, since the engine is shared and the previous row may have lowered the
    // counter.
    r->talk_seconds = c.before;
    const std::string bytes = crlf_lines(c.lines);
    dispatch_bytes(bytes);
    EXPECT_EQ(r->talk_seconds, c.after) << bytes;
  }
}

TEST_F(DispatchTest, ReplyCharsetPersists) {
  struct STEP {
    std::vector<std::string> lines;
    std::string charset_line;
  };
  // The steps form a chain, each starting from the charset the one before left. A sentence request
  // neither adopts its own Charset header nor resets the current one. GET Version adopts the
  // header and, without one, keeps UTF-8, whereas GET Locale without one goes back to Shift_JIS.
  // In the last step the lower-case "utf-8" is not recognised and the reply falls back to
  // Shift_JIS.
  const std::vector<STEP> steps = {
      {{"GET Sentence SHIORI/2.2", "Charset: UTF-8", "Sentence: hello"}, "Charset: Shift_JIS"},
      {{"GET Version SHIORI/2.0", "Charset: UTF-8"}, "Charset: UTF-8"},
      {{"GET Sentence SHIORI/2.2", "Sentence: hello"}, "Charset: UTF-8"},
      {{"GET Version SHIORI/2.0"}, "Charset: UTF-8"},
      {{"GET Locale SHIORI/2.0"}, "Charset: Shift_JIS"},
      {{"GET Locale SHIORI/2.0", "Charset: UTF-8"}, "Charset: UTF-8"},
      {{"GET Version SHIORI/2.0", "Charset: utf-8"}, "Charset: Shift_JIS"},
  };
  for (const STEP &s : steps) {
    const std::string bytes = crlf_lines(s.lines);
    // The blank line is part of the searched text, so the charset must also be the last header.
    EXPECT_NE(dispatch_bytes(bytes).find("\r\n" + s.charset_line + "\r\n\r\n"), std::string::npos)
        << bytes;
  }
}

TEST_F(DispatchTest, TestTalkReloadsAndGreetsTheOtherGhost) {
  send({"NOTIFY OwnerGhostName SHIORI/2.0", "Ghost: Me"});
  send({"NOTIFY OtherGhostName SHIORI/2.0", "GhostEx: Other\x01"
                                            "0\x01"
                                            "10"});
  EXPECT_EQ(send({"TEST SHIORI/2.0"}), "SHIORI/2.6 204 No Content\r\n" + TAIL_SJIS);
  write_file(ghost.path + "ai2.txt", "\\hl,Other,\\h\\s[0]Hello Other.\n");
  EXPECT_EQ(send({"TEST SHIORI/2.0"}), "SHIORI/2.6 200 OK\r\nSender: Me\r\nTo: Other\r\nAge: 0\r\n"
                                       "Sentence: \\h\\s[0]Hello Other.\\e\r\n" +
                                           TAIL_SJIS);
  // The greeting is finished before the reply to the other ghost takes the references it set.
  write_file(ghost.path + "ai2.txt", "\\hl,Other,\\rk_rf[one,two]\\h\\s[0]Hello Other.\n");
  EXPECT_EQ(send({"TEST SHIORI/2.0"}), "SHIORI/2.6 200 OK\r\nSender: Me\r\nTo: Other\r\nAge: 0\r\n"
                                       "Sentence: \\h\\s[0]Hello Other.\\e\r\n"
                                       "Reference0: one\r\nReference1: two\r\n" +
                                           TAIL_SJIS);
}

TEST_F(DispatchTest, TestTalkWithoutOtherGhostTalksAtRandom) {
  // This file is not loaded by hand either. As no OtherGhostName was sent, the reply carries a
  // random sentence without Sender, To or Age.
  write_file(ghost.path + "ai2.txt", "\\e,\\h\\s[0]Random words.\n");
  EXPECT_EQ(send({"TEST SHIORI/2.0"}),
            "SHIORI/2.6 200 OK\r\nSentence: \\h\\s[0]Random words.\\e\r\n" + TAIL_SJIS);
}

} // namespace
