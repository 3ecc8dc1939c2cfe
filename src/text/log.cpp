/*
 * Writes trace lines to a log file beside the host program, and only if one of two known files
 * could be opened when logging was first asked about. That answer and the encoding that goes with
 * it sit in one shared state, which later calls reuse. Byte-string lines and timings are turned
 * into wide text and pass through log_line, which opens, writes and closes the file for each line.
 */
#include "text/log.h"

#include <cinttypes>
#include <ctime>

#include "platform/platform.h"
#include "text/charset.h"
#include "text/trim.h"
#include "text/version.h"

namespace {

enum : uint16_t { LOG_UNPROBED = 0, LOG_OFF = 1, LOG_ON = 2 };

// Decided by the first entry of the process and kept: a later load does not probe again.
struct LOG_STATE {
  uint16_t probe = LOG_UNPROBED;
  bool utf8 = false;
};
LOG_STATE log_state;

constexpr const char *log_name = "SHIORI.log";
constexpr const char *log_name_utf8 = "SHIORI_U.log";
constexpr const char16_t *new_log_label = u"----------";

std::string log_path(const char *name) {
  std::string dir;
  host_directory(dir);
  return dir + name;
}

// Through the platform layer: a directory of the name cannot be opened on Windows, nor here.
bool can_read(const std::string &path) {
  TEXT_FILE *f = plat_text_open(path);
  if (!f) return false;
  plat_text_close(f);
  return true;
}

// "SHIORI.log" wins when both files are present, so utf8 stays false unless it is the only one
// missing.
void probe() {
  if (can_read(log_path(log_name))) {
    log_state.probe = LOG_ON;
  } else if (can_read(log_path(log_name_utf8))) {
    log_state.utf8 = true;
    log_state.probe = LOG_ON;
  } else {
    log_state.probe = LOG_OFF;
  }
}

void write_bytes(std::FILE *f, const std::string &bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), f);
}

// In the system code page for "SHIORI.log", whatever conversion is active for the caller.
void write_wide(std::FILE *f, const std::u16string &text) {
  const std::string remembered = active_charset();
  select_charset(".ocp");
  std::string bytes;
  if (log_state.utf8)
    utf8_encode(bytes, text);
  else
    wide_to_bytes(bytes, text);
  write_bytes(f, bytes);
  select_charset(remembered);
}

void write_header(std::FILE *f) {
  std::fprintf(f, "ROKUSHO version %s\n", ROKUSHO_VERSION_COMMAS);
  std::tm now{};
  plat_localtime(plat_time(), now);
  const std::string date = plat_format_time("%a, %d %b %Y %H:%M:%S %z", now, 256);
  std::fprintf(f, "%s\n", date.c_str());
}

} // namespace

bool log_enabled() {
  if (log_state.probe == LOG_UNPROBED) probe();
  return log_state.probe == LOG_ON;
}

void log_reset_probe() { log_state = LOG_STATE{}; }

// The caller closes the returned file; null means logging is off or the open failed. The dashes
// label empties the file, any other label appends.
std::FILE *log_open(std::u16string label) {
  if (!log_enabled()) return nullptr;
  const std::string path = log_path(log_state.utf8 ? log_name_utf8 : log_name);
  return std::fopen(path.c_str(), label == new_log_label ? "wb" : "ab");
}

std::FILE *log_open_bytes(std::string label) {
  std::u16string wide;
  bytes_to_wide(wide, label);
  return log_open(wide);
}

void log_line(std::u16string label, std::u16string text, int32_t number) {
  std::FILE *f = log_open(label);
  if (!f) return;
  if (label == new_log_label) write_header(f);
  write_wide(f, label);
  if (!text.empty()) write_wide(f, text);
  // Zero is printed; a negative number, the default, means there is none.
  if (number >= 0) std::fprintf(f, ", %" PRId32, number);
  std::fputs("\n", f);
  std::fclose(f);
}

void log_line_bytes(std::string label, std::string text, int32_t number) {
  if (!log_enabled()) return; // spares the conversions when nothing would be written
  // write_wide saves and restores ".ocp" within this span, so the caller's charset must be put
  // back here.
  const std::string remembered = active_charset();
  select_charset(".ocp");
  std::u16string wide_label, wide_text;
  bytes_to_wide(wide_label, label);
  bytes_to_wide(wide_text, text);
  log_line(wide_label, wide_text, number);
  select_charset(remembered);
}

// Unsigned subtraction survives a tick wrap: start 0xFFFFFFF0 and now 0x10 log "> [32ms]".
// Returning now lets the next measurement start from it.
uint32_t log_elapsed(uint32_t start) {
  const uint32_t now = plat_tick();
  char text[32];
  std::snprintf(text, sizeof text, "%" PRIu32 "ms]", now - start);
  log_line(u"> [", widen_ascii(text));
  return now;
}
