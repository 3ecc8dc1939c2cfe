// percent: the "%" values a sentence or a condition may name, written once for expansion, the
// condition check and the author's lint: what a sentence does with each, whether a condition
// reads it itself, whether the check wants digits beside it, and the machine's fact it gives.
// Expansion fills the machine's facts from here; a test holds its other rows to the table.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "environment/cpuinfo.h"

enum class PERCENT_IN_SENTENCE {
  value, // expansion puts its value in its place (in a sentence and on a condition's left)
  slot,  // its first letters are a slot form: "%move" is the slot "%mo" and "ve"
  kept,  // left as written, for the host
};

struct PERCENT_VALUE {
  const char16_t *name;
  PERCENT_IN_SENTENCE in_sentence;
  bool read_by_condition; // a condition's left side reads it from the engine, unexpanded
  bool numeric;           // the condition check wants digits on the right of it
  std::u16string CPUINFO::*machine = nullptr; // the fact of the machine it gives, if one
};

// Every named value, longer names before their prefixes ("%cpummx+" before "%cpummx"). The
// forms with an argument or a class letter (%get[, %rand, %ref0, %[, %mX, %uX, %d, %k) are
// the expansion's own.
struct PERCENT_VALUES {
  const PERCENT_VALUE *rows;
  size_t count;
  const PERCENT_VALUE *begin() const { return rows; }
  const PERCENT_VALUE *end() const { return rows + count; }
};
PERCENT_VALUES percent_values();
// The row of exactly this name, or nullptr.
const PERCENT_VALUE *find_percent_value(std::u16string_view name);
// A number the engine holds and expansion puts in place (the clock, the surfaces): read
// without a draw, a command or a slot.
inline bool is_engine_number(const PERCENT_VALUE &v) {
  return v.in_sentence == PERCENT_IN_SENTENCE::value && v.numeric && !v.read_by_condition &&
         !v.machine;
}
