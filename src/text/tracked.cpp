#include "text/tracked.h"

#include <cstdio>
#include <limits>

#include "platform/platform.h"
#include "text/log.h"

namespace {

// Process-wide: blocks outlive any one load.
struct TRACKED_STATE {
  // Blocks handed out and not yet released; the only record of them.
  int32_t outstanding = 0;
  // Allocations left before the test hook makes one fail; negative: none will.
  int32_t fail_countdown = -1;
  // Set while an allocation failure is being logged: the log itself allocates, and a heap
  // that is truly exhausted would otherwise recurse without end.
  bool reporting_failure = false;
};
TRACKED_STATE tracked;

constexpr size_t header_size = 4;
constexpr unsigned char guard = 0xFF;

uint32_t read_size(const unsigned char *block) {
  return static_cast<uint32_t>(block[0]) | static_cast<uint32_t>(block[1]) << 8 |
         static_cast<uint32_t>(block[2]) << 16 | static_cast<uint32_t>(block[3]) << 24;
}

void write_size(unsigned char *block, uint32_t n) {
  for (int i = 0; i < 4; ++i)
    block[i] = static_cast<unsigned char>(n >> (8 * i));
}

bool hook_says_fail() {
  if (tracked.fail_countdown < 0) return false;
  if (tracked.fail_countdown-- > 0) return false;
  return true;
}

void *system_block(size_t n) {
  if (hook_says_fail()) return nullptr;
  if (n > std::numeric_limits<uint32_t>::max() - header_size - 1) return nullptr;
  return plat_global_alloc(n + header_size + 1);
}

bool shown_as_itself(unsigned char c) {
  return (c >= 0x20 && c <= 0x7E) || (c >= 0xA1 && c <= 0xDF);
}

} // namespace

void *tracked_alloc(const char *unit, int line, size_t n) {
  auto *block = static_cast<unsigned char *>(system_block(n));
  if (!block) {
    if (!tracked.reporting_failure) {
      tracked.reporting_failure = true;
      log_line_bytes("Memory allocate error! : ", unit, line);
      tracked.reporting_failure = false;
    }
    return nullptr;
  }
  write_size(block, static_cast<uint32_t>(n));
  block[header_size + n] = guard;
  ++tracked.outstanding;
  return block + header_size;
}

// A null pointer is no block: ignored rather than read four bytes before it.
void tracked_free(const char *unit, int line, void *p) {
  if (!p) return;
  unsigned char *block = static_cast<unsigned char *>(p) - header_size;
  uint32_t n = read_size(block);
  if (block[header_size + n] != guard) {
    log_line_bytes("Buffer over run! : ", unit, line);
    tracked_dump("Dump", block, n);
  }
  plat_global_free(block);
  --tracked.outstanding;
}

void tracked_dump(const std::string &title, const unsigned char *block, uint32_t n) {
  std::FILE *f = log_open_bytes(title);
  if (!f) return;
  const unsigned char *area = block + header_size;
  std::fprintf(f, "*** %s ***", title.c_str());
  std::fprintf(f, "Memory dump: size=%ld\n", static_cast<long>(read_size(block)));
  std::fputs("HEX: ", f);
  for (uint32_t i = 0; i <= n; ++i)
    std::fprintf(f, "%02X ", area[i]);
  std::fputs("\n", f);
  std::fputs("ASC: ", f);
  for (uint32_t i = 0; i <= n; ++i)
    std::fputc(shown_as_itself(area[i]) ? area[i] : '.', f);
  std::fputs("\n\n", f);
  std::fclose(f);
}

void tracked_leak_check() {
  if (tracked.outstanding != 0) log_line_bytes("Memory leak!");
}

int32_t tracked_outstanding() { return tracked.outstanding; }

void tracked_fail_after(int32_t n) { tracked.fail_countdown = n; }
