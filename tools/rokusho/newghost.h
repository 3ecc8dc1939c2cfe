// newghost: a ghost's top folder to start from, which boots and passes lint.
#pragma once
#include <string>

#include "messages.h"

// The ghost's dictionary and the messages are in lang; returns the exit status.
int new_ghost_main(const std::string &dir, TOOL_LANG lang);
