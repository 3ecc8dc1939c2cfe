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
// Left sides that name one value the engine holds, replaced without a draw, a command or a
// slot: a field of the clock, a surface, a variable ("%get[name]") and the user's name. A
// variable and the user's name are texts, which change nothing only while they hold no "%"
// and no backslash (is_inert_reference); the others are numbers.
bool is_state_left(std::u16string_view left);
// The name a "%get[name]" left side reads, or "" for any other left side.
std::u16string_view variable_of_left(std::u16string_view left);

int32_t compile_condition(const std::u16string &condition_text, ARRAYSTR &tokens);
void check_conditions(const DICTIONARY &dict, const ARRAYRESIMP &list);
