// condition: the condition language of response entries: compile, evaluate, check.
#pragma once
#include "dictionary/records.h"

struct ROKU;

int32_t compile_condition(const std::u16string &condition_text, ARRAYSTR &tokens);
bool evaluate_condition(ROKU &roku, const std::u16string &context, const ARRAYSTR &tokens);
void check_conditions(ROKU &roku, const ARRAYRESIMP &list);
