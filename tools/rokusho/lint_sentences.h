// lint_sentences: a sentence's slots, commands and bracketed forms.
#pragma once
#include <string>

#include "lint_entries.h"

void check_sentence(const LINT_ENTRY &e, const std::u16string &text, const LINT_NAMES &names,
                    LINT_FINDINGS &out);
