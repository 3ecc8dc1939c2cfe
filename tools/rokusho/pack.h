// pack: the ghost's own archive (.nar) and its network-update files.
#pragma once
#include <string>

#include "shipping.h"

struct PACK_OPTIONS {
  std::string root; // the ghost's top folder
  std::string out;  // the archive; empty: the top folder's name with ".nar", beside it
  SHIP_RULES rules;
  bool list = false;    // say what goes in and what stays out, write nothing
  bool force = false;   // pack even when lint finds errors
  bool updates = false; // write updates2.dau and updates.txt instead of an archive
};

inline constexpr char PACK_HELP[] =
    "usage: rokusho pack GHOSTROOT [-o FILE.nar] [--list] [--updates] [--force]\n"
    "            [--include PATTERN] [--exclude PATTERN]\n"
    "Packs the ghost's top folder (the one holding ghost/master/ and usually shell/) into\n"
    "the archive a host installs when it is dropped on it. Lint runs first; an error stops\n"
    "the pack unless --force. install.txt is packed as written, or made from\n"
    "ghost/master/descript.txt when there is none. Left out, each named once with the\n"
    "reason: the engine's state and logs, editors' and file managers' copies, what the\n"
    "system leaves, version control, developer_options.txt itself and what it marks nonar\n"
    "(the manual's chapter 15 tells the names).\n"
    "  -o FILE      the archive (default: GHOSTROOT's name with .nar, beside it)\n"
    "  --list       print what goes in and what is left out, and why; write nothing\n"
    "  --updates    write updates2.dau and updates.txt into GHOSTROOT for network updates\n"
    "               instead (leaving out what developer_options.txt marks noupdate)\n"
    "  --force      pack even when lint finds errors\n"
    "  --include PATTERN  put back files a rule left out; --exclude PATTERN  leave out more\n"
    "               (a path from GHOSTROOT, * within a name, a folder for all it holds; a\n"
    "               pattern without / matches a name in any folder; both may repeat)\n"
    "Exit status: 0 when written, 1 when lint's errors stop it, 2 on bad input.\n";

int pack_main(const PACK_OPTIONS &options);
