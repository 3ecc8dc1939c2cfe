// newghost: a ghost's top folder to start from, which boots and passes lint.
#pragma once
#include <string>

inline constexpr char NEW_HELP[] =
    "usage: rokusho new DIR [--lang ja|en]\n"
    "Makes DIR, a ghost's top folder to start from: install.txt, ghost/master/ with\n"
    "descript.txt and a dictionary (boot, close, a double-click menu, random talk, a word\n"
    "class in a slot, comments that point to the manual's chapters) and shell/master/ with\n"
    "plain surfaces. The ghost is named after the folder. DIR must not exist or be empty.\n"
    "  --lang ja|en  the language of the dictionary and its comments (default: ROKUSHO_LANG,\n"
    "                then the system's language)\n"
    "Exit status: 0 when made, 2 on bad input.\n";

// lang is "ja" or "en"; returns the exit status.
int new_ghost_main(const std::string &dir, const std::string &lang);
