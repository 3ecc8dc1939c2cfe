// platform: the only interface to the operating system; win32.cpp, posix.cpp and
// emscripten.cpp (the WebAssembly build) implement it.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

// Memory blocks exchanged with the host, and the storage of tracked blocks: zero-filled.
void *plat_global_alloc(size_t n);
void plat_global_free(void *p);
// Zero-filled pages of their own, given back to the system when freed (heap blocks are kept
// by the heap for reuse). Null when they cannot be had.
void *plat_pages_alloc(size_t n);
void plat_pages_free(void *p, size_t n);

// Full path of the host program's executable ("" when unknown) and its path separator.
std::string plat_host_exe_path();
char plat_path_separator();

// Names (not paths) in dir that begin with prefix and end with suffix, both without regard
// to case, sorted by case-insensitive byte order. dir ends with a separator.
std::vector<std::string> plat_find_files(const std::string &dir, const std::string &prefix,
                                         const std::string &suffix);

// Text-mode reading: CR LF becomes LF and a 0x1A byte ends the file.
struct TEXT_FILE;
TEXT_FILE *plat_text_open(const std::string &path);
int plat_text_getc(TEXT_FILE *f); // a byte 0..255, or -1 at the end
// Reads at most n - 1 bytes up to and including the next LF into buf and zero-terminates it.
// Returns false when the end was reached before any byte was read (buf then holds "").
bool plat_text_gets(TEXT_FILE *f, char *buf, int n);
bool plat_text_eof(TEXT_FILE *f);
void plat_text_close(TEXT_FILE *f);

// Appends bytes in text mode (LF written as CR LF); false when the file cannot be opened.
bool plat_text_append(const std::string &path, const std::string &bytes);
// Replaces the file's content with bytes (binary) through a temporary file in the same
// directory, forced to the disk and then renamed over it (on POSIX the directory is forced
// too), so a failed or interrupted write, a kill or a power cut leaves the old file or the
// new one, whole.
bool plat_write_file_atomic(const std::string &path, const std::string &bytes);

// Millisecond tick since some fixed moment, wrapping at 32 bits.
uint32_t plat_tick();
// Seconds since 1970-01-01 UTC, and the local calendar time of such a moment.
int64_t plat_time();
bool plat_localtime(int64_t t, std::tm &out);
// strftime into at most max bytes, where "%z" stands for the local time zone's name on every
// platform (runtimes differ: some give the name, some a numeric offset).
std::string plat_format_time(const char *pattern, const std::tm &tm, size_t max);

// Code pages: PLAT_CP_SYSTEM is the system's ANSI code page (932 on POSIX and Emscripten).
enum { PLAT_CP_SYSTEM = 0, PLAT_CP_JAPANESE = 932, PLAT_CP_KOREAN = 949 };
int plat_system_codepage();
// Whole-text conversions; false when the bytes or some code unit cannot be converted
// (out then holds what could be converted, its content is not otherwise defined).
bool plat_mb_to_wide(int cp, const std::string &in, std::u16string &out);
bool plat_wide_to_mb(int cp, const std::u16string &in, std::string &out);
// One code unit; false when the code page has no character for it.
bool plat_wide_unit_to_mb(int cp, char16_t unit, std::string &out);
int plat_max_char_bytes(int cp);

// Operating-system facts.
struct PLAT_OS_VERSION {
  uint32_t platform; // 0 Win32s, 1 Windows 9x, 2 Windows NT, anything else: other
  uint32_t major, minor, build;
};
PLAT_OS_VERSION plat_os_version();
struct PLAT_SYSTEM_INFO {
  uint32_t processor_type; // 386, 486, 586, or something else
  uint32_t processor_count;
};
PLAT_SYSTEM_INFO plat_system_info();
struct PLAT_MEMORY_STATUS { // the 32-bit form: byte counts saturate at 0xFFFFFFFF
  uint32_t load;            // percent
  uint32_t phys_total, phys_avail, page_total, page_avail, virt_total, virt_avail;
};
PLAT_MEMORY_STATUS plat_memory_status();

// Processor identification: false when the processor does not offer CPUID.
bool plat_cpuid_available();
void plat_cpuid(uint32_t leaf, uint32_t regs[4]); // eax, ebx, ecx, edx

// Presence of other programs: a named mutex, a top-level window (names in the ANSI code page).
bool plat_mutex_exists(const std::string &name);
bool plat_window_exists(const std::string &window_class, const std::string &title);

// What plat_write_file_atomic has done since the process began: calls forcing a temporary
// file to the disk, and temporaries renamed over the file they replace.
struct PLAT_FILE_COUNTS {
  uint32_t flushes = 0;
  uint32_t renames = 0;
};

// Test seam: tests and the author's tool may replace these (null or empty means the real
// one) and read what the platform counted.
struct PLAT_SEAM {
  int64_t (*now)() = nullptr;
  uint32_t (*tick)() = nullptr;
  std::string host_exe_path;
  bool (*mutex_exists)(const std::string &name) = nullptr;
  bool (*window_exists)(const std::string &window_class, const std::string &title) = nullptr;
  // Called with the file's path when its temporary is on the disk, just before the rename.
  void (*before_rename)(const std::string &path) = nullptr;
  PLAT_FILE_COUNTS file_counts;
};
PLAT_SEAM &plat_seam();
