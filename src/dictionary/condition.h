// condition: the condition language of response entries: compile and check.
#pragma once
#include "dictionary/records.h"

struct DICTIONARY;

// Joins the sides and the operator of a comparison token.
inline constexpr char16_t CONDITION_SEPARATOR = u'\u0001';

int32_t compile_condition(const std::u16string &condition_text, ARRAYSTR &tokens);
void check_conditions(const DICTIONARY &dict, const ARRAYRESIMP &list);
