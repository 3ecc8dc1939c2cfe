// Sentences through finish_sentence on the small ghost: slots, chains, commands, variables and
// nesting. Input fields are separated by zero bytes: the sentence, then optionally references
// 0 to 7, the X-RK-Time value, the event, the word and the user name.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_ghost.h"
#include "module/roku.h"
#include "talk/expand.h"
#include "text/tracked.h"

namespace {

std::vector<std::u16string> split_fields(const uint8_t *data, size_t size) {
  std::vector<std::u16string> fields;
  size_t start = 0;
  for (size_t i = 0; i <= size; ++i)
    if (i == size || data[i] == 0) {
      fields.push_back(fuzz_wide(data + start, i - start));
      start = i + 1;
    }
  return fields;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz_load_ghost();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz_restore_ghost();
  ROKU &r = roku();
  r.conversation_open = 1;

  std::vector<std::u16string> fields = split_fields(data, size);
  fields.resize(13);
  for (int i = 0; i < 8; ++i)
    r.req.references[i] = fields[1 + i];
  r.req.x_time = fields[9];
  r.event = fields[10].empty() ? u"OnBoot" : fields[10];
  r.req.word = fields[11];
  if (!fields[12].empty()) r.user_name = fields[12];

  int32_t before = tracked_outstanding();
  std::u16string sentence = fields[0];
  finish_sentence(r, sentence);
  if (expansion_depth(roku()) != 0) fuzz_fail("an expansion was left in progress");
  if (tracked_outstanding() != before) fuzz_fail("tracked blocks leaked by an expansion");
  fuzz_trim_log();
  return 0;
}
