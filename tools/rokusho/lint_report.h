// lint_report: the findings printed for a person or for a program.
#pragma once
#include <ostream>

#include "lint_table.h"

// "file:line: error|warning: message [code]", then "  hint: ..." when there is a hint.
void print_plain(std::ostream &out, const LINT_FINDINGS &findings, TOOL_LANG lang);
// One JSON list of objects: file, line, column and end_column (in characters, null when not
// known), severity, code, message, hint; "[]" when there is nothing.
void print_json(std::ostream &out, const LINT_FINDINGS &findings, TOOL_LANG lang);
// GitHub workflow annotations: "::error file=F,line=L,col=C,endColumn=E,title=CODE::MESSAGE",
// notes as "::notice".
void print_github(std::ostream &out, const LINT_FINDINGS &findings, TOOL_LANG lang);
// As compilers on Windows write them: "file(line,col): error CODE: message (hint: ...)".
void print_msvc(std::ostream &out, const LINT_FINDINGS &findings, TOOL_LANG lang);
