// evaluate: conditions and assigned expressions, evaluated with the engine's values.
#pragma once
#include <string>

#include "dictionary/records.h"

struct ROKU;

bool evaluate_condition(ROKU &roku, const std::u16string &context, const ARRAYSTR &tokens);
// The context as a condition reads it (trimmed, A to Z lowered), and the evaluation against
// it: a lookup that evaluates many conditions against one key prepares the key once.
std::u16string condition_context(const std::u16string &context);
bool evaluate_prepared_condition(ROKU &roku, const std::u16string &haystack,
                                 const ARRAYSTR &tokens);

// Stores the variable: an expression's value (its tokens substituted), or else the text as
// written.
void set_variable(ROKU &roku, const std::u16string &name, std::u16string value);
// Replaces each token of an expression by its value: "%" tokens are expanded, names of
// variables read, numbers kept. Raises EXPRESSION_ERROR for an unknown name.
void substitute_variables(ROKU &roku, std::u16string &text);
