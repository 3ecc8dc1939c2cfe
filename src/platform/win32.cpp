// Placeholder bodies until the unit is written.
#include "platform/platform.h"

#include <cstdlib>
// Windows build: filled in with the real Windows calls.

void *plat_global_alloc(size_t n) { return std::calloc(n ? n : 1, 1); }
void plat_global_free(void *p) { std::free(p); }
std::string plat_host_exe_path() { return {}; }
char plat_path_separator() { return '\\'; }
std::vector<std::string> plat_find_files(const std::string &, const std::string &, const std::string &) { return {}; }
TEXT_FILE *plat_text_open(const std::string &) { return nullptr; }
int plat_text_getc(TEXT_FILE *) { return -1; }
bool plat_text_gets(TEXT_FILE *, char *buf, int) { buf[0] = 0; return false; }
bool plat_text_eof(TEXT_FILE *) { return true; }
void plat_text_close(TEXT_FILE *) {}
bool plat_text_append(const std::string &, const std::string &) { return false; }
bool plat_write_file_atomic(const std::string &, const std::string &) { return false; }
uint32_t plat_tick() { return 0; }
int64_t plat_time() { return 0; }
bool plat_localtime(int64_t, std::tm &out) { out = std::tm{}; return false; }
int plat_system_codepage() { return 932; }
bool plat_mb_to_wide(int, const std::string &, std::u16string &out) { out.clear(); return false; }
bool plat_wide_to_mb(int, const std::u16string &, std::string &out) { out.clear(); return false; }
bool plat_wide_unit_to_mb(int, char16_t, std::string &out) { out.clear(); return false; }
int plat_max_char_bytes(int) { return 2; }
PLAT_OS_VERSION plat_os_version() { return {99, 0, 0, 0}; }
PLAT_SYSTEM_INFO plat_system_info() { return {586, 1}; }
PLAT_MEMORY_STATUS plat_memory_status() { return {}; }
bool plat_cpuid_available() { return false; }
void plat_cpuid(uint32_t, uint32_t regs[4]) { regs[0] = regs[1] = regs[2] = regs[3] = 0; }
bool plat_mutex_exists(const std::string &) { return false; }
bool plat_window_exists(const std::string &, const std::string &) { return false; }
PLAT_SEAM &plat_seam() { static PLAT_SEAM seam; return seam; }
