// The lint's table of findings: every message in both languages, naming the same things;
// every code explained by a chapter of the manual in both languages; and every finding the
// engine's loader, list reader and condition check report is a row of the table.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "dictionary/loader.h"
#include "lint_table.h"
#include "logged_ghost.h"
#include "talk/load.h"
#include "test_support.h"

namespace {

TEST(LintTable, EveryCodeOnceInBothLanguages) {
  std::set<std::string> codes;
  for (const LINT_ROW *row : lint_codes()) {
    SCOPED_TRACE(row->code);
    EXPECT_TRUE(codes.insert(row->code).second) << "a code's first row comes once";
    EXPECT_STRNE(row->what.en, "");
    EXPECT_STRNE(row->what.ja, "");
    EXPECT_STRNE(row->message.en, "");
    EXPECT_STRNE(row->message.ja, "");
    EXPECT_EQ(*row->hint.en == 0, *row->hint.ja == 0);
    EXPECT_EQ(placeholders(row->message.en), placeholders(row->message.ja));
    EXPECT_EQ(placeholders(row->hint.en), placeholders(row->hint.ja));
    for (const char *lang : {"en", "ja"}) {
      const std::string chapter =
          read_file(std::string(ROKUSHO_SOURCE_DIR) + "/docs/" + lang + "/" + row->chapter);
      EXPECT_NE(chapter.find(std::string("`") + row->code + "`"), std::string::npos)
          << "docs/" << lang << "/" << row->chapter << " names the code";
    }
  }
}

TEST(LintTable, SummaryLinesInBothLanguages) {
  for (const LINT_TEXT &line : lint_summary_texts()) {
    EXPECT_STRNE(line.en, "");
    EXPECT_STRNE(line.ja, "");
  }
  EXPECT_EQ(lint_summary_line(LINT_SUMMARY::counts, {"1", "error", "2", "warnings"}, TOOL_LANG::en),
            "1 error, 2 warnings");
  EXPECT_EQ(lint_summary_line(LINT_SUMMARY::counts, {"1", "error", "2", "warnings"}, TOOL_LANG::ja),
            "エラー 1 件、警告 2 件");
}

TEST(LintTable, MessagesFillTheirArguments) {
  const LINT_FINDING f{"ai.txt", 3, 0, "unknown-event", "", {"OnBot", "OnBoot"}};
  EXPECT_EQ(lint_message(f, TOOL_LANG::en),
            "no host sends the event 'OnBot': the entry never answers");
  EXPECT_EQ(lint_hint(f, TOOL_LANG::ja), "\"OnBoot\" のことですか？");
  const LINT_FINDING variant{"ai.txt", 1, 0, "chain-incomplete", "empty", {}};
  EXPECT_EQ(lint_message(variant, TOOL_LANG::en),
            "chain entry skipped: one of its fields is empty");
  EXPECT_EQ(lint_severity(variant), LINT_SEVERITY::error);
  // A variant without a hint of its own gives its code's.
  EXPECT_EQ(lint_hint(variant, TOOL_LANG::en),
            lint_hint({"", 0, 0, "chain-incomplete", "", {}}, TOOL_LANG::en));
  EXPECT_NE(lint_hint(variant, TOOL_LANG::en), "");
}

// A ghost that holds every mistake the engine itself reports.
TEST(LintTable, TheEngineReportsRowsOfTheTable) {
  LoggedGhost g;
  g.file("ai.txt", "\\ms\n\\ev\n ,OnBoot\n\\nw,[a]\n\\ch,\\ms,apple\n\\ch,\\ms, ,fruit\n"
                   "\\ch,\\ms,a,\\mc, ,x\n\\ms,apple\n" +
                       SJIS("　") +
                       ",pear\nstray\n\n ,pear\n"
                       "\\ev,a\x01"
                       "b,a\n\\ev,%hour > %minute,b\n\\ev,abc = 1,c\n\\ev,%ref = 1,d\n"
                       "\\ev,%hour >= ten,e\n/*\n\\ms,b\n");
  g.file("ice0.lst", "abc\n,x\n");
  std::set<std::string> seen;
  set_diagnostic_sink(*g.roku, [&](const DIAGNOSTIC &d) {
    SCOPED_TRACE(d.message);
    const LINT_ROW *row = lint_code(d.code);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->severity == LINT_SEVERITY::error, d.error);
    const LINT_FINDING f{d.file, d.line, 0, d.code, d.variant, d.args};
    std::string message = lint_message(f, TOOL_LANG::en);
    // The condition check's message is the log's, which begins with its severity.
    EXPECT_NE(d.message.find(message), std::string::npos) << message;
    seen.insert(d.code + "/" + d.variant);
  });
  load_dictionaries(*g.roku);
  EXPECT_EQ(seen,
            (std::set<std::string>{
                "entry-empty/", "response-incomplete/", "news-incomplete/", "chain-incomplete/",
                "chain-incomplete/key-or-text", "chain-incomplete/empty", "line-ends-entry/",
                "line-ignored/", "continuation-alone/", "comment-open/", "condition-right-side/",
                "condition-variable-right/", "condition-no-variable/", "condition-ref/",
                "condition-not-numeric/", "ice-line/", "ice-line/empty-pattern"}));
}

} // namespace
