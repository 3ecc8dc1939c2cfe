#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "module/roku.h"
#include "platform/platform.h"
#include "test_support.h"
#include "variables/expression.h"
#include "variables/values.h"
#include "talk/evaluate.h"
#include "text/trim.h"

namespace {

struct Variables : ::testing::Test {
  TempDir dir;
  std::unique_ptr<ROKU> r = std::make_unique<ROKU>();
  void SetUp() override { r->ghost_dir = dir.path; }
  // The file as the end of a request leaves it.
  std::string saved_file() {
    save_changed_variables(r->values);
    return read_file(dir.path + "rkvar.txt");
  }
  std::u16string get(const char *name) {
    std::u16string out;
    get_variable(r->values, W(name), out);
    return out;
  }
};

struct ASSIGNMENT {
  const char *value;
  const char *stored;
};

TEST_F(Variables, AssignmentComputesOrKeepsTheText) {
  set_variable(*r, u"a", u"5");
  set_variable(*r, u"bc", u"7");
  const std::vector<ASSIGNMENT> cases = {
      {"1+2", "3"},       {"hello", "hello"},
      {"10/0", "10/0"},                             // zero divide keeps the text
      {"5*-", "5*-"},                               // so does an operator without operands
      {"a*2", "10"},      {"bc-a", "2"},            // the walk resumes after each inserted value
      {"(a+bc)*2", "24"}, {"nobody+1", "nobody+1"}, // a name that no variable has
      {"a + 1", "a + 1"},                           // names are taken with their blanks
      {"a+nobody", "a+nobody"}, // the text as given, not as far as it was substituted
      {"", ""},
  };
  for (const ASSIGNMENT &c : cases) {
    set_variable(*r, u"x", W(c.value));
    EXPECT_EQ(U8(get("x")), c.stored) << c.value;
  }
}

TEST_F(Variables, PercentTokensAreExpandedInExpressions) {
  r->req.x_time = u"2001,2,3,4,5,6,sat";
  set_variable(*r, u"h", u"%hour*10+1");
  EXPECT_EQ(get("h"), u"41");
}

TEST_F(Variables, SubstitutionDoesNotRescanInsertedValues) {
  set_variable(*r, u"a", u"bc");
  set_variable(*r, u"bc", u"7");
  std::u16string text = u"a+1";
  substitute_variables(*r, text);
  EXPECT_EQ(text, u"bc+1");
  text = u"a+zz";
  EXPECT_THROW(substitute_variables(*r, text), EXPRESSION_ERROR);
}

TEST_F(Variables, MissingVariableReadsAsQuestionMark) {
  EXPECT_EQ(get("none"), u"\uFF1F");
  set_variable(*r, u"Name", u"v");
  EXPECT_EQ(get("name"), u"\uFF1F"); // names keep their case
  EXPECT_EQ(get("Name"), u"v");
}

TEST_F(Variables, FileHoldsExactBytes) {
  set_variable(*r, u"x", W("あ"));
  EXPECT_EQ(saved_file(), "#charset: UTF-8\nx,\xE3\x81\x82\r\n");
}

TEST_F(Variables, FileKeepsOrderAndLeavesOutTemporaryAndUnnamed) {
  set_variable(*r, u"b", u"1");
  set_variable(*r, u"_tmp", u"2");
  set_variable(*r, u"", u"3");
  set_variable(*r, u"a", u"4");
  set_variable(*r, u"b", u"5"); // replaced in place
  EXPECT_EQ(saved_file(), "#charset: UTF-8\nb,5\r\na,4\r\n");
  EXPECT_EQ(get("_tmp"), u"2");
  EXPECT_EQ(get(""), u"3");
}

TEST_F(Variables, UnwritableFileKeepsTheValueInMemory) {
  r->ghost_dir = dir.path + "missing/";
  set_variable(*r, u"x", u"1");
  PLAT_FILE_COUNTS before = plat_seam().file_counts;
  save_changed_variables(r->values);
  EXPECT_EQ(get("x"), u"1");
  EXPECT_FALSE(file_exists(dir.path + "missing/rkvar.txt"));
  EXPECT_EQ(plat_seam().file_counts.flushes, before.flushes);
  EXPECT_EQ(plat_seam().file_counts.renames, before.renames);
  // The failed write is not tried again until the next assignment, which writes it all.
  EXPECT_FALSE(r->values.unsaved);
  r->ghost_dir = dir.path;
  set_variable(*r, u"y", u"2");
  EXPECT_EQ(saved_file(), "#charset: UTF-8\nx,1\r\ny,2\r\n");
}

TEST_F(Variables, AssignmentsWaitForOneWriteAndOneFlush) {
  PLAT_FILE_COUNTS before = plat_seam().file_counts;
  for (int i = 0; i < 10; ++i)
    set_variable(*r, u"n", int_text(i));
  set_variable(*r, u"_scratch", u"1");
  EXPECT_FALSE(file_exists(dir.path + "rkvar.txt"));
  EXPECT_EQ(plat_seam().file_counts.renames, before.renames);
  EXPECT_EQ(saved_file(), "#charset: UTF-8\nn,9\r\n");
  EXPECT_EQ(plat_seam().file_counts.flushes, before.flushes + 1);
  EXPECT_EQ(plat_seam().file_counts.renames, before.renames + 1);
  // Nothing changed since: nothing is written, nothing flushed.
  save_changed_variables(r->values);
  EXPECT_EQ(plat_seam().file_counts.flushes, before.flushes + 1);
  EXPECT_EQ(plat_seam().file_counts.renames, before.renames + 1);
}

TEST_F(Variables, LoadWritesUnsavedAssignmentsBeforeItMerges) {
  write_file(dir.path + "rkvar.txt", "#charset: UTF-8\nx,1\r\n");
  load_variables(r->values, r->ghost_dir);
  set_variable(*r, u"x", u"2");
  load_variables(r->values, r->ghost_dir); // as a reload does
  EXPECT_EQ(get("x"), u"2");
  EXPECT_EQ(read_file(dir.path + "rkvar.txt"), "#charset: UTF-8\nx,2\r\n");
}

TEST_F(Variables, UnsavedAssignmentsGoToTheDirectoryTheyWereMadeFor) {
  set_variable(*r, u"x", u"1");
  TempDir other;
  load_variables(r->values, other.path); // a load of another ghost
  EXPECT_EQ(read_file(dir.path + "rkvar.txt"), "#charset: UTF-8\nx,1\r\n");
  EXPECT_FALSE(file_exists(other.path + "rkvar.txt"));
}

TEST_F(Variables, OldFileIsReplacedNotRewrittenInPlace) {
  // A second name for the old file shows whether its bytes were touched.
  write_file(dir.path + "rkvar.txt", "#charset: UTF-8\nold,1\r\n");
  std::filesystem::create_hard_link(dir.path + "rkvar.txt", dir.path + "kept.txt");
  set_variable(*r, u"x", u"2");
  EXPECT_EQ(saved_file(), "#charset: UTF-8\nx,2\r\n");
  EXPECT_EQ(read_file(dir.path + "kept.txt"), "#charset: UTF-8\nold,1\r\n");
}

struct ROUND_TRIP {
  std::u16string name;
  const char *value;
  const char16_t *loaded_name;
  const char *loaded_value;
};

TEST_F(Variables, SaveAndReloadRoundTrip) {
  const std::vector<ROUND_TRIP> cases = {
      {u"comma", "a,b", u"comma", "a,b"},
      {u"jp", "日本", u"jp", "日本"},
      {u"pad", "  x  ", u"pad", "x"}, // blanks around a value do not come back
      {u"n,m", "v", u"n", "m,v"},     // a name is split at its first comma
      // Line breaks and 0x1A (the end of a text-mode file) become spaces: otherwise they
      // would split the line, or lose every variable after this one.
      {u"breaks", "a\nb\rc\x1A" "d", u"breaks", "a b c d"},
      {std::u16string(u"ze\0ro", 5), "z", u"ze ro", "z"}, // not "zero", another name
      {u"after", "kept", u"after", "kept"},
  };
  for (const ROUND_TRIP &c : cases)
    set_variable(*r, c.name, W(c.value));
  save_changed_variables(r->values);
  auto fresh = std::make_unique<ROKU>();
  fresh->ghost_dir = dir.path;
  load_variables(fresh->values, fresh->ghost_dir);
  for (const ROUND_TRIP &c : cases) {
    std::u16string out;
    get_variable(fresh->values, c.loaded_name, out);
    EXPECT_EQ(U8(out), c.loaded_value) << c.value;
  }
}

TEST_F(Variables, LoadTrimsSplitsAtFirstCommaAndMerges) {
  set_variable(*r, u"kept", u"old");
  set_variable(*r, u"over", u"old");
  save_changed_variables(r->values);
  write_file(dir.path + "rkvar.txt", "#charset: UTF-8\n"
                                     "  over , new  \r\n"
                                     "no comma line\r\n"
                                     "first,second,third\r\n"
                                     "twice,1\r\n"
                                     "twice,2\r\n"
                                     "last,no line end\xE3"); // a cut sequence is dropped
  load_variables(r->values, r->ghost_dir);
  EXPECT_EQ(get("kept"), u"old");
  EXPECT_EQ(get("over"), u"new");
  EXPECT_EQ(get("first"), u"second,third");
  EXPECT_EQ(get("last"), u"no line end");
  EXPECT_EQ(get("twice"), u"2"); // a later line replaces an earlier one
  EXPECT_EQ(get("no comma line"), u"\uFF1F");
  ASSERT_EQ(r->values.size(), 5u);
  EXPECT_EQ(r->values[2].name, u"first"); // new names are appended in file order
}

TEST_F(Variables, LoadSkipsAByteOrderMarkAtTheStart) {
  write_file(dir.path + "rkvar.txt", "\xEF\xBB\xBFx,\xE3\x81\x82\r\ny,2\r\n");
  load_variables(r->values, r->ghost_dir);
  EXPECT_EQ(get("x"), u"\u3042");
  EXPECT_EQ(get("y"), u"2");
  set_variable(*r, u"z", u"3");
  EXPECT_EQ(saved_file(), "#charset: UTF-8\nx,\xE3\x81\x82\r\ny,2\r\nz,3\r\n"); // written without one
}

TEST_F(Variables, LoadWithoutFileKeepsVariables) {
  set_variable(*r, u"x", u"1");
  save_changed_variables(r->values);
  std::remove((dir.path + "rkvar.txt").c_str());
  load_variables(r->values, r->ghost_dir);
  EXPECT_EQ(get("x"), u"1");
}

} // namespace
