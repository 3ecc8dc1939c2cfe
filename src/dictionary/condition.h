// condition: the condition language of response entries: compile, evaluate, check.
#pragma once
#include "dictionary/records.h"

struct ROKU;

int32_t compile_condition(const std::u16string &condition_text, ARRAYSTR &tokens);
bool evaluate_condition(ROKU &roku, const std::u16string &context, const ARRAYSTR &tokens);
// The context as a condition reads it (trimmed, A to Z lowered), and the evaluation against
// it: a lookup that evaluates many conditions against one key prepares the key once.
std::u16string condition_context(const std::u16string &context);
bool evaluate_prepared_condition(ROKU &roku, const std::u16string &haystack,
                                 const ARRAYSTR &tokens);
void check_conditions(ROKU &roku, const ARRAYRESIMP &list);
