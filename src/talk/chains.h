// chains: filling sentence slots from chains and the main AI list.
#pragma once
#include <cstdint>
#include <string>

struct ROKU;

// Pick expansions in progress, bounding their recursion.
struct PICK_STATE {
  int32_t expansions_in_progress = 0;
  // Set when a pick reached the nesting limit; until the outermost pick expansion ends, picks
  // that may hold slots are given up unexpanded (each would only reach the limit again, and
  // several slots per pick would multiply that work at every level).
  bool overflow = false;
};

void fill_slot(ROKU &roku, std::u16string &sentence, std::u16string token);
