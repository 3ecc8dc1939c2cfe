// evaluate: conditions and assigned expressions, evaluated with the engine's values.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "dictionary/records.h"

struct ROKU;

bool evaluate_condition(ROKU &roku, const std::u16string &context, const ARRAYSTR &tokens);
// The context as a condition reads it (trimmed, A to Z lowered), and the evaluation against
// it: a lookup that evaluates many conditions against one key prepares the key once.
std::u16string condition_context(const std::u16string &context);
// The values of the left sides that read nothing a lookup changes, taken once per lookup.
// Only for a lookup outside any expansion: an expansion inside one counts every replacement.
struct CONDITION_MEMO {
  std::vector<std::pair<std::u16string, std::u16string>> values;
};
bool evaluate_prepared_condition(ROKU &roku, const std::u16string &haystack,
                                 const ARRAYSTR &tokens, CONDITION_MEMO *memo = nullptr);
// The value of a comparison's left side as the comparison reads it (A to Z lowered).
std::u16string condition_left_value(ROKU &roku, const std::u16string &left, CONDITION_MEMO *memo);
// What evaluating a condition in a lookup outside any expansion reads and does.
enum class CONDITION_READS {
  // Words, references and counters: what stays the same for the whole lookup; changes nothing.
  LOOKUP_CONSTANTS,
  // Also values of the engine that change nothing as they are read (the clock, a variable...),
  // which another condition's command or the time may change between two entries.
  STATES,
  // A left side that may draw, run a command or fill a slot.
  ANYTHING,
};
CONDITION_READS condition_reads(const ROKU &roku, const ARRAYSTR &tokens);
// Whether each reference of the mask (bit n for "%refn") expands to itself, changing nothing.
bool references_inert(const ROKU &roku, uint32_t mask);
// Whether each of these left sides (is_state_left) is read now without changing anything.
bool states_inert(const ROKU &roku, const ARRAYSTR &lefts);

// Stores the variable: an expression's value (its tokens substituted), or else the text as
// written.
void set_variable(ROKU &roku, const std::u16string &name, std::u16string value);
// Replaces each token of an expression by its value: "%" tokens are expanded, names of
// variables read, numbers kept. Raises EXPRESSION_ERROR for an unknown name.
void substitute_variables(ROKU &roku, std::u16string &text);
