// expand: sentence expansion ("%" variables, slots, commands) and finishing for a reply.
#pragma once
#include <cstdint>
#include <string>

struct ROKU;

void expand_sentence(ROKU &roku, std::u16string &sentence);
void finish_sentence(ROKU &roku, std::u16string &sentence);

// How one handling at the scan position ends.
enum EXPAND_RESULT { EXPAND_REPLACE, EXPAND_SKIP, EXPAND_END };

// The host's clock from "X-RK-Time:", kept until the next expansion that finds one.
struct HOST_CLOCK {
  int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  std::u16string weekday;
};

// The expansions in progress and the budget a top-level expansion shares with its nested
// ones, so that levels that keep re-entering each other stop together.
struct EXPANSION_STATE {
  int32_t depth = 0;
  int32_t replacements = 0;
  size_t work = 0; // characters moved by replacements
  int32_t writes = 0;
  size_t size_limit = 0;
  bool exhausted = false;
  // Insertions of picks that may hold slots, unexpanded because the nesting limit refused them.
  int32_t fills_at_limit = 0;
  HOST_CLOCK host_clock;
};

int32_t expansion_depth(const ROKU &roku); // expansions in progress

// Counts one replacement in sentence against the budget of the expansion in progress; true
// once the budget is spent (the expansion then stops where it stands).
bool expansion_over_budget(ROKU &roku, const std::u16string &sentence);

// Counts one command that writes the ghost's files (each write is a whole file replaced on
// disk) against the expansion in progress; false once its budget is spent, and the expansion
// then stops where it stands.
bool expansion_may_write(ROKU &roku);
// A nested expansion that would bring the depth above this is refused.
inline constexpr int32_t EXPANSION_LIMIT = 20;
// A chain of slots deeper than the nesting limit goes on being filled at the limit, one slot
// at a time; a slot that fills itself, or slots that fill each other, would do so for ever.
// Past this many such fills in one top-level expansion, a pick that may hold slots is given
// up: far more than a chain of distinct slots needs, and each fill counts every place the
// pick goes into, so slots that multiply stop as soon as plain loops do.
inline constexpr int32_t FILLS_AT_LIMIT_MAX = 100;
