// lint_finding: one finding of the lint, as every check makes it and every format prints it.
#pragma once
#include <string>
#include <vector>

struct LINT_FINDING {
  std::string file;    // the path as the lint opened it
  int line = 0;        // 1-based; 0 for the file as a whole
  int column = 0;      // 1-based byte column in the line; 0 when not known
  bool error = false;  // else a warning
  std::string code;    // a short name of the check, e.g. "unknown-event"
  std::string message; // UTF-8
  std::string hint;    // how to fix it, UTF-8; may be empty
};
using LINT_FINDINGS = std::vector<LINT_FINDING>;
