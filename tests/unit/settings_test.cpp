// The settings file: reading entries exactly, writing its exact bytes.
#include <gtest/gtest.h>

#include <memory>

#include "module/roku.h"
#include "test_support.h"
#include "variables/settings.h"

namespace {

struct SettingsTest : ::testing::Test {
  TempDir dir;
  std::unique_ptr<ROKU> r = std::make_unique<ROKU>();
  // The directory path already ends in a separator, so the name is simply appended.
  std::string path() const { return dir.path + "rkconf.txt"; }
  void SetUp() override { r->ghost_dir = dir.path; }
};

// Without a file the frequency falls back to 1, while name and index keep what the caller passed
// in, so a caller must give those two a value first.
TEST_F(SettingsTest, MissingFileSetsOnlyTheFrequency) {
  int16_t frequency = 7;
  std::u16string name = u"kept";
  int32_t index = 3;
  load_settings(r->ghost_dir, frequency, name, index);
  EXPECT_EQ(frequency, 1);
  EXPECT_EQ(name, u"kept");
  EXPECT_EQ(index, 3);
}

TEST_F(SettingsTest, ReadsEntriesByTheirExactKey) {
  struct Case {
    std::string file;
    int16_t frequency;
    std::u16string name;
    int32_t index;
  };
  // Keys must match to the letter: a leading space or a capital makes the entry unknown and leaves
  // the frequency at 1. Values are trimmed, and a name runs on past further commas. A value that
  // is no number gives 0, not the default, 40000 becomes 40000 - 65536 = -25536, and of two equal
  // keys the later one wins.
  const std::vector<Case> cases = {
      {" speech.frequency,5\r\n", 1, u"", 0},
      {"Speech.Frequency,5\r\n", 1, u"", 0},
      {"speech.frequency, 5 \r\n", 5, u"", 0},
      {"speech.frequency,40000\r\n", -25536, u"", 0}, // low 16 bits, signed
      {"speech.frequency,many\r\n", 0, u"", 0},
      {"user.name,  Taro  \r\n", 1, u"Taro", 0},
      {"user.name,Taro, Jiro\r\n", 1, u"Taro, Jiro", 0},
      {"#charset: UTF-8\nuser.name,\xE3\x81\x82\r\n", 1, u"\u3042", 0},
      {"\xEF\xBB\xBFspeech.frequency,5\r\n", 5, u"", 0}, // a byte-order mark is skipped
      {"\xEF\xBB\xBF#charset: UTF-8\nuser.name,\xE3\x81\x82\r\n", 1, u"\u3042", 0},
      {"news.index,1\r\nnews.index,2\r\n", 1, u"", 2},
      {"no comma here\r\nnews.index,4", 1, u"", 4}, // a last line without a line end counts
      {"speech.frequency,3\r\nuser.name,Hana\r\nnews.index,9\r\n", 3, u"Hana", 9},
  };
  for (const Case &c : cases) {
    write_file(path(), c.file);
    // Starts at 0 so that an expected 1 must come from the load itself.
    int16_t frequency = 0;
    std::u16string name;
    int32_t index = 0;
    load_settings(r->ghost_dir, frequency, name, index);
    EXPECT_EQ(frequency, c.frequency) << c.file;
    EXPECT_EQ(name, c.name) << c.file;
    EXPECT_EQ(index, c.index) << c.file;
  }
}

// The charset line ends in a bare LF, the entries in CR LF, and the name is stored as UTF-8.
TEST_F(SettingsTest, WritesExactBytes) {
  save_settings(r->ghost_dir, 3, u"\u3042", 12);
  EXPECT_EQ(read_file(path()), "#charset: UTF-8\n"
                               "speech.frequency,3\r\n"
                               "user.name,\xE3\x81\x82\r\n"
                               "news.index,12\r\n");
}

// The range is 0 to 999 with both ends included. A value outside it becomes 1 and is not moved to
// the nearer end, so 1000 does not turn into 999.
TEST_F(SettingsTest, FrequencyOutsideTheRangeIsWrittenAsOne) {
  struct Case {
    int16_t given;
    std::string written;
  };
  for (const Case &c : std::vector<Case>{{1000, "1"}, {-3, "1"}, {0, "0"}, {999, "999"}}) {
    save_settings(r->ghost_dir, c.given, u"", 0);
    EXPECT_EQ(read_file(path()), "#charset: UTF-8\nspeech.frequency," + c.written +
                                     "\r\nuser.name,\r\nnews.index,0\r\n")
        << c.given;
  }
}

TEST_F(SettingsTest, SavingReplacesALongerFileWholeAndReadsBack) {
  // If the save left the old tail in place, its news.index,77 would come last and win over the -4
  // on reading back.
  write_file(path(), std::string(5000, 'z') + "\r\nnews.index,77\r\n");
  save_settings(r->ghost_dir, 5, u"Taro", -4);
  int16_t frequency = 0;
  std::u16string name;
  int32_t index = 0;
  load_settings(r->ghost_dir, frequency, name, index);
  EXPECT_EQ(frequency, 5);
  EXPECT_EQ(name, u"Taro");
  EXPECT_EQ(index, -4);
  EXPECT_EQ(read_file(path()).find('z'), std::string::npos);
}

TEST_F(SettingsTest, UnwritableDirectoryKeepsTheOldValuesOnReload) {
  // The save creates no directory, so the load meets the same case as a missing file: the 5 just
  // saved is lost and the frequency returns to 1.
  r->ghost_dir = dir.path + "missing/";
  save_settings(r->ghost_dir, 5, u"Taro", 2);
  int16_t frequency = 5;
  std::u16string name = u"before";
  int32_t index = 1;
  load_settings(r->ghost_dir, frequency, name, index);
  EXPECT_EQ(frequency, 1);
  EXPECT_EQ(name, u"before");
  EXPECT_EQ(index, 1);
}

} // namespace
