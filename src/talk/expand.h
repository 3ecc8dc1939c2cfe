// expand: sentence expansion ("%" variables, slots, commands) and finishing for a reply.
#pragma once
#include <cstdint>
#include <string>

struct ROKU;

void expand_sentence(ROKU &roku, std::u16string &sentence);
void finish_sentence(ROKU &roku, std::u16string &sentence);

// How one handling at the scan position ends.
enum EXPAND_RESULT { EXPAND_REPLACE, EXPAND_SKIP, EXPAND_END };

int32_t expansion_depth(); // expansions in progress

// Counts one replacement in sentence against the budget of the expansion in progress; true
// once the budget is spent (the expansion then stops where it stands).
bool expansion_over_budget(const std::u16string &sentence);

// Counts one command that writes the ghost's files (each write is a whole file replaced on
// disk) against the expansion in progress; false once its budget is spent, and the expansion
// then stops where it stands.
bool expansion_may_write();
// A nested expansion that would bring the depth above this is refused.
inline constexpr int32_t EXPANSION_LIMIT = 20;
