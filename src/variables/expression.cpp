// expression: integer expressions of assignments, converted to postfix and evaluated.
#include "variables/expression.h"

#include <cstdint>
#include <vector>

#include "text/trim.h"

namespace {

using POSTFIX = std::vector<std::u16string>;

bool is_high_operator(char16_t c) { return c == u'*' || c == u'/' || c == u'\\'; }

void flush_number(std::u16string &number, POSTFIX &output) {
  if (number.empty()) return;
  output.push_back(number);
  number.clear();
}

// Moves operators to the output, top first, until the top is "(" (left in place) or none is left.
void move_to_open(std::u16string &stack, POSTFIX &output) {
  while (!stack.empty() && stack.back() != u'(') {
    output.push_back(std::u16string(1, stack.back()));
    stack.pop_back();
  }
}

POSTFIX to_postfix(const std::u16string &text) {
  std::u16string wrapped = u"(" + text + u")";
  std::u16string number, stack;
  POSTFIX output;
  bool after_digit = false;
  for (char16_t c : wrapped) {
    if (c >= u'0' && c <= u'9') {
      number += c;
      after_digit = true;
    } else if (c == u'+' || c == u'-') {
      if (after_digit) {
        flush_number(number, output);
        move_to_open(stack, output);
        stack += c;
      } else {
        number += c; // a sign
      }
      after_digit = false;
    } else if (c == u'(') {
      // The number text is not ended: digits before "(" join those after it.
      stack += c;
      after_digit = false;
    } else if (c == u')') {
      flush_number(number, output);
      move_to_open(stack, output);
      if (!stack.empty()) stack.pop_back();
      // A group ends an operand like a digit does: "(1+2)-3" is a difference, not 3 and -3.
      after_digit = true;
    } else if (is_high_operator(c)) {
      flush_number(number, output);
      if (!stack.empty() && is_high_operator(stack.back())) {
        output.push_back(std::u16string(1, stack.back()));
        stack.pop_back();
      }
      stack += c;
      after_digit = false;
    }
    // Every other character is skipped.
  }
  return output;
}

// Wrapping two's complement: computed unsigned, so overflow is defined.
int32_t wrap(uint32_t v) { return static_cast<int32_t>(v); }

int32_t apply_operator(const std::u16string &op, int32_t l, int32_t r) {
  uint32_t ul = static_cast<uint32_t>(l), ur = static_cast<uint32_t>(r);
  if (op == u"+") return wrap(ul + ur);
  if (op == u"-") return wrap(ul - ur);
  if (op == u"*") return wrap(ul * ur);
  if (op == u"/" || op == u"\\") {
    if (r == 0) throw EXPRESSION_ERROR("zero divide");
    if (l == INT32_MIN && r == -1)
      return op == u"/" ? INT32_MIN : 0; // the one quotient that overflows
    return op == u"/" ? l / r : l % r;
  }
  throw EXPRESSION_ERROR("invalid"); // a run of signs without digits
}

} // namespace

int32_t evaluate_expression(std::u16string text) {
  std::vector<int32_t> values;
  for (const std::u16string &item : to_postfix(text)) {
    if (is_number(item)) {
      values.push_back(text_to_int(item));
    } else if (!item.empty()) {
      if (values.size() < 2) throw EXPRESSION_ERROR("invalid");
      int32_t r = values.back();
      values.pop_back();
      int32_t l = values.back();
      values.back() = apply_operator(item, l, r);
    }
  }
  if (values.empty()) throw EXPRESSION_ERROR("invalid"); // nothing that yields a value
  return values.back();
}
