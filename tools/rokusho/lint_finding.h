// lint_finding: one finding of the lint, as every check makes it and every format prints it.
#pragma once
#include <string>
#include <vector>

struct LINT_FINDING {
  std::string file;              // the path as the lint opened it
  int line = 0;                  // 1-based; 0 for the file as a whole
  int column = 0;                // 1-based, in characters; 0 when not known
  std::string code;              // the row of the findings table, e.g. "unknown-event"
  std::string variant;           // which of the code's messages; "" for its first
  std::vector<std::string> args; // what the message and hint name, UTF-8: {1}, {2}, ...
  int end_column = 0;            // just after what it is about, in characters; 0 when not known
  bool suppressed = false;       // by a "// lint: ignore" comment or the ghost's lint-ignore.txt
};
using LINT_FINDINGS = std::vector<LINT_FINDING>;
