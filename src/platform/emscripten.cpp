// Emscripten: the engine in a web page or under Node.js. Files, the clock and the system's
// facts are POSIX's (posix_shared.cpp) over Emscripten's file system and the page's clock;
// what a page has no such thing for differs: memory facts come from the heap, no other
// program is ever present, and the code-page tables are built into the library.
#include "platform/codepage_builtin.h"
#include "platform/platform.h"

#include <cstdlib>
#include <ctime>
#include <emscripten.h>
#include <emscripten/heap.h>
#include <unistd.h>

PLAT_SEAM &plat_seam() {
  static PLAT_SEAM seam;
  return seam;
}

// ---- memory ----

void *plat_global_alloc(size_t n) { return std::calloc(n ? n : 1, 1); }
void plat_global_free(void *p) { std::free(p); }

// The heap is all the memory a module has, and it never shrinks.
void *plat_pages_alloc(size_t n) { return std::calloc(n ? n : 1, 1); }
void plat_pages_free(void *p, size_t) { std::free(p); }

// ---- files ----

namespace {

// Under Node.js the host program is the script node runs; a page has none. Not through eval,
// which a page's content security policy may forbid.
EM_JS(char *, node_script_path, (), {
  var path = typeof process == "object" && process.argv && process.argv[1] || "";
  var size = lengthBytesUTF8(path) + 1;
  var out = _malloc(size);
  if (out) stringToUTF8(path, out, size);
  return out;
});

} // namespace

std::string plat_host_exe_path() {
  if (!plat_seam().host_exe_path.empty()) return plat_seam().host_exe_path;
  char *path = node_script_path();
  if (!path) return {};
  std::string out = path;
  std::free(path);
  return out;
}

// ---- time ----

uint32_t plat_tick() {
  if (plat_seam().tick) return plat_seam().tick();
  return static_cast<uint32_t>(static_cast<uint64_t>(emscripten_get_now()));
}

// ---- code pages ----

const CP_TABLES &cp_tables(int cp) {
  if (cp == PLAT_CP_KOREAN) {
    static const CP_TABLES korean = cp_unpack(CP_PACKED_949);
    return korean;
  }
  static const CP_TABLES japanese = cp_unpack(CP_PACKED_932);
  return japanese;
}

// ---- operating-system facts ----

namespace {

uint32_t saturate(uint64_t bytes) {
  return bytes > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(bytes);
}

} // namespace

// The heap's limit stands for the machine's memory, and the heap's top for what is in use:
// there is no paging file and no other process.
PLAT_MEMORY_STATUS plat_memory_status() {
  PLAT_MEMORY_STATUS m{};
  uint64_t total = emscripten_get_heap_max();
  uint64_t used = reinterpret_cast<uintptr_t>(sbrk(0));
  uint64_t avail = used < total ? total - used : 0;
  uint64_t virt_total = 0xC0000000ull; // as for a 32-bit process
  m.load = total ? static_cast<uint32_t>((total - avail) * 100 / total) : 0;
  m.phys_total = m.page_total = saturate(total);
  m.phys_avail = m.page_avail = saturate(avail);
  m.virt_total = saturate(virt_total);
  m.virt_avail = saturate(used < virt_total ? virt_total - used : 0);
  return m;
}

// ---- other programs ----

bool plat_mutex_exists(const std::string &name) {
  if (plat_seam().mutex_exists) return plat_seam().mutex_exists(name);
  return false;
}

bool plat_window_exists(const std::string &window_class, const std::string &title) {
  if (plat_seam().window_exists) return plat_seam().window_exists(window_class, title);
  return false;
}
