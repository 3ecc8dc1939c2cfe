// expression: integer expressions of assignments (infix to postfix, wrapping 32-bit values).
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>

// "invalid" or "zero divide".
struct EXPRESSION_ERROR : std::runtime_error {
  using std::runtime_error::runtime_error;
};

int32_t evaluate_expression(std::u16string text);
