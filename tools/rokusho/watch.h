// watch: what a reload changes in a ghost (lint's findings, its counts, the entries of each
// dictionary), and the polling of the ghost's files that talk --watch and run --watch do from
// the tool's own loop.
#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "messages.h"

// A file a load reads (a dictionary, an ICE list, descript.txt) as the last poll saw it.
struct WATCHED_FILE {
  std::string name;
  std::filesystem::file_time_type time;
  uintmax_t size = 0;
};
using WATCHED_FILES = std::vector<WATCHED_FILE>;

struct WATCHER {
  std::string dir;                // the ghost's directory, UTF-8
  std::vector<std::string> files; // more files to watch, by path (run's script)
  WATCHED_FILES seen;             // as last reported
  WATCHED_FILES moving;           // a change not yet still for a whole poll
  TOOL_LANG lang = TOOL_LANG::en; // of the names it reports ("(removed)")
};
void watcher_start(WATCHER &w, const std::string &dir);
// One poll: the names added, removed or changed once the change has held still for a poll
// (an editor may write a file in steps), else nothing.
std::vector<std::string> watcher_poll(WATCHER &w);

// The ghost as a load gives it.
struct GHOST_VIEW {
  bool linted = false;
  std::vector<std::string> findings; // as lint prints them, with their hints; file names short
  std::vector<std::string> counts;   // lint's summary
  // By dictionary name: each entry's text, and the line it begins on.
  std::map<std::string, std::vector<std::pair<std::string, int>>> entries;
};
// The entries of the dictionaries in dir (the engine's form of the ghost's directory).
void view_entries(GHOST_VIEW &view, const std::string &dir);
// Lint's findings and counts for the ghost's directory (UTF-8); false when lint could not load
// it (lint has said why on stderr).
bool view_lint(GHOST_VIEW &view, const std::string &ghost_dir, TOOL_LANG lang);
// What changed from before to after: the findings (only those before lacks when only_new),
// the counts, and the entries added and removed, file by file.
std::string view_changes(const GHOST_VIEW &before, const GHOST_VIEW &after, bool only_new,
                         TOOL_LANG lang);
