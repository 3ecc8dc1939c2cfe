// Request bytes through the whole engine: each input is a short session, requests separated
// by a line "----" as in recorded host sessions, replayed on the small ghost from a fixed state.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_ghost.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz_load_ghost();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz_restore_ghost();
  std::string input(reinterpret_cast<const char *>(data), size);
  const std::string separator = "----\r\n";
  size_t start = 0;
  int count = 0;
  while (start <= input.size() && count < 64) {
    size_t end = input.find(separator, start);
    if (end == std::string::npos) end = input.size();
    fuzz_request(input.substr(start, end - start), true);
    ++count;
    start = end + separator.size();
  }
  fuzz_expect_alive();
  fuzz_trim_log();
  return 0;
}
