// The same generated ghost and session through the engine with its shortcuts and without:
// the input's bytes choose the ghost's entries and the requests. Any difference in a reply,
// the log, the files written or the generator's state after a request is a finding.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "differential.h"
#include "fuzz_ghost.h"

namespace {

std::string scratch_dir() {
  static const std::string dir = [] {
    std::string d = fuzz_ghost_dir() + "shortcuts/";
    std::error_code ec;
    std::filesystem::create_directories(d, ec);
    return d;
  }();
  return dir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  CHOICES choices;
  choices.data = data;
  choices.size = size;
  const DIFF_CASE c = generate_diff_case(choices);
  // A small budget: the plain run must stay well inside the bound per input.
  const DIFF_OUTCOME outcome = compare_shortcuts(c, scratch_dir(), 5000);
  if (!outcome.agreed)
    fuzz_fail("shortcuts changed the engine's answer",
              outcome.detail + "\n=== case\n" + describe_diff_case(c));
  return 0;
}
