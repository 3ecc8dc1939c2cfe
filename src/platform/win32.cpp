// The platform layer on Windows: the real kernel, user-interface and runtime-library calls.
#include "platform/file_names.h"
#include "platform/platform.h"

#include <algorithm>
#include <cpuid.h>
#include <cstdio>
#include <ctime>
#include <windows.h>

PLAT_SEAM &plat_seam() {
  static PLAT_SEAM seam;
  return seam;
}

// ---- memory ----

void *plat_global_alloc(size_t n) {
  // A fixed block's handle is its address.
  return reinterpret_cast<void *>(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, n ? n : 1));
}

void plat_global_free(void *p) {
  if (p) GlobalFree(reinterpret_cast<HGLOBAL>(p));
}

void *plat_pages_alloc(size_t n) {
  return VirtualAlloc(nullptr, n ? n : 1, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void plat_pages_free(void *p, size_t) {
  if (p) VirtualFree(p, 0, MEM_RELEASE);
}

// ---- files ----

std::string plat_host_exe_path() {
  if (!plat_seam().host_exe_path.empty()) return plat_seam().host_exe_path;
  // Room for long paths: a cut path would name another directory.
  std::string buf(32768, '\0');
  DWORD n = GetModuleFileNameA(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
  if (n == 0 || n >= buf.size()) return {};
  buf.resize(n);
  return buf;
}

char plat_path_separator() { return '\\'; }

std::vector<std::string> plat_find_files(const std::string &dir, const std::string &prefix,
                                         const std::string &suffix) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((dir + prefix + "*" + suffix).c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return names;
  do {
    std::string name = fd.cFileName;
    // The wildcard also matches short 8.3 names ("ai1.txtx" as "AI1~1.TXT"); keep long names
    // that match themselves, as the POSIX build does.
    if (names_match(name, prefix, suffix)) names.push_back(name);
  } while (FindNextFileA(h, &fd));
  FindClose(h);
  // FAT drives and wine give directory order; sort as NTFS would.
  std::sort(names.begin(), names.end(), names_less);
  return names;
}

struct TEXT_FILE {
  FILE *file = nullptr;
};

TEXT_FILE *plat_text_open(const std::string &path) {
  FILE *f = std::fopen(path.c_str(), "r"); // the runtime's text mode
  if (!f) return nullptr;
  return new TEXT_FILE{f};
}

int plat_text_getc(TEXT_FILE *f) {
  int c = std::getc(f->file);
  return c == EOF ? -1 : c;
}

bool plat_text_gets(TEXT_FILE *f, char *buf, int n) {
  if (n > 0) buf[0] = 0;
  if (!std::fgets(buf, n, f->file)) {
    if (n > 0) buf[0] = 0;
    return false;
  }
  return true;
}

bool plat_text_eof(TEXT_FILE *f) { return std::feof(f->file) != 0; }

void plat_text_close(TEXT_FILE *f) {
  if (!f) return;
  std::fclose(f->file);
  delete f;
}

namespace {

bool write_handle(HANDLE h, const std::string &bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 20));
    DWORD written = 0;
    if (!WriteFile(h, bytes.data() + done, chunk, &written, nullptr) || written == 0) return false;
    done += written;
  }
  return true;
}

// Forces the file's bytes to the disk. The call itself is counted, so that a write whose
// flush is left out shows in the count.
bool flush_to_disk(HANDLE h) {
  ++plat_seam().file_counts.flushes;
  return FlushFileBuffers(h) != 0;
}

} // namespace

bool plat_write_file_atomic(const std::string &path, const std::string &bytes) {
  // One fixed name per file: a temporary left by a process killed mid-write is simply
  // written over by the next save instead of piling up. The bytes reach the disk before the
  // move: a file system may keep a rename and lose the bytes written before it.
  std::string temp = path + ".tmp";
  HANDLE h = CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  bool ok = write_handle(h, bytes) && flush_to_disk(h);
  ok = CloseHandle(h) && ok;
  if (ok && plat_seam().before_rename) plat_seam().before_rename(path);
  if (ok && MoveFileExA(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    ++plat_seam().file_counts.renames;
    return true;
  }
  DeleteFileA(temp.c_str());
  return false;
}

// ---- time ----

uint32_t plat_tick() {
  if (plat_seam().tick) return plat_seam().tick();
  return GetTickCount();
}

int64_t plat_time() {
  if (plat_seam().now) return plat_seam().now();
  return static_cast<int64_t>(_time64(nullptr));
}

bool plat_localtime(int64_t t, std::tm &out) {
  __time64_t tt = t;
  std::tm *tm = _localtime64(&tt);
  if (!tm) {
    out = std::tm{};
    return false;
  }
  out = *tm;
  return true;
}

std::string plat_format_time(const char *pattern, const std::tm &tm, size_t max) {
  // The Microsoft runtime's "%z" is the zone's name already.
  std::string out(max, '\0');
  out.resize(std::strftime(out.data(), max, pattern, &tm));
  return out;
}

// ---- code pages ----
//
// Unconvertible units are found exactly: no best-fit mapping, the used-default flag, and a
// round trip, since some code pages map a unit to bytes that read back as another unit.

namespace {

UINT real_codepage(int cp) { return cp == PLAT_CP_SYSTEM ? GetACP() : static_cast<UINT>(cp); }

bool takes_default_flag(UINT cp) { return cp != CP_UTF8 && cp != CP_UTF7; }

int to_wide(UINT cp, const char *in, int len, wchar_t *out, int cap) {
  return MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, in, len, out, cap);
}

int to_bytes(UINT cp, const wchar_t *in, int len, char *out, int cap, BOOL &used_default) {
  used_default = FALSE;
  if (!takes_default_flag(cp))
    return WideCharToMultiByte(cp, 0, in, len, out, cap, nullptr, nullptr);
  return WideCharToMultiByte(cp, WC_NO_BEST_FIT_CHARS, in, len, out, cap, nullptr, &used_default);
}

const wchar_t *as_wchar(const std::u16string &s) {
  return reinterpret_cast<const wchar_t *>(s.data());
}

// Character by character up to the first fault.
bool mb_to_wide_prefix(UINT cp, const std::string &in, std::u16string &out) {
  out.clear();
  for (size_t i = 0; i < in.size();) {
    int len = IsDBCSLeadByteEx(cp, static_cast<BYTE>(in[i])) ? 2 : 1;
    if (i + len > in.size()) return false;
    wchar_t w[4];
    int n = to_wide(cp, in.data() + i, len, w, 4);
    if (n != 1) return false;
    out += static_cast<char16_t>(w[0]);
    i += len;
  }
  return true;
}

} // namespace

int plat_system_codepage() { return static_cast<int>(GetACP()); }

bool plat_mb_to_wide(int cp, const std::string &in, std::u16string &out) {
  out.clear();
  if (in.empty()) return true;
  UINT code_page = real_codepage(cp);
  int len = static_cast<int>(in.size());
  int n = to_wide(code_page, in.data(), len, nullptr, 0);
  if (n <= 0) return mb_to_wide_prefix(code_page, in, out);
  out.resize(static_cast<size_t>(n));
  to_wide(code_page, in.data(), len, reinterpret_cast<wchar_t *>(out.data()), n);
  return true;
}

bool plat_wide_unit_to_mb(int cp, char16_t unit, std::string &out) {
  out.clear();
  UINT code_page = real_codepage(cp);
  wchar_t w = static_cast<wchar_t>(unit);
  char buf[8];
  BOOL used_default = FALSE;
  int n = to_bytes(code_page, &w, 1, buf, sizeof buf, used_default);
  if (n <= 0 || used_default) return false;
  wchar_t back[4];
  if (to_wide(code_page, buf, n, back, 4) != 1 || back[0] != w) return false;
  out.assign(buf, static_cast<size_t>(n));
  return true;
}

bool plat_wide_to_mb(int cp, const std::u16string &in, std::string &out) {
  out.clear();
  if (in.empty()) return true;
  UINT code_page = real_codepage(cp);
  int len = static_cast<int>(in.size());
  BOOL used_default = FALSE;
  int n = to_bytes(code_page, as_wchar(in), len, nullptr, 0, used_default);
  if (n > 0 && !used_default) {
    out.resize(static_cast<size_t>(n));
    to_bytes(code_page, as_wchar(in), len, out.data(), n, used_default);
    std::u16string back;
    if (plat_mb_to_wide(cp, out, back) && back == in) return true;
  }
  // Some unit does not convert: keep the ones that do, as the POSIX build does.
  out.clear();
  bool ok = true;
  std::string one;
  for (char16_t unit : in) {
    if (plat_wide_unit_to_mb(cp, unit, one))
      out += one;
    else
      ok = false;
  }
  return ok;
}

int plat_max_char_bytes(int cp) {
  CPINFO info;
  if (!GetCPInfo(real_codepage(cp), &info)) return 2;
  return static_cast<int>(info.MaxCharSize);
}

// ---- operating-system facts ----

PLAT_OS_VERSION plat_os_version() {
  OSVERSIONINFOA v{};
  v.dwOSVersionInfoSize = sizeof v;
  if (!GetVersionExA(&v)) return {99, 0, 0, 0};
  return {v.dwPlatformId, v.dwMajorVersion, v.dwMinorVersion, v.dwBuildNumber};
}

PLAT_SYSTEM_INFO plat_system_info() {
  SYSTEM_INFO si{};
  GetSystemInfo(&si);
  return {si.dwProcessorType, si.dwNumberOfProcessors};
}

PLAT_MEMORY_STATUS plat_memory_status() {
  MEMORYSTATUS ms{};
  ms.dwLength = sizeof ms;
  GlobalMemoryStatus(&ms);
  auto u32 = [](SIZE_T v) { return static_cast<uint32_t>(v > 0xFFFFFFFFu ? 0xFFFFFFFFu : v); };
  return {ms.dwMemoryLoad,         u32(ms.dwTotalPhys),     u32(ms.dwAvailPhys),
          u32(ms.dwTotalPageFile), u32(ms.dwAvailPageFile), u32(ms.dwTotalVirtual),
          u32(ms.dwAvailVirtual)};
}

bool plat_cpuid_available() {
  // On i686 this toggles the ID bit of the flags register, the documented test.
  return __get_cpuid_max(0, nullptr) != 0;
}

void plat_cpuid(uint32_t leaf, uint32_t regs[4]) {
  unsigned a = 0, b = 0, c = 0, d = 0;
  __cpuid_count(leaf, 0, a, b, c, d);
  regs[0] = a, regs[1] = b, regs[2] = c, regs[3] = d;
}

// ---- other programs ----

bool plat_mutex_exists(const std::string &name) {
  if (plat_seam().mutex_exists) return plat_seam().mutex_exists(name);
  HANDLE h = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, name.c_str());
  if (!h) return false;
  CloseHandle(h);
  return true;
}

bool plat_window_exists(const std::string &window_class, const std::string &title) {
  if (plat_seam().window_exists) return plat_seam().window_exists(window_class, title);
  return FindWindowA(window_class.c_str(), title.c_str()) != nullptr;
}
