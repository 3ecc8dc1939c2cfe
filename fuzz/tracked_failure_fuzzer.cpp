// One tracked allocation fails somewhere inside a request, a load or an expansion: the work
// must end quietly (a null handle or an empty reply at worst), give back every block it
// took, and leave an engine that answers the next request. Input: the number of allocations
// that succeed first, the operation (request, load, sentence), then its bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_ghost.h"
#include "module/roku.h"
#include "talk/expand.h"
#include "text/tracked.h"

namespace {

void request_with_failure(const std::string &bytes) {
  char *block = static_cast<char *>(std::malloc(bytes.size() + 1));
  std::memcpy(block, bytes.data(), bytes.size());
  long len = static_cast<long>(bytes.size());
  char *reply = request(block, &len);
  if (!reply) return;
  std::string out(reply, static_cast<size_t>(len));
  std::free(reply);
  // A failed conversion buffer makes an empty reply text, which the host then gets as it is.
  if (!out.empty() && out.rfind("SHIORI/2.6 ", 0) != 0)
    fuzz_fail("reply does not start with SHIORI/2.6", out);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz_load_ghost();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 2) return 0;
  fuzz_restore_ghost();
  std::string rest(reinterpret_cast<const char *>(data) + 2, size - 2);
  int32_t before = tracked_outstanding();
  tracked_fail_after(data[0]);
  switch (data[1] % 3) {
  case 0:
    request_with_failure(rest);
    break;
  case 1:
    fuzz_load(fuzz_ghost_dir());
    break;
  default: {
    std::u16string sentence = fuzz_wide(rest);
    finish_sentence(roku(), sentence);
    break;
  }
  }
  tracked_fail_after(-1);
  if (tracked_outstanding() != before) fuzz_fail("tracked blocks leaked after a failed allocation");
  if (expansion_depth(roku()) != 0) fuzz_fail("an expansion was left in progress");
  fuzz_restore_ghost();
  fuzz_expect_alive();
  fuzz_trim_log();
  return 0;
}
