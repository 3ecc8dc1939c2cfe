// lint_files: the ghost's files as a host and the engine find them: dictionaries and lists
// that are never read or are read twice, and descript.txt.
#pragma once
#include <string>
#include <vector>

#include "lint_finding.h"

struct LINT_GHOST {
  std::string dir;          // ghost/master in UTF-8, ending with a separator
  bool whole_ghost = false; // dir is a ghost's ghost/master, so its folders above are the ghost's
  std::vector<std::string> dictionaries; // the names the engine loads, in UTF-8
};

void check_ghost_files(const LINT_GHOST &ghost, LINT_FINDINGS &out);

struct LINT_NAMES;
// The surfaces and collision names of the ghost's shells (shell/*/ beside ghost/), when dir is
// a whole ghost's ghost/master.
void read_shells(const LINT_GHOST &ghost, LINT_NAMES &names);
