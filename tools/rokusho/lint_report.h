// lint_report: the findings printed for a person or for a program.
#pragma once
#include <ostream>

#include "lint_table.h"

// "file:line: error|warning: message [code]", then "  hint: ..." when there is a hint.
void print_plain(std::ostream &out, const LINT_FINDINGS &findings, LINT_LANG lang);
// One JSON list of objects: file, line, column (null when not known), severity, code,
// message, hint.
void print_json(std::ostream &out, const LINT_FINDINGS &findings, LINT_LANG lang);
