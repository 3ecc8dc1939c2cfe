// Condition texts through compile, evaluate and the post-load check. Input: the condition,
// then optionally a zero byte and the context it is evaluated against.
#include <cstddef>
#include <cstdint>
#include <string>

#include "dictionary/condition.h"
#include "fuzz_ghost.h"
#include "module/roku.h"
#include "talk/expand.h"
#include "text/tracked.h"
#include "talk/evaluate.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz_load_ghost();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string input(reinterpret_cast<const char *>(data), size);
  size_t zero = input.find('\0');
  std::u16string condition = fuzz_wide(input.substr(0, zero));
  std::u16string context =
      zero == std::string::npos ? u"OnMouseMove\x01head" : fuzz_wide(input.substr(zero + 1));
  fuzz_restore_ghost();
  ROKU &r = roku();
  int32_t before = tracked_outstanding();

  ARRAYSTR tokens;
  int32_t priority = compile_condition(condition, tokens);
  int32_t operators = 0;
  for (char16_t c : condition)
    operators += c == u'&' || c == u'|';
  if (priority != operators) fuzz_fail("priority is not the count of & and |");
  for (const auto &t : tokens)
    if (t.empty()) fuzz_fail("compile produced an empty token");

  bool first = evaluate_condition(r, context, tokens);
  // Left sides with "%" expand (slots draw, commands act), so only plain ones must repeat.
  if (condition.find(u'%') == std::u16string::npos &&
      evaluate_condition(r, context, tokens) != first)
    fuzz_fail("the same condition evaluated twice gave two results");
  ARRAYRESIMP list;
  list.emplace_back(condition, u"x");
  check_conditions(r, list);

  if (expansion_depth(roku()) != 0) fuzz_fail("an expansion was left in progress");
  if (tracked_outstanding() != before) fuzz_fail("tracked blocks leaked by a condition");
  fuzz_trim_log();
  return 0;
}
