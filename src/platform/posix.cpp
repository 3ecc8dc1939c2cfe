// POSIX stand-ins for the Windows services: the shared library behaves as the DLL does.
#include "platform/file_names.h"
#include "platform/platform.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <iconv.h>
#include <semaphore.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>
#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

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

char plat_path_separator() { return '/'; }

std::vector<std::string> plat_find_files(const std::string &dir, const std::string &prefix,
                                         const std::string &suffix) {
  std::vector<std::string> names;
  DIR *d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return names;
  while (dirent *e = readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    if (names_match(name, prefix, suffix)) names.push_back(name);
  }
  closedir(d);
  std::sort(names.begin(), names.end(), names_less);
  return names;
}

// Windows text mode: CR LF reads as LF, a lone CR stays, 0x1A ends the file. Read through a
// buffer of our own, so that a line's plain bytes are copied in one go rather than one call each.
struct TEXT_FILE {
  FILE *file = nullptr;
  bool at_end = false;
  size_t pos = 0, len = 0; // the unread bytes are bytes[pos, len)
  unsigned char bytes[1 << 16];
};

TEXT_FILE *plat_text_open(const std::string &path) {
  FILE *f = std::fopen(path.c_str(), "rb");
  if (!f) return nullptr;
  // Windows cannot open a directory as a file; here it would read as an empty one.
  struct stat st {};
  if (fstat(fileno(f), &st) != 0 || S_ISDIR(st.st_mode)) {
    std::fclose(f);
    return nullptr;
  }
  auto *t = new TEXT_FILE;
  t->file = f;
  return t;
}

namespace {

// False at the end of the file: no byte is left unread.
bool have_bytes(TEXT_FILE *f) {
  if (f->pos < f->len) return true;
  f->pos = 0;
  f->len = std::fread(f->bytes, 1, sizeof f->bytes, f->file);
  return f->len > 0;
}

bool is_text_mode_byte(unsigned char c) { return c == '\r' || c == '\n' || c == 0x1A; }

} // namespace

int plat_text_getc(TEXT_FILE *f) {
  if (f->at_end) return -1;
  if (!have_bytes(f) || f->bytes[f->pos] == 0x1A) {
    f->at_end = true;
    return -1;
  }
  int c = f->bytes[f->pos++];
  if (c == '\r' && have_bytes(f) && f->bytes[f->pos] == '\n') {
    ++f->pos;
    return '\n';
  }
  return c;
}

bool plat_text_gets(TEXT_FILE *f, char *buf, int n) {
  int len = 0;
  while (len < n - 1 && !f->at_end) {
    if (!have_bytes(f)) {
      f->at_end = true;
      break;
    }
    // Bytes that text mode leaves as they are go across in one copy, up to the next CR, LF or
    // 0x1A, which the byte reader deals with.
    const size_t room = std::min(static_cast<size_t>(n - 1 - len), f->len - f->pos);
    const unsigned char *from = f->bytes + f->pos;
    size_t plain = 0;
    while (plain < room && !is_text_mode_byte(from[plain]))
      ++plain;
    std::memcpy(buf + len, from, plain);
    len += static_cast<int>(plain);
    f->pos += plain;
    if (plain == room) continue;
    int c = plat_text_getc(f);
    if (c < 0) break;
    buf[len++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  if (n > 0) buf[len] = 0;
  return len > 0;
}

bool plat_text_eof(TEXT_FILE *f) { return f->at_end; }

void plat_text_close(TEXT_FILE *f) {
  if (!f) return;
  std::fclose(f->file);
  delete f;
}

namespace {

bool write_all(int fd, const std::string &bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Forces the file's bytes to the disk. The call itself is counted, so that a write whose
// flush is left out shows in the count.
bool flush_to_disk(int fd) {
  ++plat_seam().file_counts.flushes;
  return fsync(fd) == 0;
}

// The directory that holds path, so that the rename reaches the disk with it.
void flush_directory_of(const std::string &path) {
  size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  // Some file systems cannot force a directory; the file is replaced all the same.
  fsync(fd);
  close(fd);
}

} // namespace

bool plat_write_file_atomic(const std::string &path, const std::string &bytes) {
  // One fixed name per file: a temporary left by a process killed mid-write is simply
  // written over by the next save instead of piling up. The bytes reach the disk before the
  // rename: a file system may keep a rename and lose the bytes written before it.
  std::string temp = path + ".tmp";
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  bool ok = write_all(fd, bytes) && flush_to_disk(fd);
  ok = close(fd) == 0 && ok;
  if (ok && plat_seam().before_rename) plat_seam().before_rename(path);
  if (ok && rename(temp.c_str(), path.c_str()) == 0) {
    ++plat_seam().file_counts.renames;
    flush_directory_of(path);
    return true;
  }
  unlink(temp.c_str());
  return false;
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

int64_t plat_time() {
  if (plat_seam().now) return plat_seam().now();
  return static_cast<int64_t>(std::time(nullptr));
}

bool plat_localtime(int64_t t, std::tm &out) {
  time_t tt = static_cast<time_t>(t);
  if (!localtime_r(&tt, &out)) {
    out = std::tm{};
    return false;
  }
  return true;
}

std::string plat_format_time(const char *pattern, const std::tm &tm, size_t max) {
  // glibc's "%z" is the numeric offset; "%Z" is the zone's name.
  std::string posix_pattern = pattern;
  for (size_t at = posix_pattern.find("%z"); at != std::string::npos;
       at = posix_pattern.find("%z", at + 2))
    posix_pattern[at + 1] = 'Z';
  std::string out(max, '\0');
  out.resize(std::strftime(out.data(), max, posix_pattern.c_str(), &tm));
  return out;
}

// ---- code pages ----
//
// iconv is too slow to call for every character the engine checks, and it maps some units to
// bytes that read back as another unit. So each code page is turned once into exact tables:
// wide unit -> bytes (only units whose bytes decode back to the same unit) and bytes -> wide
// unit for single bytes and lead/trail pairs.

namespace {

constexpr int32_t NO_CHAR = -1;
constexpr int32_t LEAD_BYTE = -2;

struct CP_TABLES {
  std::array<int32_t, 256> single{};       // a unit, NO_CHAR or LEAD_BYTE
  std::vector<int32_t> pair;               // lead * 256 + trail -> unit or NO_CHAR
  std::vector<uint8_t> enc_len;            // 0: no character for the unit
  std::vector<std::array<uint8_t, 2>> enc; // the bytes of a unit
};

// Converts in with cd; true when all of it converted. out receives the result.
bool iconv_all(iconv_t cd, const char *in, size_t len, char *out, size_t cap, size_t &out_len) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char *ip = const_cast<char *>(in);
  char *op = out;
  size_t il = len, ol = cap;
  size_t r = iconv(cd, &ip, &il, &op, &ol);
  out_len = cap - ol;
  if (r == static_cast<size_t>(-1)) return false;
  return il == 0;
}

int32_t decode_one(iconv_t cd, const char *bytes, size_t len, bool &incomplete) {
  char out[8];
  size_t out_len = 0;
  incomplete = false;
  errno = 0;
  if (iconv_all(cd, bytes, len, out, sizeof out, out_len) && out_len == 2)
    return static_cast<uint8_t>(out[0]) | (static_cast<uint8_t>(out[1]) << 8);
  incomplete = errno == EINVAL;
  return NO_CHAR;
}

void build_decode(CP_TABLES &t, iconv_t to_wide) {
  t.pair.assign(65536, NO_CHAR);
  for (int b = 0; b < 256; ++b) {
    char byte = static_cast<char>(b);
    bool incomplete = false;
    int32_t unit = decode_one(to_wide, &byte, 1, incomplete);
    t.single[b] = unit != NO_CHAR ? unit : incomplete ? LEAD_BYTE : NO_CHAR;
    if (t.single[b] != LEAD_BYTE) continue;
    for (int trail = 0; trail < 256; ++trail) {
      char two[2] = {byte, static_cast<char>(trail)};
      t.pair[b * 256 + trail] = decode_one(to_wide, two, 2, incomplete);
    }
  }
}

int32_t decode_bytes(const CP_TABLES &t, const uint8_t *b, size_t len) {
  if (len == 1) return t.single[b[0]] >= 0 ? t.single[b[0]] : NO_CHAR;
  if (len == 2 && t.single[b[0]] == LEAD_BYTE) return t.pair[b[0] * 256 + b[1]];
  return NO_CHAR;
}

void build_encode(CP_TABLES &t, iconv_t to_bytes) {
  t.enc_len.assign(65536, 0);
  t.enc.assign(65536, {0, 0});
  for (uint32_t u = 0; u < 65536; ++u) {
    if (u >= 0xD800 && u <= 0xDFFF) continue; // a lone surrogate is no character
    char in[2] = {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
    char out[8];
    size_t out_len = 0;
    if (!iconv_all(to_bytes, in, 2, out, sizeof out, out_len)) continue;
    if (out_len < 1 || out_len > 2) continue;
    const uint8_t *b = reinterpret_cast<const uint8_t *>(out);
    if (decode_bytes(t, b, out_len) != static_cast<int32_t>(u)) continue; // best fit only
    t.enc_len[u] = static_cast<uint8_t>(out_len);
    t.enc[u] = {b[0], out_len == 2 ? b[1] : uint8_t{0}};
  }
}

// Without a converter the code page still carries ASCII.
void build_ascii_only(CP_TABLES &t) {
  t.pair.assign(65536, NO_CHAR);
  t.enc_len.assign(65536, 0);
  t.enc.assign(65536, {0, 0});
  for (int b = 0; b < 256; ++b)
    t.single[b] = b < 0x80 ? b : NO_CHAR;
  for (int u = 0; u < 0x80; ++u)
    t.enc_len[u] = 1, t.enc[u] = {static_cast<uint8_t>(u), 0};
}

void add_mapping(CP_TABLES &t, const uint8_t *b, size_t len, char16_t unit) {
  if (len == 1 && t.single[b[0]] == NO_CHAR) t.single[b[0]] = unit;
  if (len == 2 && t.single[b[0]] != LEAD_BYTE && t.single[b[0]] != NO_CHAR) return;
  if (len == 2 && t.pair[b[0] * 256 + b[1]] == NO_CHAR) {
    t.single[b[0]] = LEAD_BYTE;
    t.pair[b[0] * 256 + b[1]] = unit;
  }
  if (t.enc_len[unit] == 0) {
    t.enc_len[unit] = static_cast<uint8_t>(len);
    t.enc[unit] = {b[0], len == 2 ? b[1] : uint8_t{0}};
  }
}

// Mappings the Windows code pages have and glibc's lack: 0x80 stands for U+0080, and code
// page 949 gives its user-defined rows 0xC9 and 0xFE the private-use units from U+E000.
void add_windows_mappings(CP_TABLES &t, bool korean) {
  const uint8_t x80 = 0x80;
  add_mapping(t, &x80, 1, u'\u0080');
  if (!korean) return;
  char16_t unit = 0xE000;
  for (uint8_t lead : {uint8_t{0xC9}, uint8_t{0xFE}})
    for (int trail = 0xA1; trail <= 0xFE; ++trail) {
      const uint8_t pair[2] = {lead, static_cast<uint8_t>(trail)};
      add_mapping(t, pair, 2, unit++);
    }
}

CP_TABLES build_tables(const char *name) {
  CP_TABLES t;
  iconv_t to_wide = iconv_open("UTF-16LE", name);
  iconv_t to_bytes = iconv_open(name, "UTF-16LE");
  const iconv_t none = reinterpret_cast<iconv_t>(-1);
  if (to_wide == none || to_bytes == none) {
    build_ascii_only(t);
  } else {
    build_decode(t, to_wide);
    build_encode(t, to_bytes);
    add_windows_mappings(t, std::strcmp(name, "CP949") == 0);
  }
  if (to_wide != none) iconv_close(to_wide);
  if (to_bytes != none) iconv_close(to_bytes);
  return t;
}

const CP_TABLES &tables_for(int cp) {
  if (cp == PLAT_CP_KOREAN) {
    static const CP_TABLES korean = build_tables("CP949");
    return korean;
  }
  static const CP_TABLES japanese = build_tables("CP932");
  return japanese;
}

} // namespace

int plat_system_codepage() { return PLAT_CP_JAPANESE; }

bool plat_mb_to_wide(int cp, const std::string &in, std::u16string &out) {
  const CP_TABLES &t = tables_for(cp);
  // Never more units than bytes: written in place, then cut to what was written, which on a
  // fault is what converted before it.
  out.resize(in.size());
  char16_t *to = out.data();
  const uint8_t *b = reinterpret_cast<const uint8_t *>(in.data());
  const size_t n = in.size();
  bool ok = true;
  for (size_t i = 0; i < n;) {
    int32_t unit = t.single[b[i]];
    if (unit == LEAD_BYTE) {
      unit = i + 1 < n ? t.pair[b[i] * 256 + b[i + 1]] : -1;
      i += 2;
    } else {
      i += 1;
    }
    if (unit < 0) {
      ok = false;
      break;
    }
    *to++ = static_cast<char16_t>(unit);
  }
  out.resize(static_cast<size_t>(to - out.data()));
  return ok;
}

bool plat_wide_to_mb(int cp, const std::u16string &in, std::string &out) {
  const CP_TABLES &t = tables_for(cp);
  out.clear();
  out.reserve(in.size() * 2);
  bool ok = true;
  for (char16_t u : in) {
    uint8_t len = t.enc_len[u];
    if (len == 0) {
      ok = false;
      continue;
    }
    out.append(reinterpret_cast<const char *>(t.enc[u].data()), len);
  }
  return ok;
}

bool plat_wide_unit_to_mb(int cp, char16_t unit, std::string &out) {
  const CP_TABLES &t = tables_for(cp);
  out.clear();
  uint8_t len = t.enc_len[unit];
  if (len == 0) return false;
  out.assign(reinterpret_cast<const char *>(t.enc[unit].data()), len);
  return true;
}

int plat_max_char_bytes(int) { return 2; }

// ---- operating-system facts ----

PLAT_OS_VERSION plat_os_version() {
  PLAT_OS_VERSION v{99, 0, 0, 0};
  utsname u{};
  if (uname(&u) != 0) return v;
  unsigned major = 0, minor = 0, build = 0;
  std::sscanf(u.release, "%u.%u.%u", &major, &minor, &build);
  v.major = major, v.minor = minor, v.build = build;
  return v;
}

PLAT_SYSTEM_INFO plat_system_info() {
  PLAT_SYSTEM_INFO info{};
#if defined(__i386__) || defined(__x86_64__)
  info.processor_type = 586; // what Windows reports to a 32-bit process on x86
#endif
  long n = sysconf(_SC_NPROCESSORS_ONLN);
  info.processor_count = n > 0 ? static_cast<uint32_t>(n) : 1;
  return info;
}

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

bool plat_cpuid_available() {
#if defined(__i386__) || defined(__x86_64__)
  return __get_cpuid_max(0, nullptr) != 0;
#else
  return false;
#endif
}

void plat_cpuid(uint32_t leaf, uint32_t regs[4]) {
  regs[0] = regs[1] = regs[2] = regs[3] = 0;
#if defined(__i386__) || defined(__x86_64__)
  unsigned a = 0, b = 0, c = 0, d = 0;
  __cpuid_count(leaf, 0, a, b, c, d);
  regs[0] = a, regs[1] = b, regs[2] = c, regs[3] = d;
#else
  (void)leaf;
#endif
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
