/*
 * Writes log entries beside a fake host program and compares the bytes that reach the disk. Host
 * puts the log files in place, points the platform seam at its directory and makes the log forget
 * which file it had chosen; a test then logs and reads the file back. Seam, chosen file and active
 * conversion outlive a test, so a Host must be alive while entries are written.
 */
#include "text/log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <vector>

#include "platform/platform.h"
#include "test_support.h"
#include "text/charset.h"

namespace {

// A host program in a temporary directory, holding the given log files, with a fixed clock
// in a fixed zone.
struct Host {
  TempDir dir;
  explicit Host(const std::vector<std::string> &present) {
    for (const std::string &name : present)
      write_file(dir.path + name, "");
    plat_seam().host_exe_path = dir.path + "host.exe";
    // The log keeps the choice it made at its first entry, so it must be forgotten here, or
    // entries would follow an earlier test's choice.
    log_reset_probe();
    setenv("TZ", "UTC0", 1);
    tzset();
    set_fake_time(1700000000); // Tue, 14 Nov 2023 22:13:20 UTC
    set_fake_tick(1000);
    select_charset(".ocp");
  }
  ~Host() {
    clear_fakes();
    plat_seam().host_exe_path.clear();
    log_reset_probe();
  }
  std::string read(const std::string &name) const { return read_file(dir.path + name); }
  bool exists(const std::string &name) const { return file_exists(dir.path + name); }
};

const std::string header = "ROKUSHO version 1,0,20,0\n"
                           "Tue, 14 Nov 2023 22:13:20 UTC\n"
                           "----------\n";

} // namespace

TEST(Log, NewLogLabelEmptiesTheFileAndWritesTheHeader) {
  Host host({"SHIORI.log"});
  write_file(host.dir.path + "SHIORI.log", "old content\n");
  log_line(u"----------");
  EXPECT_EQ(host.read("SHIORI.log"), header);
  log_line(u"----------");
  EXPECT_EQ(host.read("SHIORI.log"), header);
}

TEST(Log, EntryFormats) {
  struct Case {
    std::u16string label, text;
    int32_t number;
    std::string line;
    std::string active = ".ocp"; // the conversion the caller has active, kept by the entry
  };
  // Label and text are joined as they stand, and a comma and the number follow for 0 and 42 but
  // not for -1 or -5. A character that Shift_JIS lacks becomes 81 A1, a black square, even while
  // EUC-KR is active.
  const std::vector<Case> cases = {
      {u"load: ", u"ghost", -1, "load: ghost\n"},
      {u"label", u"", 0, "label, 0\n"},
      {u"label", u"text", 42, "labeltext, 42\n"},
      {u"", u"", -1, "\n"},
      {u"[request]\n", u"GET\r\nX", -5, "[request]\nGET\r\nX\n"},
      {u"\u3042", u"\u00E9", -1, "\x82\xA0\x81\xA1\n"},
      {u"\u3042", u"\uD55C", -1, "\x82\xA0\x81\xA1\n", "EUC-KR"},
  };
  for (const Case &c : cases) {
    Host host({"SHIORI.log"});
    select_charset(c.active);
    log_line(c.label, c.text, c.number);
    EXPECT_EQ(host.read("SHIORI.log"), c.line) << c.line;
    EXPECT_EQ(active_charset(), c.active);
  }
}

TEST(Log, ProbeChoosesTheFile) {
  struct Case {
    std::vector<std::string> present;
    std::string written, absent;
    std::string directory = ""; // a directory of this name, which Windows cannot open
  };
  // SHIORI.log wins when both are there and takes Shift_JIS; SHIORI_U.log takes UTF-8. A directory
  // named SHIORI.log is passed over.
  const std::vector<Case> cases = {
      {{"SHIORI_U.log"}, "SHIORI_U.log", "SHIORI.log"},
      {{"SHIORI.log", "SHIORI_U.log"}, "SHIORI.log", ""},
      {{"SHIORI_U.log"}, "SHIORI_U.log", "", "SHIORI.log"},
  };
  for (const Case &c : cases) {
    Host host(c.present);
    if (!c.directory.empty()) std::filesystem::create_directory(host.dir.path + c.directory);
    log_line(u"\u3042");
    EXPECT_EQ(host.read(c.written), c.written == "SHIORI.log" ? "\x82\xA0\n" : "\xE3\x81\x82\n");
    if (!c.absent.empty()) {
      EXPECT_FALSE(host.exists(c.absent));
    }
  }
}

TEST(Log, NothingIsCreatedWithoutALogFile) {
  Host host({});
  EXPECT_FALSE(log_enabled());
  log_line(u"----------");
  log_line_bytes("load: ", "x", 1);
  log_elapsed(0);
  EXPECT_EQ(log_open(u"x"), nullptr);
  EXPECT_FALSE(host.exists("SHIORI.log"));
  EXPECT_FALSE(host.exists("SHIORI_U.log"));
}

// The first entry finds no file and that answer stays, so a file made afterwards remains empty.
TEST(Log, ProbeRunsOncePerProcess) {
  Host host({});
  log_line(u"x");
  write_file(host.dir.path + "SHIORI.log", "");
  log_line(u"y");
  EXPECT_EQ(host.read("SHIORI.log"), "");
}

TEST(Log, DeletedFileIsCreatedAgain) {
  Host host({"SHIORI.log"});
  log_line(u"a");
  std::remove((host.dir.path + "SHIORI.log").c_str());
  log_line(u"b");
  EXPECT_EQ(host.read("SHIORI.log"), "b\n");
}

TEST(Log, BytesEntriesAreReadInTheSystemCodePageAndTheConversionIsKept) {
  Host host({"SHIORI_U.log"});
  select_charset("EUC-KR");
  log_line_bytes("load: ", SJIS("\u3042"), 3);
  EXPECT_EQ(active_charset(), "EUC-KR");
  EXPECT_EQ(host.read("SHIORI_U.log"), "load: \xE3\x81\x82, 3\n");
}

TEST(Log, ElapsedMilliseconds) {
  Host host({"SHIORI.log"});
  set_fake_tick(1015);
  EXPECT_EQ(log_elapsed(1000), 1015u);
  set_fake_tick(4);
  // From 0xFFFFFFFE to 4 is 6 in unsigned 32-bit arithmetic. The call logs the difference but
  // returns the tick it read.
  EXPECT_EQ(log_elapsed(0xFFFFFFFEu), 4u); // across the wrap of the tick
  EXPECT_EQ(host.read("SHIORI.log"), "> [15ms]\n> [6ms]\n");
}
