// lint_entries: the entries of the dictionaries as the tool reads them, and the checks of
// their conditions, event names, slots, commands and bracketed forms.
#pragma once
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "lint_finding.h"

struct LINT_ENTRY {
  std::string file;
  int line = 0; // where the entry began
  std::vector<std::u16string> fields;
};
using LINT_ENTRIES = std::vector<LINT_ENTRY>;
// The lines of the files read, as the engine converts them, by path: where a finding's text
// stands in its line.
using LINT_LINES = std::unordered_map<std::string, std::vector<std::u16string>>;

// Reads the entries of one dictionary file, with the engine's line reader and character sets.
// A line dropped for a full-width backslash is a finding.
void read_lint_entries(const std::string &path, bool scrambled, LINT_ENTRIES &out,
                       LINT_LINES &lines, LINT_FINDINGS &findings);

// What the whole ghost defines, for the checks of each entry.
struct LINT_NAMES {
  std::unordered_set<std::u16string> keys;     // every key of the loaded word lists, "%ms"
  std::vector<std::string> events;             // the known events and the ghost's jump targets
  std::unordered_set<std::u16string> assigned; // the names \set[ assigns, in lower case
  // The ghost's shells, when it has any: their surfaces, and their collision names in lower
  // case (when a surfaces.txt could define them).
  bool has_shell = false, has_collisions = false;
  std::unordered_set<int> surfaces;
  std::unordered_set<std::u16string> collisions;
};
// Adds the jump targets, taught classes and assigned names the entries use.
void collect_entry_names(const LINT_ENTRIES &entries, LINT_NAMES &names);

void check_entries(const LINT_ENTRIES &entries, const LINT_NAMES &names, LINT_FINDINGS &out);
