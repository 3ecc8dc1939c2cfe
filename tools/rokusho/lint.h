// lint: the dictionaries' mistakes as the loader sees them and as the tool's own checks find
// them, and a summary of what loaded.
#pragma once
#include <string>

#include "host.h"
#include "lint_table.h"

enum class LINT_FORMAT { plain, json, github, msvc };

struct LINT_OPTIONS {
  bool strict = false;                     // warnings fail too
  bool show_suppressed = false;            // list what the comments and lint-ignore.txt suppress
  LINT_FORMAT format = LINT_FORMAT::plain; // all but plain print the findings alone
  TOOL_LANG lang = TOOL_LANG::en;
};

// Prints the findings and a summary; returns the exit status (1 with errors, or with
// warnings when strict; 2 when the ghost cannot be loaded).
int lint_main(const std::string &ghost, const LINT_OPTIONS &options);

// Loads the ghost into host and gathers every finding, the files named in UTF-8 under
// host.ghost_dir; the ghost stays loaded for the caller to unload. false (error set) when it
// cannot be loaded.
bool lint_ghost_findings(const std::string &ghost, TOOL_HOST &host, LINT_FINDINGS &found,
                         std::string &error);
