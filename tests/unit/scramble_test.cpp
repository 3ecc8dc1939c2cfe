/*
 * Checks the line scrambler from both sides: what the encoder writes must come back through the
 * whole-file decoder and through the record reader, which works on an open file. Plain text is cut
 * after each LF, each line becomes one record of two characters a byte, and "@" closes it.
 * Decoding depends on an offset kept in SCRAMBLE_STATE that carries over from record to record, so
 * a file is read in order with one state per pass.
 */
#include "text/scramble.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/platform.h"
#include "test_support.h"
#include "text/tracked.h"

namespace {

std::string all_bytes() {
  std::string s;
  // The counter is an int because a char can't reach 256 and the loop would not end. The result
  // holds a zero byte and an LF, so to the encoder it is two lines.
  for (int c = 0; c < 256; ++c)
    s += static_cast<char>(c);
  return s;
}

std::string encoded(const std::string &plain) {
  std::string scrambled, error;
  EXPECT_TRUE(scramble_encode_file(plain, scrambled, error)) << error;
  return scrambled;
}

// Every record of a scrambled file as the engine's reader gives it, until the end code.
std::vector<std::string> read_records(const std::string &scrambled) {
  TempDir dir;
  write_file(dir.path + "ai.dtx", scrambled);
  TEXT_FILE *f = plat_text_open(dir.path + "ai.dtx");
  // EXPECT, as ASSERT can't be used in a function that returns a value; the null check below
  // leaves early instead.
  EXPECT_NE(f, nullptr);
  std::vector<std::string> records;
  if (!f) return records;
  static char out[10000];
  SCRAMBLE_STATE state;
  // Both 1 (end of file) and -1 (no buffer) stop the loop, so a failed allocation shows up as
  // missing records. Each push copies up to the first zero byte, which shortens a record that
  // decodes to one.
  while (read_scrambled_record(state, out, f) == 0)
    records.push_back(out);
  plat_text_close(f);
  return records;
}

} // namespace

TEST(Scramble, FormatIsFixed) {
  // Stored files depend on the constants: this pins them.
  EXPECT_EQ(encoded("A\n"), "Lj2{@");
  EXPECT_EQ(scramble_decode_file("Lj2{@"), "A\n");
}

TEST(Scramble, FilesRoundTripExactly) {
  // The two long lines sit at the limit of 4999 bytes, the first one counting its LF. The explicit
  // length of 4 keeps the zero byte from ending the literal, and that entry also sends a plain "@"
  // through, which must not be taken for a record end.
  const std::vector<std::string> plains = {
      "",
      "a",
      "a\n",
      "a\r\nb\r\n",
      "\n\n\n",
      "last line without end\nx",
      all_bytes(),
      all_bytes() + all_bytes() + "tail",
      std::string(4998, 'x') + "\n" + std::string(4999, 'y'),
      std::string("\0\x1A@\r", 4) + "\n\x1A",
  };
  for (const std::string &plain : plains) {
    const std::string scrambled = encoded(plain);
    EXPECT_EQ(scramble_decode_file(scrambled), plain) << plain.substr(0, 40);
  }
}

TEST(Scramble, EncoderWritesOnlyPrintableCharactersAndRecordEnds) {
  const std::string scrambled = encoded(all_bytes() + "\n" + all_bytes());
  // Bytes 0 to 10 take characters 0 to 21, so the first "@" is at 22; 246 bytes then fill 23 to
  // 514 and put the next at 515. The last line has no LF but still gets its "@", at 1029.
  std::vector<size_t> record_ends;
  for (size_t i = 0; i < scrambled.size(); ++i) {
    const char c = scrambled[i];
    ASSERT_TRUE(c >= 0x20 && c <= 0x7E) << i;
    if (c == '@') record_ends.push_back(i);
  }
  // the two LF bytes make four lines of 11, 246, 11 and 245 bytes, two characters a byte
  EXPECT_EQ(record_ends, (std::vector<size_t>{22, 515, 538, 1029}));
  EXPECT_EQ(scrambled.size(), 1030u);
}

// A line may have 4999 bytes with its LF, which makes 9998 characters; 5000 bytes would need
// 10000, more than the 9999 the reader takes in one run. So 4999 "x" plus LF is refused, as are
// 5000 without one.
TEST(Scramble, LineTooLongForOneRecordIsRefusedWithItsNumber) {
  std::string scrambled = "old", error;
  EXPECT_FALSE(scramble_encode_file("ok\n" + std::string(4999, 'x') + "\nok\n", scrambled, error));
  EXPECT_NE(error.find("line 2"), std::string::npos) << error;
  // A refusal empties the output, so neither the old text nor the encoded first line is left in
  // it.
  EXPECT_EQ(scrambled, "");
  EXPECT_FALSE(scramble_encode_file(std::string(5000, 'x'), scrambled, error));
  EXPECT_NE(error.find("line 1"), std::string::npos) << error;
}

TEST(Scramble, ReaderGivesTheLinesWithTheirEnds) {
  const std::string plain = "#charset: UTF-8\r\n\\ev,OnBoot\n\nlast";
  const std::vector<std::string> lines = {"#charset: UTF-8\r\n", "\\ev,OnBoot\n", "\n", "last"};
  const std::string scrambled = encoded(plain);
  EXPECT_EQ(read_records(scrambled), lines);
  // without the last "@" the final run is still a record
  EXPECT_EQ(read_records(scrambled.substr(0, scrambled.size() - 1)), lines);
}

TEST(Scramble, ReadingTheFileAgainFromTheStartGivesTheSameLines) {
  TempDir dir;
  write_file(dir.path + "ai.dtx", encoded("one\ntwo\nthree\n"));
  char out[10000];
  for (int round = 0; round < 2; ++round) {
    TEXT_FILE *f = plat_text_open(dir.path + "ai.dtx");
    ASSERT_NE(f, nullptr);
    std::vector<std::string> lines;
    SCRAMBLE_STATE state; // each reader of a file starts the offset afresh
    while (read_scrambled_record(state, out, f) == 0)
      lines.push_back(out);
    plat_text_close(f);
    EXPECT_EQ(lines, (std::vector<std::string>{"one\n", "two\n", "three\n"})) << round;
  }
}

TEST(Scramble, EmptyRecordIsAnEmptyLineAndKeepsTheOffset) {
  const std::string two = encoded("a\nb\n");
  // Just behind the first "@", so the extra one inserted there closes a record of no characters.
  const size_t split = two.find('@') + 1;
  const std::string with_empty = two.substr(0, split) + "@" + two.substr(split);
  EXPECT_EQ(read_records(with_empty), (std::vector<std::string>{"a\n", "", "b\n"}));
  EXPECT_EQ(scramble_decode_file(with_empty), "a\nb\n");
}

TEST(Scramble, LongRunIsCutAfter9999Characters) {
  std::string raw;
  // The letters A to Z leave out "@", so nothing but the length can end the run.
  for (int i = 0; i < 9999 + 4; ++i)
    raw += static_cast<char>('A' + i % 26);
  SCRAMBLE_STATE state;
  // One state decodes both parts, because the offset must run on across the cut. The odd 9999
  // characters give 4999 pairs and a single one, hence 5000 bytes.
  scramble_reset(state);
  const std::string first = scramble_decode_record(state, raw.substr(0, 9999));
  const std::string second = scramble_decode_record(state, raw.substr(9999));
  ASSERT_EQ(first.size(), 5000u);
  ASSERT_EQ(second.size(), 2u);
  // the records are compared as zero-terminated lines, as the reader hands them over
  const std::vector<std::string> expected = {first.c_str(), second.c_str()};
  EXPECT_EQ(read_records(raw + "@"), expected);
  EXPECT_EQ(read_records(raw), expected);
}

TEST(Scramble, EndOfFileRightAfterARecordEnd) {
  TempDir dir;
  write_file(dir.path + "ai.dtx", encoded("x\n"));
  TEXT_FILE *f = plat_text_open(dir.path + "ai.dtx");
  ASSERT_NE(f, nullptr);
  char out[10000];
  SCRAMBLE_STATE state;
  EXPECT_EQ(read_scrambled_record(state, out, f), 0);
  EXPECT_EQ(read_scrambled_record(state, out, f), 1);
  // Asking again after the end repeats the 1, so a caller may call once too often.
  EXPECT_EQ(read_scrambled_record(state, out, f), 1);
  plat_text_close(f);
  EXPECT_EQ(tracked_outstanding(), 0);
}

TEST(Scramble, NoRecordBuffer) {
  TempDir dir;
  write_file(dir.path + "ai.dtx", encoded("x\n"));
  TEXT_FILE *f = plat_text_open(dir.path + "ai.dtx");
  ASSERT_NE(f, nullptr);
  char out[10000];
  // Makes the very next tracked allocation fail and the ones after it succeed. The second read
  // then returns the whole line, which shows that the failed one used up no input either.
  tracked_fail_after(0);
  SCRAMBLE_STATE state;
  EXPECT_EQ(read_scrambled_record(state, out, f), -1);
  EXPECT_EQ(read_scrambled_record(state, out, f), 0); // the offset did not move
  EXPECT_STREQ(out, "x\n");
  plat_text_close(f);
}
