#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "test_support.h"
#include "variables/expression.h"

namespace {

struct VALUE_CASE {
  const char *text;
  int32_t value;
};

TEST(Expression, ComputesValues) {
  const std::vector<VALUE_CASE> cases = {
      {"1+2*3", 7},
      {"(1+2)*3", 9},
      {"7-2-1", 4},
      {"8/2/2", 2},
      {"2*3/4", 1}, // left to right at the high level
      {"8/2*3", 12},
      {"-7/2", -3},  // truncated toward zero
      {"-7\\2", -1}, // remainder takes the sign of the left operand
      {"7\\-2", 1},
      {"5*-3", -15},
      {"5--3", 8},
      {"-(3)", -3},
      {"10 000", 10000}, // skipped characters join digits
      {"1 + 2", 3},
      {"1.5", 15},
      {"2(3)", 23},
      {"(1)(2)", 2}, // values left below the top are ignored
      {"(1+2", 3},   // unmatched "(" is no error
      {"1)*2", 2},   // nor a surplus ")"
      {"2147483647+1", INT32_MIN},
      {"-2147483648-1", INT32_MAX},
      {"65536*65536", 0},
      {"-2147483648/-1", INT32_MIN},
      {"-2147483648\\-1", 0},
      {"42", 42},
      {"(1+2)-3", 0}, // a sign after a group is an operator
      {"(5)-(3)", 2},
      {"(2)*(3)+(4)", 10},
  };
  for (const VALUE_CASE &c : cases)
    EXPECT_EQ(evaluate_expression(W(c.text)), c.value) << c.text;
}

struct ERROR_CASE {
  const char *text;
  const char *message;
};

TEST(Expression, RaisesErrors) {
  const std::vector<ERROR_CASE> cases = {
      {"1/0", "zero divide"}, {"1\\0", "zero divide"}, {"5/(3-3)", "zero divide"},
      {"*", "invalid"},       {"5*-", "invalid"},      {"+", "invalid"},
      {"", "invalid"},        {"abc", "invalid"},      {"()", "invalid"},
      {"()-3", "invalid"},
  };
  for (const ERROR_CASE &c : cases) {
    try {
      int32_t v = evaluate_expression(W(c.text));
      ADD_FAILURE() << c.text << " gave " << v;
    } catch (const EXPRESSION_ERROR &e) {
      EXPECT_STREQ(e.what(), c.message) << c.text;
    }
  }
}

} // namespace
