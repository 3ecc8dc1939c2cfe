// commands: the engine's own script commands ("\rk_…", "\set[") met during expansion.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "talk/expand.h"

struct ROKU;

// The jump and greeting commands in progress, bounding their recursion.
struct COMMAND_STATE {
  int32_t jumps_in_progress = 0;
  // Set when a jump reached the nesting limit; until the outermost jump ends, further jumps
  // are removed without effect (each would only reach the limit again).
  bool jump_overflow = false;
  bool greeting_in_progress = false;
};

EXPAND_RESULT handle_command(ROKU &roku, std::u16string &sentence, size_t q);
