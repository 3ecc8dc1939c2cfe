// lint_suppress: the findings an author has chosen to ignore: by a comment line
// "// lint: ignore CODE ..." just before the line (or before the entry the line belongs to),
// and for the whole ghost by the codes listed in ghost/master/lint-ignore.txt.
#pragma once
#include <string>

#include "lint_entries.h"

// dir: ghost/master as the engine opened it; lines: the lines of the files read.
void suppress_findings(const std::string &dir, const LINT_LINES &lines, LINT_FINDINGS &found);
