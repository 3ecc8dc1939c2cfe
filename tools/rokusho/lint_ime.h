// lint_ime: the full-width characters an IME types where the language reads ASCII ones: the
// operators and digits of a condition, "%" of a value, the comma between fields, the
// backslash of an entry or of markup, an ideographic space inside a compared word.
#pragma once
#include <string>

#include "lint_entries.h"

void check_ime_in_condition(const LINT_ENTRY &e, const std::u16string &condition,
                            LINT_FINDINGS &out);
void check_ime_in_sentence(const LINT_ENTRY &e, const std::u16string &text, LINT_FINDINGS &out);
// The first field of an entry: a full-width comma there joins what was meant as fields.
void check_ime_in_key(const LINT_ENTRY &e, LINT_FINDINGS &out);
// A line the loader drops (no entry, no continuation): one that begins with "¥" or "＼".
void check_ime_line(const std::string &file, int line, const std::u16string &text,
                    LINT_FINDINGS &out);
