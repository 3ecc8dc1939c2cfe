// POSIX stand-ins for the Windows services: the shared library behaves as the DLL does.
// What Emscripten shares with it is in posix_shared.cpp and codepage.cpp.
#include "platform/codepage.h"
#include "platform/platform.h"

#include <cstdlib>
#include <ctime>
#include <semaphore.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <unistd.h>

PLAT_SEAM &plat_seam() {
  static PLAT_SEAM seam;
  return seam;
}

// ---- memory ----

void *plat_global_alloc(size_t n) { return std::calloc(n ? n : 1, 1); }
void plat_global_free(void *p) { std::free(p); }

void *plat_pages_alloc(size_t n) {
  void *p = mmap(nullptr, n ? n : 1, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return p == MAP_FAILED ? nullptr : p;
}

void plat_pages_free(void *p, size_t n) {
  if (p) munmap(p, n ? n : 1);
}

// ---- files ----

std::string plat_host_exe_path() {
  if (!plat_seam().host_exe_path.empty()) return plat_seam().host_exe_path;
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  return std::string(buf, static_cast<size_t>(n));
}

// ---- time ----

uint32_t plat_tick() {
  if (plat_seam().tick) return plat_seam().tick();
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  uint64_t ms =
      static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
  return static_cast<uint32_t>(ms);
}

// ---- code pages ----

const CP_TABLES &cp_tables(int cp) {
  if (cp == PLAT_CP_KOREAN) {
    static const CP_TABLES korean = cp_tables_from_iconv("CP949");
    return korean;
  }
  static const CP_TABLES japanese = cp_tables_from_iconv("CP932");
  return japanese;
}

// ---- operating-system facts ----

namespace {

uint32_t saturate(uint64_t bytes) {
  return bytes > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(bytes);
}

// The process's resident peak stands for its share of the address space: one system call,
// no file opened, and no walk of the allocator's lists (costly once a big ghost is loaded).
uint64_t own_address_space() {
  struct rusage usage {};
  if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
  return static_cast<uint64_t>(usage.ru_maxrss) * 1024u;
}

} // namespace

PLAT_MEMORY_STATUS plat_memory_status() {
  PLAT_MEMORY_STATUS m{};
  struct sysinfo si {};
  if (sysinfo(&si) != 0) return m;
  uint64_t unit = si.mem_unit ? si.mem_unit : 1;
  uint64_t phys_total = si.totalram * unit;
  uint64_t phys_avail = (si.freeram + si.bufferram) * unit;
  uint64_t page_total = phys_total + si.totalswap * unit;
  uint64_t page_avail = phys_avail + si.freeswap * unit;
  uint64_t virt_total = sizeof(void *) == 4 ? 0xC0000000ull : 0xFFFFFFFFull;
  uint64_t used = own_address_space();
  uint64_t virt_avail = used < virt_total ? virt_total - used : 0;
  m.load = phys_total ? static_cast<uint32_t>((phys_total - phys_avail) * 100 / phys_total) : 0;
  m.phys_total = saturate(phys_total), m.phys_avail = saturate(phys_avail);
  m.page_total = saturate(page_total), m.page_avail = saturate(page_avail);
  m.virt_total = saturate(virt_total), m.virt_avail = saturate(virt_avail);
  return m;
}

// ---- other programs ----

bool plat_mutex_exists(const std::string &name) {
  if (plat_seam().mutex_exists) return plat_seam().mutex_exists(name);
  sem_t *s = sem_open(("/" + name).c_str(), 0);
  if (s == SEM_FAILED) return false;
  sem_close(s);
  return true;
}

bool plat_window_exists(const std::string &window_class, const std::string &title) {
  if (plat_seam().window_exists) return plat_seam().window_exists(window_class, title);
  return false;
}
