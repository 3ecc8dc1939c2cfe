/*
 * Checks the counted allocator through the memory around its blocks and through the log it writes.
 * A block has its size in the four bytes before the address handed out and a 0xFF guard right
 * behind its data; freeing looks at the guard, logs a dump if it was overwritten, and lowers the
 * count in either case. The count is shared by the whole process, so each test frees what it
 * takes.
 */
#include "text/tracked.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/platform.h"
#include "test_support.h"
#include "text/log.h"

namespace {

// Logging on into SHIORI.log of a temporary host directory.
struct LoggedHost {
  // Must be declared before log_path, whose initial value is built from it.
  TempDir dir;
  std::string log_path = dir.path + "SHIORI.log";
  LoggedHost() {
    // The log file has to exist before the probe is reset, since logging is on when it lies beside
    // the host program.
    write_file(log_path, "");
    plat_seam().host_exe_path = dir.path + "host.exe";
    log_reset_probe();
  }
  // Clears the shared host path, so that later tests don't log into a directory that is gone.
  ~LoggedHost() {
    plat_seam().host_exe_path.clear();
    log_reset_probe();
  }
  std::string log() const { return read_file(log_path); }
};

} // namespace

TEST(Tracked, BlocksAreZeroedSizedGuardedAndCounted) {
  const int32_t before = tracked_outstanding();
  auto *p = static_cast<unsigned char *>(tracked_alloc("trim", 1, 5));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(tracked_outstanding(), before + 1);
  // The size is stored with its low byte first.
  const unsigned char expected_size[4] = {5, 0, 0, 0};
  EXPECT_EQ(std::memcmp(p - 4, expected_size, 4), 0);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(p[i], 0) << i;
  EXPECT_EQ(p[5], 0xFF);
  tracked_free("trim", 2, p);
  EXPECT_EQ(tracked_outstanding(), before);
  tracked_free("trim", 3, nullptr);
  EXPECT_EQ(tracked_outstanding(), before);
}

TEST(Tracked, EmptyBlockHasItsGuardAtTheAddress) {
  LoggedHost host;
  auto *p = static_cast<unsigned char *>(tracked_alloc("roku", 1, 0));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[0], 0xFF);
  tracked_free("roku", 2, p);
  EXPECT_EQ(host.log(), "");
}

TEST(Tracked, OverrunIsLoggedWithADumpAndStillReleased) {
  LoggedHost host;
  const int32_t before = tracked_outstanding();
  auto *p = static_cast<char *>(tracked_alloc("trim", 10, 3));
  ASSERT_NE(p, nullptr);
  // The fourth byte lands on the guard of a 3-byte block. The log names the place that freed the
  // block, not the one that allocated it, and the dump shows one byte more than the size, so the
  // damaged guard is visible.
  std::memcpy(p, "ABCD", 4);
  tracked_free("reqmsg", 42, p);
  EXPECT_EQ(tracked_outstanding(), before);
  EXPECT_EQ(host.log(), "Buffer over run! : reqmsg, 42\n"
                        "*** Dump ***Memory dump: size=3\n"
                        "HEX: 41 42 43 44 \n"
                        "ASC: ABCD\n\n");
}

TEST(Tracked, DumpShowsOnlyPrintableAsciiAndKatakanaAsThemselves) {
  LoggedHost host;
  // A block laid out by hand: four size bytes, six of data and one in the guard's place. The dump
  // takes the address of the size, not of the data.
  unsigned char block[4 + 6 + 1] = {6, 0, 0, 0, 0x1F, 0x20, 0x7E, 0x7F, 0xA1, 0xDF, 0xE0};
  tracked_dump("T", block, 6);
  EXPECT_EQ(host.log(), "*** T ***Memory dump: size=6\n"
                        "HEX: 1F 20 7E 7F A1 DF E0 \n"
                        "ASC: . ~.\xA1\xDF.\n\n");
}

TEST(Tracked, FailedAllocationIsLoggedAndNull) {
  LoggedHost host;
  const int32_t before = tracked_outstanding();
  // Lets one allocation through and fails the next; the third works again.
  tracked_fail_after(1);
  void *first = tracked_alloc("cpuinfo", 7, 8);
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(tracked_alloc("cpuinfo", 8, 8), nullptr);
  void *third = tracked_alloc("cpuinfo", 9, 8);
  EXPECT_NE(third, nullptr);
  tracked_free("cpuinfo", 10, first);
  tracked_free("cpuinfo", 11, third);
  EXPECT_EQ(tracked_outstanding(), before);
  EXPECT_EQ(host.log(), "Memory allocate error! : cpuinfo, 8\n");
}

TEST(Tracked, LeakIsReportedOnce) {
  LoggedHost host;
  tracked_leak_check();
  EXPECT_EQ(host.log(), "");
  void *blocks[3];
  for (void *&b : blocks)
    b = tracked_alloc("roku", 1, 4);
  tracked_free("roku", 2, blocks[0]);
  tracked_free("roku", 3, blocks[1]);
  tracked_leak_check();
  EXPECT_EQ(host.log(), "Memory leak!\n");
  // Frees the last block after the report, because other tests expect a count of exactly 0.
  tracked_free("roku", 4, blocks[2]);
}
