// lint: the dictionaries' mistakes as the loader sees them, and a summary of what loaded.
#pragma once
#include <string>

// Prints "file:line: error|warning: message" lines and a summary; returns the exit status
// (1 with errors, or with warnings when strict; 2 when the ghost cannot be loaded).
int lint_main(const std::string &ghost, bool strict);
