// The POSIX calls that Emscripten's C library offers too, shared by posix.cpp and
// emscripten.cpp: files, text-mode reading, the clock, the system's version and processors.
#include "platform/file_names.h"
#include "platform/platform.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>
#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

// ---- files ----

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
