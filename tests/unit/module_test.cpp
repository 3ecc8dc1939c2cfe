/*
 * Drives the engine as a host does, by loading a ghost directory, sending raw request bytes and
 * unloading, and checks the replies, the log and the state files. The engine behind roku() lives
 * as long as the process, so what one test leaves in it is there for the next unless a load or the
 * fixture replaces it. Errors are brought about through the platform seam's clock and tick and
 * through the tracked allocator, and TearDown puts these back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "module/roku.h"
#include "platform/platform.h"
#include "exports.h"
#include "test_support.h"
#include "text/charset.h"
#include "text/log.h"
#include "text/tracked.h"

namespace {

// A literal with the zero bytes it holds.
template <size_t N> std::string with_zero(const char (&text)[N]) {
  // N counts the literal's closing zero, so N - 1 drops that one and keeps the zeros inside.
  // Without the length the string would stop at the first of them.
  return std::string(text, N - 1);
}

// The process's engine through its exported functions, with the log on beside a fake host.
struct ModuleTest : ::testing::Test {
  TempDir host, ghost;

  void SetUp() override {
    // The log is written only where a log file is already present, so it has to exist before the
    // first entry makes the choice.
    write_file(host.path + "SHIORI.log", "");
    plat_seam().host_exe_path = host.path + "host";
    log_reset_probe();
  }
  void TearDown() override {
    clear_fakes();
    tracked_fail_after(-1);
    plat_seam().host_exe_path.clear();
  }

  int load_ghost() { return load_directory(ghost.path); }
  std::string log() { return read_file(host.path + "SHIORI.log"); }
};

const std::string VERSION_REPLY =
    "SHIORI/2.6 200 OK\r\nVersion: SHIORI/2.6\r\nCharset: Shift_JIS\r\n\r\n";

TEST_F(ModuleTest, LoadWithoutDictionariesStartsTheLog) {
  write_file(host.path + "SHIORI.log", "old content\n");
  EXPECT_EQ(load_ghost(), 1);
  EXPECT_EQ(roku().ghost_dir, ghost.path);
  std::string text = log();
  // Searching backwards from position 0 can match only at the start, so this checks that the
  // header comes first.
  EXPECT_EQ(text.rfind("ROKUSHO version 1,0,20,0\n", 0), 0u) << text;
  EXPECT_EQ(text.find("old content"), std::string::npos);
  EXPECT_NE(text.find("\n----------\nload: " + ghost.path + "\n"), std::string::npos) << text;
}

TEST_F(ModuleTest, LoadDoesNotSeedTheGeneratorAgain) {
  load_ghost();
  // This is a copy, so the two generators step separately. They agree over 20 draws only if the
  // second load, made under another time, left the engine's generator alone.
  RANDOM before = roku().rnd;
  set_fake_time(123456);
  load_ghost();
  for (int i = 0; i < 20; ++i)
    ASSERT_EQ(roku().rnd.uniform(), before.uniform()) << i;
}

TEST_F(ModuleTest, ReplyBlockHoldsExactlyTheReply) {
  load_ghost();
  long len = -7;
  std::string reply = request_bytes("GET Version SHIORI/2.0\r\n\r\n", &len);
  EXPECT_EQ(reply, VERSION_REPLY);
  EXPECT_EQ(len, static_cast<long>(VERSION_REPLY.size()));
}

TEST_F(ModuleTest, RequestEdges) {
  load_ghost();
  struct CASE {
    std::string bytes;
    std::string reply;
  };
  const std::string bad = "SHIORI/2.6 400 Bad Request\r\nCharset: Shift_JIS\r\n\r\n";
  // A request ends at its first zero byte. In the second case nothing is left, which is refused
  // like an empty request; in the third the version line is left and is answered even without the
  // closing blank line.
  const std::vector<CASE> cases = {
      {"", bad},
      {with_zero("\0GET Version SHIORI/2.0\r\n"), bad},
      // The zero byte hides the UTF-8 request for the reply character set.
      {with_zero("GET Version SHIORI/2.0\r\n\0Charset: UTF-8\r\n"), VERSION_REPLY},
  };
  for (const CASE &c : cases) {
    long len = 0;
    EXPECT_EQ(request_bytes(c.bytes, &len), c.reply);
    EXPECT_EQ(len, static_cast<long>(c.reply.size()));
  }
  // The blocks taken for these requests must all have been given back, those of the refused ones
  // included.
  EXPECT_EQ(tracked_outstanding(), 0);
}

uint32_t throwing_tick() { throw std::runtime_error("tick"); }

// The exception must not reach the caller of the exported function: it gets no reply, the log gets
// OOPS!, and the engine stays usable.
TEST_F(ModuleTest, ErrorInsideARequestIsCaughtAndTheNextIsServed) {
  load_ghost();
  plat_seam().tick = throwing_tick;
  const std::string version = "GET Version SHIORI/2.0\r\n\r\n";
  long len = 0;
  EXPECT_EQ(request_bytes(version, &len), "(null)");
  EXPECT_EQ(len, static_cast<long>(version.size())); // not written
  EXPECT_NE(log().find("\nOOPS!\n"), std::string::npos) << log();
  plat_seam().tick = nullptr;
  EXPECT_EQ(request_bytes("GET Version SHIORI/2.0\r\n\r\n"), VERSION_REPLY);
}

int64_t throwing_clock() { throw std::runtime_error("clock"); }

TEST_F(ModuleTest, ErrorInsideAHandlerIsCaughtAndTheNextIsServed) {
  write_file(ghost.path + "ai.txt", "\\re,hello,\\h\\s[0]Hi.\n");
  load_ghost();
  const std::string communicate = "COMMUNICATE Sentence SHIORI/2.2\r\nSentence: hello\r\n\r\n";
  plat_seam().now = throwing_clock; // the expansion reads the local time
  EXPECT_EQ(request_bytes(communicate), "(null)");
  EXPECT_NE(log().find("\nOOPS!\n"), std::string::npos) << log();
  plat_seam().now = nullptr;
  // The same request now gets its reply, so the error left nothing behind that blocks a later one.
  // The closing \e is not in the dictionary line; the engine adds it.
  EXPECT_EQ(request_bytes(communicate),
            "SHIORI/2.6 200 OK\r\nSentence: \\h\\s[0]Hi.\\e\r\nCharset: Shift_JIS\r\n\r\n");
}

TEST_F(ModuleTest, ErrorInsideALoadIsCaughtAndTheStepsDoneStay) {
  plat_seam().tick = throwing_tick; // the dictionary loader times its files
  // The directory is set and the load logged before the dictionaries are read, so both survive the
  // failure although the result is 0.
  EXPECT_EQ(load_ghost(), 0);
  EXPECT_EQ(roku().ghost_dir, ghost.path);
  EXPECT_NE(log().find("\nload: " + ghost.path + "\n"), std::string::npos) << log();
  EXPECT_NE(log().find("\nOOPS!\n"), std::string::npos) << log();
  plat_seam().tick = nullptr;
  EXPECT_EQ(load_ghost(), 1);
}

// A declaration outlives its file, but not the load: the next one starts afresh.
TEST_F(ModuleTest, EachLoadStartsInTheSystemCodePage) {
  write_file(ghost.path + "ice1.lst", "#charset: EUC-KR\n");
  load_ghost();
  ASSERT_EQ(active_charset(), "EUC-KR");
  // An empty directory declares no character set, so the one active afterwards can come only from
  // the load itself.
  TempDir empty;
  EXPECT_EQ(load_directory(empty.path), 1);
  EXPECT_EQ(active_charset(), ".ocp");
}

TEST_F(ModuleTest, NoCopyBufferNoReply) {
  load_ghost();
  // Zero makes the next tracked allocation fail, and -1 lifts that again.
  tracked_fail_after(0);
  long len = 99;
  EXPECT_EQ(request_bytes("GET Version SHIORI/2.0\r\n\r\n", &len), "(null)");
  tracked_fail_after(-1);
  EXPECT_EQ(request_bytes("GET Version SHIORI/2.0\r\n\r\n"), VERSION_REPLY);

  tracked_fail_after(0);
  EXPECT_EQ(load_ghost(), 0);
}

TEST_F(ModuleTest, UnloadReportsOutstandingBlocks) {
  load_ghost();
  EXPECT_EQ(unload(), 1);
  EXPECT_EQ(log().find("Memory leak!"), std::string::npos);
  EXPECT_NE(log().find("\nunload\n"), std::string::npos);

  // A block still held at unload is reported in the log, yet the result stays 1. The test frees it
  // afterwards, or the count of outstanding blocks would be off for later tests.
  void *kept = tracked_alloc("roku", __LINE__, 8);
  EXPECT_EQ(unload(), 1);
  EXPECT_NE(log().find("Memory leak!\n"), std::string::npos) << log();
  tracked_free("roku", __LINE__, kept);
}

// ---- the state files: written once when a request ends, each write flushed ----

std::string repeated(const std::string &text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i)
    out += text;
  return out;
}

// OnAssign adds to v ten times within one request, so a single replacement shows that the
// assignments are gathered before writing. OnFail sets a first and then needs the clock for b,
// which places an error between two assignments.
const std::string STATE_GHOST =
    "\\ev,OnAssign," + repeated("\\set[v=v+1]", 10) + "ten\n"
    "\\ev,OnBoth," + repeated("\\set[w=w+1]", 10) + "\\rk_st[5]both\n"
    "\\ev,OnScratch,\\set[_t=1]scratch\n"
    "\\ev,OnRecall,v=%get[v] w=%get[w]\n"
    "\\ev,OnFail,\\set[a=1]\\set[b=%hour]failed\n"
    "\\ev,OnUpdateComplete,\\set[u=1]updated\n";

std::string event_request(const std::string &event) {
  return "GET Sentence SHIORI/2.2\r\nEvent: " + event + "\r\n\r\n";
}

const std::string VARIABLES_HEADER = "#charset: UTF-8\n";

// The process's engine with the state ghost, and no variables left by another test.
struct StateFiles : ModuleTest {
  void SetUp() override {
    ModuleTest::SetUp();
    // Values from an earlier test would otherwise be written into this ghost's file. After this, v
    // and w start at 0 from the file read by the load below.
    roku().values = VALUES{};
    write_file(ghost.path + "ai.txt", STATE_GHOST);
    write_file(ghost.path + "rkvar.txt", VARIABLES_HEADER + "v,0\r\nw,0\r\n");
    ASSERT_EQ(load_ghost(), 1);
  }
  // The replacements (flushes, renames) that sending bytes made.
  PLAT_FILE_COUNTS replacements(const std::string &bytes) {
    // This has to be a copy: the counters go on in place, and a reference would make both
    // differences zero.
    PLAT_FILE_COUNTS before = plat_seam().file_counts;
    request_bytes(bytes);
    const PLAT_FILE_COUNTS &after = plat_seam().file_counts;
    return PLAT_FILE_COUNTS{after.flushes - before.flushes, after.renames - before.renames};
  }
  std::string variables() { return read_file(ghost.path + "rkvar.txt"); }
};

struct STATE_CASE {
  std::string request;
  uint32_t replaced; // files flushed and renamed, one of each per file
  std::string variables_after;
};

TEST_F(StateFiles, EachRequestReplacesAChangedFileOnce) {
  const std::string ten = VARIABLES_HEADER + "v,10\r\nw,0\r\n";
  const std::string both = VARIABLES_HEADER + "v,10\r\nw,10\r\n";
  // The cases share one engine and run in order: v reaches 10 in the first and stays there, w
  // follows in OnBoth, and u is added in the last. Moving a case changes what the later ones must
  // find.
  const std::vector<STATE_CASE> cases = {
      {event_request("OnAssign"), 1, ten},
      {event_request("OnRecall"), 0, ten},
      {"GET Version SHIORI/2.0\r\n\r\n", 0, ten},
      {"GET Status SHIORI/2.0\r\n\r\n", 0, ten},
      {event_request("OnBoth"), 2, both}, // the settings file once, as it changes
      {event_request("OnScratch"), 1, both},         // an assignment, though not to the file
      {"TEST SHIORI/2.0\r\n\r\n", 0, both},          // a reload writes nothing new
      {event_request("OnUpdateComplete"), 1, VARIABLES_HEADER + "v,10\r\nw,10\r\nu,1\r\n"},
  };
  for (const STATE_CASE &c : cases) {
    PLAT_FILE_COUNTS made = replacements(c.request);
    EXPECT_EQ(made.flushes, c.replaced) << c.request;
    EXPECT_EQ(made.renames, c.replaced) << c.request;
    EXPECT_EQ(variables(), c.variables_after) << c.request;
  }
  EXPECT_NE(request_bytes(event_request("OnRecall")).find("v=10 w=10"), std::string::npos);
  EXPECT_FALSE(file_exists(ghost.path + "rkvar.txt.tmp"));
}

int64_t clock_that_fails_after_a_is_set() {
  // The clock works until a exists, so the error can strike only after the first assignment is
  // done.
  if (find_variable(roku().values, u"a")) throw std::runtime_error("clock");
  return 0;
}

TEST_F(StateFiles, ARequestCutShortByAnErrorStillWritesItsAssignments) {
  plat_seam().now = clock_that_fails_after_a_is_set; // %hour in b's value fails
  PLAT_FILE_COUNTS made = replacements(event_request("OnFail"));
  plat_seam().now = nullptr;
  EXPECT_NE(log().find("\nOOPS!\n"), std::string::npos) << log();
  EXPECT_EQ(made.renames, 1u);
  EXPECT_EQ(made.flushes, 1u);
  // The file gains a but not b, whose value was never finished.
  EXPECT_EQ(variables(), VARIABLES_HEADER + "v,0\r\nw,0\r\na,1\r\n");
}

TEST_F(StateFiles, AnUnwritableFileKeepsTheValuesInMemory) {
  std::filesystem::remove(ghost.path + "rkvar.txt");
  // A file cannot be renamed over a directory, so the write fails at its last step.
  std::filesystem::create_directory(ghost.path + "rkvar.txt");
  PLAT_FILE_COUNTS made = replacements(event_request("OnAssign"));
  EXPECT_EQ(made.flushes, 1u); // the temporary, tried once for the ten assignments
  EXPECT_EQ(made.renames, 0u);
  // The failed write costs no value: v is still 10 in the engine.
  EXPECT_NE(request_bytes(event_request("OnRecall")).find("v=10 w=0"), std::string::npos);
  EXPECT_FALSE(file_exists(ghost.path + "rkvar.txt.tmp"));
}

} // namespace
