/*
 * Gives tests temporary directories, whole-file reads and writes, text conversion, and
 * replacements for the host path, clock and tick. The replacements sit in the shared seam that
 * plat_seam() returns, so they outlast the test that set them unless taken back: HostLog clears
 * the host path in its destructor, while the clock and tick need clear_fakes.
 */
#include "test_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iconv.h>
#include <sstream>
#include <stdexcept>

#include "platform/platform.h"
#include "text/log.h"

namespace fs = std::filesystem;

TempDir::TempDir() {
  // mkdtemp overwrites the six X's in place, so the template must be writable and holds the real
  // name afterwards.
  std::string tmpl = (fs::temp_directory_path() / "rokusho-test-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path = tmpl + "/";
}

TempDir::~TempDir() {
  // With an error code, remove_all reports file errors instead of throwing them out of the
  // destructor.
  std::error_code ec;
  fs::remove_all(path, ec);
}

HostLog::HostLog(const std::string &file_name) : path(dir.path + file_name) {
  // The file and the host path come before the reset, so that the next probe finds both in place.
  write_file(path, "");
  plat_seam().host_exe_path = dir.path + "host.exe";
  log_reset_probe();
}

HostLog::~HostLog() {
  plat_seam().host_exe_path.clear();
  log_reset_probe();
}

std::string HostLog::text() const { return read_file(path); }

void write_file(const std::string &path, const std::string &bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string read_file(const std::string &path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

bool file_exists(const std::string &path) { return fs::exists(path); }

std::u16string W(const std::string &utf8) {
  std::u16string out;
  for (size_t i = 0; i < utf8.size();) {
    unsigned char c = utf8[i];
    char32_t cp;
    int len;
    if (c < 0x80)
      cp = c, len = 1;
    else if (c < 0xE0)
      cp = c & 0x1F, len = 2;
    else if (c < 0xF0)
      cp = c & 0x0F, len = 3;
    else
      cp = c & 0x07, len = 4;
    // The second condition keeps a sequence cut short from reading past the end.
    for (int k = 1; k < len && i + k < utf8.size(); ++k)
      cp = (cp << 6) | (utf8[i + k] & 0x3F);
    i += len;
    if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600: its upper ten bits give 0xD83D, its lower ten 0xDE00.
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

std::string U8(const std::u16string &wide) {
  std::string out;
  for (char16_t u : wide) {
    if (u < 0x80)
      out += static_cast<char>(u);
    else if (u < 0x800)
      out += static_cast<char>(0xC0 | (u >> 6)), out += static_cast<char>(0x80 | (u & 0x3F));
    else
      out += static_cast<char>(0xE0 | (u >> 12)),
          out += static_cast<char>(0x80 | ((u >> 6) & 0x3F)),
          out += static_cast<char>(0x80 | (u & 0x3F));
  }
  return out;
}

std::set<char> placeholders(const char *text) {
  std::set<char> found;
  // Each condition is read only if the one before held, so a brace near the end never leads past
  // the terminator.
  for (const char *p = text; *p; ++p)
    if (p[0] == '{' && p[1] >= '1' && p[1] <= '9' && p[2] == '}') found.insert(p[1]);
  return found;
}

std::string SJIS(const std::string &utf8) {
  iconv_t cd = iconv_open("CP932", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no CP932 converter");
  std::string in = utf8, out(utf8.size() * 2 + 4, '\0');
  char *ip = in.data(), *op = out.data();
  size_t il = in.size(), ol = out.size();
  size_t r = iconv(cd, &ip, &il, &op, &ol);
  iconv_close(cd);
  if (r == static_cast<size_t>(-1)) throw std::runtime_error("not representable in CP932: " + utf8);
  // iconv lowers ol by what it writes, so the rest is unused room to cut off.
  out.resize(out.size() - ol);
  return out;
}

namespace {
int64_t fake_now = 0;
uint32_t fake_tick = 0;
int64_t now_fn() { return fake_now; }
uint32_t tick_fn() { return fake_tick; }
} // namespace

void set_fake_time(int64_t seconds) {
  fake_now = seconds;
  plat_seam().now = now_fn;
}
// Changes the value only: the clock must already be installed by set_fake_time.
void advance_fake_time(int64_t seconds) { fake_now += seconds; }
void set_fake_tick(uint32_t ms) {
  fake_tick = ms;
  plat_seam().tick = tick_fn;
}
void clear_fakes() {
  plat_seam().now = nullptr;
  plat_seam().tick = nullptr;
}
