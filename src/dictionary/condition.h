// condition: the condition language of response entries: compile and check.
#pragma once
#include <string_view>

#include "dictionary/records.h"

struct DICTIONARY;

// Joins the sides and the operator of a comparison token.
inline constexpr char16_t CONDITION_SEPARATOR = u'\u0001';

// Left sides a lookup may read once for all its conditions: a reference ("%ref0" to "%ref7"),
// which changes nothing unless its text holds a slot or a command, and the engine's counters.
bool is_reference_left(std::u16string_view left);
bool is_counter_left(std::u16string_view left);
// Whether a reference's text expands to itself and changes nothing (no "%", no backslash).
bool is_inert_reference(std::u16string_view text);

int32_t compile_condition(const std::u16string &condition_text, ARRAYSTR &tokens);
void check_conditions(const DICTIONARY &dict, const ARRAYRESIMP &list);
