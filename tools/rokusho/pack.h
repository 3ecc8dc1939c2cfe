// pack: the ghost's own archive (.nar) and its network-update files.
#pragma once
#include <string>

#include "messages.h"
#include "shipping.h"

struct PACK_OPTIONS {
  std::string root; // the ghost's top folder
  std::string out;  // the archive; empty: the top folder's name with ".nar", beside it
  SHIP_RULES rules;
  bool list = false;    // say what goes in and what stays out, write nothing
  bool force = false;   // pack even when lint finds errors
  bool updates = false; // write updates2.dau and updates.txt instead of an archive
  TOOL_LANG lang = TOOL_LANG::en;
};

int pack_main(const PACK_OPTIONS &options);
