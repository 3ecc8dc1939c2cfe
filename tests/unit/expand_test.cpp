// Sentence expansion: "%" variables, references, random numbers, slots, the bounds.
#include <gtest/gtest.h>

#include <ctime>
#include <memory>

#include "module/roku.h"
#include "platform/platform.h"
#include "talk/expand.h"
#include "test_support.h"
#include "text/log.h"
#include "text/tracked.h"
#include "text/trim.h"
#include "variables/values.h"
#include "talk/evaluate.h"

namespace {

// Runs the sentence expander on a fresh engine for each test and compares the text it leaves
// behind. A test writes request fields, references or word lists straight into the engine, then
// passes sentences through the expand helper, singly or as a table of rows. Rows of one table
// share that engine, so values set before it hold for every row. The fake clock and the host
// program path live outside the engine, which is why TearDown resets them.
struct ExpandTest : ::testing::Test {
  std::unique_ptr<ROKU> r = std::make_unique<ROKU>();
  void TearDown() override {
    clear_fakes();
    plat_seam().host_exe_path.clear();
  }
  // Works on its own copy, so a row's sentence is still unchanged when a failure message prints
  // it.
  std::u16string expand(std::u16string s) {
    expand_sentence(*r, s);
    return s;
  }
};

struct Case {
  std::u16string sentence, expected;
};

// EXPECT rather than ASSERT lets the remaining rows run after a mismatch.
void expect_all(ExpandTest &t, const std::vector<Case> &cases) {
  for (const Case &c : cases)
    EXPECT_EQ(U8(t.expand(c.sentence)), U8(c.expected)) << U8(c.sentence);
}

TEST_F(ExpandTest, VariableRowsWithTheHostClock) {
  set_fake_time(1700000000); // the host clock must win over this one
  r->req.x_time = u"2001,2,3,4,5,6,sat";
  r->user_name = u"Taro";
  r->req.sender = u"SSP";
  r->req.other_ghost = u"Emily";
  r->req.other_surface0 = u"3";
  r->req.other_surface1 = u"11";
  r->req.word = u"apple";
  r->current_surface0 = 5;
  r->current_surface1 = -1;
  r->jump_entry = u"target";
  r->cpu.os_version = u"5.1";
  r->cpu.os_name = u"WindowsXP";
  r->cpu.mmx = u"Ready";
  r->cpu.mmx_ext = u"NotReady";
  r->cpu.sse = u"S1";
  r->cpu.sse2 = u"S2";
  r->cpu.now3d = u"T";
  r->cpu.now3d_ext = u"T+";
  r->cpu.phys_total = u"2048";
  r->cpu.virt_avail = u"1024";
  r->cpu.cpu_count = u"4";
  // Unknown names, forms without their digit and %ref8, one past the last reference, stay as
  // written. The longer name must win where one begins another: %cpummx+ gives NotReady, not Ready
  // followed by a plus. In %%hour the first sign begins nothing and stays, and the rest becomes 4.
  expect_all(
      *this,
      {
          {u"%year/%month/%day %hour:%minute:%second %week", u"2001/2/3 4:5:6 sat"},
          {u"%username|%keroname|%sender", u"Taro|%keroname|SSP"},
          {u"%surf0,%surf1,%jpentry", u"5,-1,target"},
          {u"%ghostname %ghost_surf0 %ghost_surf1", u"Emily 3 11"},
          {u"%ver %word", u"ROKUSHO/1.0.20 apple"},
          {u"%winver %wintyp %winphyt %winvira %cpunum", u"5.1 WindowsXP 2048 1024 4"},
          {u"%cpummx+ %cpummx %cpusmd2 %cpusmd %cputdn+ %cputdn", u"NotReady Ready S2 S1 T+ T"},
          {u"%s %se %cpumm %ref8 %refx %ref %rand %randx %zz %",
           u"%s %se %cpumm %ref8 %refx %ref %rand %randx %zz %"},
          {u"", u""},
          {u"plain text", u"plain text"},
          {u"%%hour", u"%4"},
      });
}

TEST_F(ExpandTest, EachMachineVariableShowsItsOwnField) {
  struct Row {
    std::u16string variable;
    // A pointer to member lets one table both fill the field and name the variable that must show
    // it.
    std::u16string CPUINFO::*field;
  };
  const std::vector<Row> rows = {
      {u"%winver", &CPUINFO::os_version},   {u"%winbld", &CPUINFO::os_build},
      {u"%wintyp", &CPUINFO::os_name},      {u"%winmem", &CPUINFO::mem_load},
      {u"%winphyt", &CPUINFO::phys_total},  {u"%winphya", &CPUINFO::phys_avail},
      {u"%winpagt", &CPUINFO::page_total},  {u"%winpaga", &CPUINFO::page_avail},
      {u"%winvirt", &CPUINFO::virt_total},  {u"%winvira", &CPUINFO::virt_avail},
      {u"%cputyp", &CPUINFO::cpu_name},     {u"%cpunum", &CPUINFO::cpu_count},
      {u"%cpumak", &CPUINFO::cpu_vendor},   {u"%cpupty", &CPUINFO::cpu_type},
      {u"%cpufam", &CPUINFO::cpu_family},   {u"%cpumdl", &CPUINFO::cpu_model},
      {u"%cpustp", &CPUINFO::cpu_stepping}, {u"%cpummx+", &CPUINFO::mmx_ext},
      {u"%cpummx", &CPUINFO::mmx},          {u"%cpusmd2", &CPUINFO::sse2},
      {u"%cpusmd", &CPUINFO::sse},          {u"%cputdn+", &CPUINFO::now3d_ext},
      {u"%cputdn", &CPUINFO::now3d},
  };
  // All fields get distinct values before anything is expanded, so a variable wired to a
  // neighbour's field shows the wrong number.
  for (size_t i = 0; i < rows.size(); ++i)
    r->cpu.*rows[i].field = u"v" + int_text(int32_t(i));
  // The angle brackets expose a name that is only partly consumed: %cpummx+ taken as %cpummx would
  // give <v18+> instead of <v17>.
  for (size_t i = 0; i < rows.size(); ++i)
    EXPECT_EQ(U8(expand(u"<" + rows[i].variable + u">")), "<v" + std::to_string(i) + ">")
        << U8(rows[i].variable);
}

TEST_F(ExpandTest, EmptyValuesThatAreLeftForTheHost) {
  // Only the date is sent, so the hour reads as 0 and the weekday as empty text. An empty user
  // name or word behaves differently: its variable stays in the sentence.
  r->req.x_time = u"2001,2,3";
  expect_all(*this, {
                        {u"%username %word", u"%username %word"},
                        {u"[%week]", u"[]"}, // the host sent no weekday
                        {u"%year %hour", u"2001 0"},
                    });
}

struct ClockCase {
  std::u16string x_time, expanded;
};

// The host's time text is read field by field, as it is written, until a field is missing.
TEST_F(ExpandTest, HostClockIsReadFieldByField) {
  // Fields read before the break are kept and the later ones become 0 or empty. In the third row
  // the blank after 2 ends the reading, so the month is 2 but the day is 0. The weekday is cut to
  // three characters, as saturday shows.
  const std::vector<ClockCase> cases = {
      {u" 2001, +2,\t3,4,5,6, saturday", u"2001/2/3 4:5:6 sat"}, // blanks before each field
      {u"2001,-2,3,4,5,6,sa", u"2001/-2/3 4:5:6 sa"},
      {u"2001,2 ,3,4,5,6,sat", u"2001/2/0 0:0:0 "}, // a comma must follow the number at once
      {u"2001,2,3x,4,5,6,sat", u"2001/2/3 0:0:0 "},
      {u"2001,2,3,4,5,6", u"2001/2/3 4:5:6 "},
      {u"x,2,3,4,5,6,sat", u"0/0/0 0:0:0 "},
  };
  set_fake_time(1700000000); // never read while the host sends its time
  for (const ClockCase &c : cases) {
    r->req.x_time = c.x_time;
    EXPECT_EQ(U8(expand(u"%year/%month/%day %hour:%minute:%second %week")), U8(c.expanded))
        << U8(c.x_time);
  }
}

TEST_F(ExpandTest, LocalClockRows) {
  struct Day {
    int year, month, day;
  };
  // Indexed by tm_wday, which counts from 0 for Sunday.
  static const char *NAMES[7] = {"sun", "mon", "tue", "wed", "thu", "fri", "sat"};
  for (const Day &d : std::vector<Day>{{2001, 1, 7}, {2004, 2, 29}, {2000, 3, 1}, {1999, 12, 31}}) {
    std::tm noon{};
    // tm_year counts from 1900 and tm_mon from 0, so 2001, 1, 7 is stored as 101, 0, 7.
    noon.tm_year = d.year - 1900;
    noon.tm_mon = d.month - 1;
    noon.tm_mday = d.day;
    // Noon keeps the calendar date the same even if daylight saving moves the clock by an hour.
    noon.tm_hour = 12;
    // A negative value makes mktime work out itself whether daylight saving applies.
    noon.tm_isdst = -1;
    const std::time_t t = std::mktime(&noon);
    set_fake_time(t);
    // Copied at once because localtime returns shared storage that a later call may overwrite.
    const std::tm local = *std::localtime(&t);
    const std::string expected = std::to_string(d.year) + "/" + std::to_string(d.month) + "/" +
                                 std::to_string(d.day) + " " + std::to_string(local.tm_hour) + " " +
                                 NAMES[local.tm_wday];
    EXPECT_EQ(U8(expand(u"%year/%month/%day %hour %week")), expected);
  }
}

TEST_F(ExpandTest, ReferenceValuesAndTheirEvents) {
  struct RefCase {
    std::u16string event;
    int index;
    std::u16string value, sentence, expected;
  };
  // A value is rewritten only for certain pairs of event and index; neighbouring rows change one
  // of the two to show it passing through untouched. A time needs at least six numbers to be
  // formatted, so 2003,4,5 stays. An empty reference becomes a full-width question mark.
  const std::vector<RefCase> cases = {
      {u"OnBoot", 3, u"", u"[%ref3]", u"[\uFF1F]"},
      {u"OnBoot", 2, u"x", u"%ref2", u"x"},
      {u"OnBoot", 7, u"seven", u"%ref7", u"seven"}, // the last reference
      {u"OnSNTPCompare", 1, u"2003,4,5,6,7,8", u"%ref1", u"2003/04/05 06:07:08"},
      {u"OnSNTPCompare", 2, u"2003,12,25,23,59,1,0", u"%ref2", u"2003/12/25 23:59:01"},
      {u"OnSNTPCompare", 1, u"2003,4,5", u"%ref1", u"2003,4,5"},
      {u"OnSNTPCompare", 0, u"2003,4,5,6,7,8", u"%ref0", u"2003,4,5,6,7,8"},
      {u"OnFileDropped", 0, u"C:\\a\\b.txt", u"%ref0", u"C:\\\\a\\\\b.txt"},
      {u"OnWallpaperChange", 0, u"C:\\w.bmp", u"%ref0", u"C:\\\\w.bmp"},
      {u"OnFileDropped", 1, u"C:\\a", u"%ref1", u"C:\\a"},
      {u"OnMouseClick", 0, u"C:\\a", u"%ref0", u"C:\\a"},
      {u"OnUpdateReady", 0, u"4", u"%ref0", u"5"},
      {u"OnUpdateReady", 1, u"4", u"%ref1", u"4"},
      {u"OnUpdate.OnDownloadBegin", 1, u"9", u"%ref1", u"10"},
      {u"OnUpdate.OnDownloadBegin", 0, u"9", u"%ref0", u"9"},
      {u"OnUpdateComplete", 1, u"a.txt,b.txt", u"%hour %ref1 done, %username",
       u"4 a.txt\\nb.txt done\\n %username"},
      {u"OnBoot", 0, u"at %hour", u"%ref0", u"at 4"}, // inserted text is scanned again
  };
  r->req.x_time = u"2001,2,3,4,5,6,sat";
  // The name is set so that the OnUpdateComplete row means something: %username stays there
  // although it has a value. That reference also turns the commas after it in the sentence into
  // line breaks, while the %hour before it is already filled.
  r->user_name = u"Taro";
  for (const RefCase &c : cases) {
    // Clears what the previous row left, so a wrong index finds an empty reference and not an old
    // value.
    for (auto &ref : r->req.references)
      ref.clear();
    r->event = c.event;
    r->req.references[c.index] = c.value;
    EXPECT_EQ(U8(expand(c.sentence)), U8(c.expected)) << U8(c.event) << " " << c.index;
  }
}

TEST_F(ExpandTest, HostTimeReferenceWithoutAWorkingBlockStaysAsSent) {
  r->event = u"OnSNTPCompare";
  r->req.references[1] = u"2003,4,5,6,7,8";
  // The same value is formatted as 2003/04/05 06:07:08 when the allocation succeeds.
  tracked_fail_after(0);
  const std::u16string text = expand(u"%ref1");
  tracked_fail_after(-1);
  EXPECT_EQ(U8(text), "2003,4,5,6,7,8");
  // The failing path must not leave a tracked block behind either.
  EXPECT_EQ(tracked_outstanding(), 0);
}

TEST_F(ExpandTest, RandomNumbersStayInTheirRange) {
  r->rnd.seed(3);
  struct Range {
    std::u16string form;
    int32_t low, high;
  };
  // A bare digit sets the number of digits, so %rand3 gives 100 to 999. Brackets set the upper
  // limit, held between 2 and 999: 1 and x both give 1 to 2, and 5000 gives 1 to 999.
  const std::vector<Range> ranges = {
      {u"%rand1", 1, 9},   {u"%rand3", 100, 999},    {u"%rand[1]", 1, 2},
      {u"%rand[6]", 1, 6}, {u"%rand[5000]", 1, 999}, {u"%rand[x]", 1, 2},
  };
  for (const Range &range : ranges) {
    bool low_seen = false, high_seen = false;
    // With 999 equally likely values, 3000 draws miss a given end about one time in twenty, so
    // changing the seed or the number of rounds can fail the end checks by chance.
    for (int i = 0; i < 3000; ++i) {
      const std::u16string text = expand(range.form);
      ASSERT_FALSE(text.empty());
      // Checked with ASSERT before the conversion, since std::stoi throws on text that does not
      // start with a number.
      ASSERT_EQ(text.find_first_not_of(u"0123456789"), std::u16string::npos) << U8(text);
      const int32_t n = std::stoi(U8(text));
      ASSERT_GE(n, range.low) << U8(range.form);
      ASSERT_LE(n, range.high) << U8(range.form);
      low_seen |= n == range.low;
      high_seen |= n == range.high;
    }
    EXPECT_TRUE(low_seen && high_seen) << U8(range.form);
  }
}

TEST_F(ExpandTest, UnclosedFormsEndTheExpansion) {
  r->req.x_time = u"2001,2,3,4,5,6,sat";
  // The leading %hour shows that earlier replacements are kept; the second one stays because
  // nothing after the open bracket is expanded.
  expect_all(*this, {
                        {u"%hour %rand[3 %hour", u"4 %rand[3 %hour"},
                        {u"%hour %get[name %hour", u"4 %get[name %hour"},
                        {u"%hour %[a, b %hour", u"4 %[a, b %hour"},
                    });
}

TEST_F(ExpandTest, StoredVariables) {
  TempDir dir;
  r->ghost_dir = dir.path;
  set_variable(*r, u"mood", u"fine");
  // A name that was never stored gives the full-width question mark instead of staying in the
  // sentence.
  expect_all(*this, {{u"%get[mood]/%get[nothing]", u"fine/\uFF1F"}});
}

TEST_F(ExpandTest, HostProgramName) {
  // Only the part after the last separator is shown, so the path is built with the platform's own
  // separator.
  plat_seam().host_exe_path = std::string("hosts") + plat_path_separator() + "ssp.exe";
  expect_all(*this, {{u"%plathome %platform", u"ssp.exe ssp.exe"}});
}

TEST_F(ExpandTest, SlotsAreFilledFromTheMainList) {
  // Each slot below has at most one matching entry, so the results need no seed. Even %m? can only
  // pick apple, as no other key begins with m. The order of tags and the blank in the bracketed
  // key make no difference.
  r->ai = {AAI(u"\\ms", u"apple"), AAI(u"\\u1", u"Emi"), AAI(u"\\dms", u"five"),
           AAI(u"\\d", u"dog"),    AAI(u"\\k", u"kiwi"), AAI(u"\\[fruit, red]", u"cherry")};
  expect_all(*this, {
                        {u"%ms %u1 %dms %d %k", u"apple Emi five dog kiwi"},
                        {u"%[red,fruit]!", u"cherry!"},
                        {u"%mz", u"\uFF1F"},
                        {u"%m? is sweet", u"apple is sweet"},
                    });
}

// The scan passes over a "%" that begins nothing; once the text just after it is replaced, it
// may begin a slot, which is not filled where it stands but by the next fill of that slot
// anywhere in the sentence. A fill there may make the "%" before it begin one in turn.
TEST_F(ExpandTest, SlotsMadeBehindTheScanAreFilledByTheNextFillOfThem) {
  r->ai = {AAI(u"\\ms", u"mz"), AAI(u"\\mz", u"cat")};
  r->req.references[0] = u"ms";
  r->req.references[1] = u"%ms";
  // In the third row %ref0 leaves %%ms behind the scan. %ref1 then brings in %ms, whose fill mz
  // also replaces the earlier one and so forms %mz, which stays because no %mz is filled later.
  // The fourth row adds that fill, and both become cat.
  expect_all(*this, {
                        {u"%%ref0", u"%ms"},
                        {u"%%ref0 %ms %mz", u"mz mz cat"},
                        {u"%%%ref0 %ref1", u"%mz mz"},
                        {u"%%%ref0 %ref1 %mz", u"cat mz cat"},
                    });
}

TEST_F(ExpandTest, HostMarkupAndCommandsMeet) {
  expect_all(*this, {
                        {u"\\h\\s[0]hi\\e", u"\\h\\s[0]hi\\e"},
                        {u"\\rk_tn", u"\\__t"},
                    });
}

TEST_F(ExpandTest, FinishingAppliesEachScopesList) {
  r->ice[0] = {{u"a", u"A"}};
  r->ice[1] = {{u"a", u"B"}};
  std::u16string s = u"a\\1a\\0a\\ua\\ha";
  finish_sentence(*r, s);
  EXPECT_EQ(U8(s), "A\\1B\\0A\\uB\\hA");
}

// Values that reproduce their own variable, and jumps into themselves, must stop.
TEST_F(ExpandTest, SelfReproducingValuesStop) {
  TempDir dir;
  plat_seam().host_exe_path = dir.path + "host.exe";
  // The log file is created and the probe reset before the first expansion, because the messages
  // checked at the end are read from this file.
  write_file(dir.path + "SHIORI_U.log", "");
  log_reset_probe();

  r->user_name = u"%username";
  EXPECT_EQ(expand(u"hi %username"), u"hi %username");

  // Every replacement adds one x and puts the reference back, so only the bound ends it.
  r->req.references[0] = u"x%ref0";
  const std::u16string grown = expand(u"%ref0 tail");
  EXPECT_EQ(grown.substr(0, 3), u"xxx");
  EXPECT_NE(grown.find(u"%ref0 tail"), std::u16string::npos); // the rest stays as it stands

  r->ev_list = {RESIMP(u"OnRKJumpEntry", u"again \\rk_jp[loop]")};
  expand(u"\\rk_jp[loop]");
  // The nesting count must return to zero even when a jump into itself was cut short.
  EXPECT_EQ(expansion_depth(*r), 0);

  // A long value that keeps inserting itself, and a slot met many times whose pick holds the
  // slot again, grow the sentence by a bounded amount only.
  r->req.references[0] = std::u16string(1000, u'x') + u"%ref0";
  EXPECT_LT(expand(u"%ref0").size(), 2u * 65536);
  r->ai = {AAI(u"\\ms", std::u16string(5000, u'y') + u" %ms %ms %ms")};
  EXPECT_LT(expand(u"%ms %ms %ms %ms").size(), 4u * 65536);

  const std::string log = read_file(dir.path + "SHIORI_U.log");
  // Two separate limits must have been reached, each with its own message.
  EXPECT_NE(log.find(">replace count over"), std::string::npos);
  EXPECT_NE(log.find(">change count over"), std::string::npos);
}

// The count behind the bound must start afresh for each sentence; if it carried over, the second
// expansion on this engine would leave %username in place.
TEST_F(ExpandTest, AfterTheBoundTheNextSentenceExpandsAgain) {
  r->user_name = u"%username";
  expand(u"%username");
  r->user_name = u"Taro";
  EXPECT_EQ(expand(u"%username"), u"Taro");
}

} // namespace
