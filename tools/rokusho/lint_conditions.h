// lint_conditions: a response entry's condition as the author meant it and as the engine
// reads it: operators without operands, parentheses, comparisons, event names.
#pragma once
#include <string>

#include "lint_entries.h"

// event_list: the entry is an "\\ev" entry, whose words name events.
void check_condition(const LINT_ENTRY &e, const std::u16string &condition, bool event_list,
                     const LINT_NAMES &names, LINT_FINDINGS &out);
