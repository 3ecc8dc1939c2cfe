// lint_table: every finding of the lint, written once: its code, severity, the chapter of the
// manual that explains it, and its message and hint in English and Japanese. lint --help is
// made from it; the README, the manual and the lint test are checked against it.
#pragma once
#include <string>
#include <vector>

#include "lint_finding.h"
#include "messages.h"

// A note tells what may surprise without being wrong here; it never fails the lint.
enum class LINT_SEVERITY { error, warning, note };

enum class LINT_GROUP { loader, condition_check, entries, conditions, sentences, files };

struct LINT_TEXT {
  const char *en = "";
  const char *ja = "";
};

// One message of a code. The first row of a code ("" variant) gives its severity, group,
// chapter and one line of what it finds; rows of further variants give their message, and
// their hint where it is not the first row's. "{1}", "{2}", ... stand for the finding's arguments.
struct LINT_ROW {
  const char *code = "";
  const char *variant = "";
  LINT_SEVERITY severity = LINT_SEVERITY::warning;
  LINT_GROUP group = LINT_GROUP::loader;
  const char *chapter = ""; // e.g. "04-conditions.md", in docs/en and docs/ja
  LINT_TEXT what = {};
  LINT_TEXT message = {};
  LINT_TEXT hint = {};
  // Which argument is the text of the line the finding is about, for its columns; 0 for none.
  int span = 0;
};

// The first row of every code, in the order of lint --help.
std::vector<const LINT_ROW *> lint_codes();
// The first row of code, or nullptr when there is no such code.
const LINT_ROW *lint_code(const std::string &code);
LINT_SEVERITY lint_severity(const LINT_FINDING &f);
const char *lint_severity_name(LINT_SEVERITY severity); // "error", "warning", "note"
std::string lint_message(const LINT_FINDING &f, TOOL_LANG lang);
std::string lint_hint(const LINT_FINDING &f, TOOL_LANG lang); // "" when it has none
// The text of the line the finding is about, in UTF-8; "" when it names none.
std::string lint_span(const LINT_FINDING &f);
// The lines of the summary plain lint prints after its findings, "{1}", "{2}", ... as in the
// messages: files (count, names), entries (words, random talk, chains, news), responses (\ev,
// \re, \hl, \id, \tc), ice (ice0, ice1), notes (count, "note" or "notes"), suppressed (count),
// counts (errors, "error" or "errors", warnings, "warning" or "warnings").
enum class LINT_SUMMARY { files, entries, responses, ice, notes, suppressed, counts };
std::string lint_summary_line(LINT_SUMMARY line, const std::vector<std::string> &args,
                              TOOL_LANG lang);
// Every summary line in both languages, for the test that none is missing.
std::vector<LINT_TEXT> lint_summary_texts();

// The text of lint --help, its list of codes from the table.
std::string lint_help(TOOL_LANG lang);
