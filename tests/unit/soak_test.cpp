// A long run of a realistic request mix on the sample ghost: the recorded host session, then
// rounds of once-a-second ticks, mouse strokes and clicks, random talk, communication, words,
// strings, status, teaching, assignments and reloads. Every reply must be a real reply, the
// tracked blocks must come back, and the resident size must stay flat after the warm-up.
//
// The normal run sends 50,000 requests; the full soak sends a million:
//   ROKUSHO_SOAK_REQUESTS=1000000 BUILD/tests/soak_test
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "module/roku.h"
#include "platform/platform.h"
#include "exports.h"
#include "test_support.h"
#include "text/tracked.h"

#if defined(__SANITIZE_ADDRESS__)
#define SOAK_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOAK_UNDER_ASAN 1
#endif
#endif

namespace {

namespace fs = std::filesystem;

const std::string SAMPLE_GHOST = ROKUSHO_SOURCE_DIR "/examples/ghost/ghost/master/";
const std::string HOST_SESSION = ROKUSHO_SOURCE_DIR "/fuzz/fixtures/host-session.txt";

long requested_count() {
  const char *env = std::getenv("ROKUSHO_SOAK_REQUESTS");
  long n = env ? std::atol(env) : 0;
  return n > 0 ? n : 50000;
}

// Resident set size in bytes, from the kernel's per-process statistics.
long resident_bytes() {
  std::ifstream statm("/proc/self/statm");
  long pages_total = 0, pages_resident = 0;
  statm >> pages_total >> pages_resident;
  return pages_resident * 4096;
}

std::string sjis_request(std::initializer_list<std::string> lines) {
  std::string out;
  for (const std::string &line : lines)
    out += SJIS(line) + "\r\n";
  return out + "\r\n";
}

std::vector<std::string> session_requests() {
  std::string all = read_file(HOST_SESSION);
  std::vector<std::string> out;
  const std::string sep = "----\r\n";
  for (size_t pos = 0; pos < all.size();) {
    size_t end = all.find(sep, pos);
    if (end == std::string::npos) end = all.size();
    if (end > pos) out.push_back(all.substr(pos, end - pos));
    pos = end + sep.size();
  }
  return out;
}

struct Soak {
  TempDir ghost, host;
  long sent = 0;
  long ticks = 0;

  Soak() {
    for (const auto &entry : fs::directory_iterator(SAMPLE_GHOST))
      if (entry.is_regular_file())
        fs::copy_file(entry.path(), ghost.path + entry.path().filename().string());
    plat_seam().host_exe_path = host.path + "host"; // no log file beside it
    set_fake_time(1041562800);
  }
  ~Soak() { clear_fakes(); }

  int load_ghost() { return load_directory(ghost.path); }

  void send(const std::string &bytes) {
    int32_t before = tracked_outstanding();
    std::string out = request_bytes(bytes);
    ++sent;
    ASSERT_NE(out, "(null)") << "request " << sent << ":\n" << bytes;
    ASSERT_EQ(out.rfind("SHIORI/2.6 ", 0), 0u) << out;
    ASSERT_EQ(tracked_outstanding(), before) << "request " << sent << ":\n" << bytes;
  }

  void tick(int flag) {
    advance_fake_time(1);
    ++ticks;
    send(sjis_request({"GET Sentence SHIORI/2.2", "Charset: Shift_JIS", "Sender: SSP",
                       "Event: OnSecondChange", "Reference0: " + std::to_string(ticks / 3600),
                       "Reference1: " + std::to_string(flag), "Reference2: 0", "Reference3: 1"}));
  }

  // One round of what a host sends in about fifteen seconds with a user at it.
  void round(long r) {
    for (int i = 0; i < 10; ++i)
      tick(r % 37 == 0 && i < 3);
    for (int i = 0; i < 3; ++i)
      send(sjis_request({"GET Sentence SHIORI/2.2", "Sender: SSP", "Event: OnMouseMove",
                         "Reference0: 120", "Reference1: 80", "Reference2: 0", "Reference3: 0",
                         "Reference4: Head"}));
    send(sjis_request({"GET Sentence SHIORI/2.2", "Event: OnMouseDoubleClick", "Reference3: 0",
                       r % 2 ? "Reference4: Face" : "Reference4: Head"}));
    send(sjis_request({"GET Sentence SHIORI/2.2", "Event: OnChoiceSelect",
                       r % 3 ? "Reference0: chat" : "Reference0: news"}));
    send(sjis_request({"GET Sentence SHIORI/2.2", "Sender: SSP"}));
    send(sjis_request({"COMMUNICATE Sentence SHIORI/2.0", "Sender: エミリ",
                       "Age: " + std::to_string(r % 25),
                       r % 2 ? "Sentence: おはよう" : "Sentence: なにか"}));
    send(sjis_request({"GET Word SHIORI/2.0", "Type: \\ms"}));
    send(sjis_request({"GET Word SHIORI/2.0", "Sentence: りんごとねこ"}));
    send(sjis_request(
        {"GET String SHIORI/2.5", r % 2 ? "ID: sakura.recommendsites" : "ID: version"}));
    send(sjis_request({"GET Status SHIORI/2.0"}));
    send(sjis_request({"TEACH SHIORI/2.4", "Word: いちご" + std::to_string(r % 50),
                       r % 2 ? "Reference0: くだもの" : "Reference0: "}));
    send(sjis_request({"GET Sentence SHIORI/2.2", "Event: OnBoot"})); // assigns variables
    if (r % 100 == 0)
      send("NOTIFY OtherGhostName SHIORI/2.3\r\nGhostEx: " + SJIS("エミリ") +
           "\x01"
           "0\x01"
           "10\r\n\r\n");
    // Taught words pile up by design; a user who clears them and reloads keeps memory level.
    if (r % 400 == 399) {
      fs::remove(ghost.path + "ai.teach.txt");
      send(sjis_request({"GET Sentence SHIORI/2.2", "Event: OnUpdateComplete", "Reference0: ok"}));
    }
  }
};

TEST(Soak, RealisticMixKeepsMemoryAndBlocksLevel) {
  const long total = requested_count();
  Soak soak;
  ASSERT_EQ(soak.load_ghost(), 1);
  const int32_t start_blocks = tracked_outstanding();
  for (const std::string &r : session_requests()) {
    soak.send(r);
    if (::testing::Test::HasFatalFailure()) return;
  }
  long warm_resident = 0;
  for (long r = 0; soak.sent < total; ++r) {
    soak.round(r);
    if (::testing::Test::HasFatalFailure()) return;
    if (warm_resident == 0 && soak.sent >= total / 10) warm_resident = resident_bytes();
  }
  EXPECT_EQ(tracked_outstanding(), start_blocks);
#ifndef SOAK_UNDER_ASAN // the sanitizer's quarantine grows on purpose; its leak check stands in
  long end_resident = resident_bytes();
  ::testing::Test::RecordProperty("resident_after_warm_up", std::to_string(warm_resident));
  ::testing::Test::RecordProperty("resident_at_end", std::to_string(end_resident));
  ::testing::Test::RecordProperty("requests", std::to_string(soak.sent));
  EXPECT_LE(end_resident, warm_resident + std::max(warm_resident / 20, 512L * 1024))
      << "resident size grew from " << warm_resident << " to " << end_resident;
#endif
}

} // namespace
