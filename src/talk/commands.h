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
  int32_t lookups_in_progress = 0;
  // Jumps refused at the nesting limit in the current descent: the work under one outermost
  // jump, or under one condition of the outermost lookup. A descent reaches the limit this
  // often only when it multiplies (a sentence of several jumps that lead back into it, or
  // conditions whose words jump, each descending again); with the shortcuts on, jump_overflow
  // is then set and, until the outermost jump ends, and the outermost lookup whose conditions
  // it was made from, further jumps are removed without effect. A descent that does not
  // multiply reaches the limit a few times only, and is never cut short, however many such
  // descents one sentence or lookup makes.
  int32_t refusals = 0;
  bool jump_overflow = false;
  bool greeting_in_progress = false;
};

// Refusals at the nesting limit that make a descent a runaway.
inline constexpr int32_t RUNAWAY_REFUSALS = 32;

// A jump or a condition met with no jump in progress starts a descent of its own.
inline void start_descent_when_outermost(COMMAND_STATE &state) {
  if (state.jumps_in_progress == 0) state.refusals = 0;
}

// Jumps are refused no longer once neither a jump nor a lookup is in progress.
inline void end_refused_jumps_when_idle(COMMAND_STATE &state) {
  if (state.jumps_in_progress != 0 || state.lookups_in_progress != 0) return;
  state.jump_overflow = false;
  state.refusals = 0;
}

// Held while a lookup gathers and widens, so that a jump made from its conditions keeps the
// others refused to its end.
struct LOOKUP_IN_PROGRESS {
  COMMAND_STATE &state;
  explicit LOOKUP_IN_PROGRESS(COMMAND_STATE &s) : state(s) { ++state.lookups_in_progress; }
  ~LOOKUP_IN_PROGRESS() {
    --state.lookups_in_progress;
    end_refused_jumps_when_idle(state);
  }
  LOOKUP_IN_PROGRESS(const LOOKUP_IN_PROGRESS &) = delete;
  LOOKUP_IN_PROGRESS &operator=(const LOOKUP_IN_PROGRESS &) = delete;
};

EXPAND_RESULT handle_command(ROKU &roku, std::u16string &sentence, size_t q);
