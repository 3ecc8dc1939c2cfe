// Expression texts through evaluate_expression: an integer or EXPRESSION_ERROR, nothing else
// (no other exception, no trap on overflow or division).
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_ghost.h"
#include "variables/expression.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::u16string text = fuzz_wide(data, size);
  int32_t first = 0;
  bool ok = false;
  try {
    first = evaluate_expression(text);
    ok = true;
  } catch (const EXPRESSION_ERROR &) {
  }
  // Characters other than digits, signs, operators and parentheses are skipped.
  std::u16string kept;
  for (char16_t c : text)
    if ((c >= u'0' && c <= u'9') || std::u16string(u"+-*/\\()").find(c) != std::u16string::npos)
      kept += c;
  try {
    int32_t again = evaluate_expression(kept);
    if (!ok || again != first) fuzz_fail("skipped characters changed the result");
  } catch (const EXPRESSION_ERROR &) {
    if (ok) fuzz_fail("skipped characters changed the result");
  }
  return 0;
}
