// shipping: which files of a ghost's top folder go into its archive and its network-update
// files, and why the others stay behind.
#pragma once
#include <string>
#include <vector>

#include "messages.h"

struct SHIP_RULES {
  std::vector<std::string> include; // patterns put back whatever left them out (--include)
  std::vector<std::string> exclude; // patterns left out (--exclude)
  std::string skip;                 // one more file left out: the archive being written
  TOOL_LANG lang = TOOL_LANG::en;   // of the reasons and warnings
};

struct SHIP_FILE {
  std::string path;       // relative to the top folder, UTF-8, "/" between folders
  std::string why_no_nar; // empty when the file goes into the archive
  std::string why_no_update;
  bool folder = false; // a whole folder left out (version control), said once
};

struct GHOST_ROOT {
  std::string dir;  // the top folder as given, UTF-8, ending with a separator
  std::string name; // the folder's own name
  std::vector<SHIP_FILE> files;
  std::vector<std::string> warnings; // about developer_options.txt
  TOOL_LANG lang = TOOL_LANG::en;    // of the messages about it
};

// Reads the top folder (it must hold ghost/master/descript.txt) with its developer_options.txt;
// the files sorted by path. false (error set) when it is not a ghost's top folder.
bool read_ghost_root(const std::string &dir, const SHIP_RULES &rules, GHOST_ROOT &out,
                     std::string &error);

// A pattern of developer_options.txt, --include or --exclude: a path from the top folder with
// "/" or "\", "*" for any run of characters within a name, a folder for everything in it; a
// pattern without a folder matches a name in any folder. Letters match without case.
bool ship_pattern_matches(const std::string &pattern, const std::string &path);
