/*
 * Plays the host program for a ghost's engine, which is either linked into the tool or opened from
 * a library. resolve_ghost_dir fills in the paths that host_load reads, and host.engine must be
 * set before host_load; requests and host_boot come after it, and host_unload ends the session.
 * Requests are built as UTF-8 text, and replies are split into status and headers and brought to
 * UTF-8 on the way back. The clock and the log redirection work through the shared plat_seam().
 */
#include "host.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "console.h"
#include "engine_host.h"
#include "module/roku.h"
#include "platform/file_names.h"
#include "platform/platform.h"
#include "text/charset.h"

namespace fs = std::filesystem;

// The match is exact in case and the first one wins. A missing header and an empty one both give
// an empty string.
std::string REPLY::header(const std::string &key) const {
  for (const auto &[k, v] : headers)
    if (k == key) return v;
  return "";
}

REPLY parse_reply(const std::string &bytes) {
  REPLY r;
  // The untouched bytes are kept so that decode_reply can convert the whole reply and parse it
  // again.
  r.text = bytes;
  std::istringstream in(bytes);
  std::string line;
  bool first = true;
  while (std::getline(in, line)) {
    // getline splits at the line feed only, so the carriage return of a CRLF line end is still
    // there.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (first) {
      first = false;
      size_t sp = line.find(' ');
      // The status is all that follows the first space: "SHIORI/2.6 200 OK" gives "200 OK".
      // Without a space it stays as it was.
      if (sp != std::string::npos) r.status = line.substr(sp + 1);
      continue;
    }
    // The first ": " splits the line, so a value may hold another one. Lines without it, blank
    // ones included, are passed over and do not end the loop.
    size_t colon = line.find(": ");
    if (colon != std::string::npos)
      r.headers.emplace_back(line.substr(0, colon), line.substr(colon + 2));
  }
  return r;
}

static std::string lower_ascii(std::string s) {
  for (char &c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

static std::string read_bytes(const std::string &path, bool &ok) {
  std::ifstream in(tool_path(path), std::ios::binary);
  // Success is judged by the opening, before reading, so an empty file counts as read.
  ok = bool(in);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

static std::string sjis_to_utf8(const std::string &bytes) {
  std::u16string wide;
  plat_mb_to_wide(PLAT_CP_JAPANESE, bytes, wide);
  std::string out;
  utf8_encode(out, wide);
  return out;
}

// A reply in Shift_JIS (a request without "Charset: UTF-8" gets one) is shown as UTF-8.
static REPLY decode_reply(REPLY r) {
  // The header can be read before conversion because the second byte of a Shift_JIS character is
  // never a colon, a space or a line end.
  std::string charset = lower_ascii(r.header("Charset"));
  if (charset != "shift_jis" && charset != "windows-31j" && charset != "cp932") return r;
  return parse_reply(sjis_to_utf8(r.text));
}

// Why a path has no form the engine opens: only a Windows path can lack one.
static std::string unspellable_note(TOOL_LANG lang) {
  return msg(lang, TOOL_MSG::unspellable_name, {std::to_string(plat_system_codepage())});
}

bool read_descript(const std::string &path, DESCRIPT &out) {
  bool ok = false;
  std::string bytes = read_bytes(path, ok);
  // Failing to open the file is the only failure. Keys that do not occur leave the caller's values
  // in out, and a repeated key takes its last value.
  if (!ok) return false;
  bool utf8 = false;
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) { // a byte-order mark: UTF-8 whatever it says
    bytes.erase(0, 3);
    utf8 = true;
  }
  std::istringstream in(bytes);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t comma = line.find(',');
    if (comma == std::string::npos) continue;
    std::string key = line.substr(0, comma), value = line.substr(comma + 1);
    if (key == "charset") {
      // A charset line can turn UTF-8 on but not off, so the byte-order mark keeps its say. Values
      // are converted as they are met, so it acts only on the lines below it.
      utf8 = utf8 || value == "UTF-8" || value == "utf-8";
      continue;
    }
    if (!utf8) value = sjis_to_utf8(value);
    if (key == "name")
      out.name = value;
    else if (key == "sakura.name")
      out.names.sakura = value;
    else if (key == "kero.name")
      out.names.kero = value;
    else if (key == "shiori")
      out.shiori = value;
    else if (key == "homeurl")
      out.homeurl = value;
  }
  out.utf8 = utf8;
  return true;
}

static bool has_dictionaries(const fs::path &dir) {
  // With the error code, a folder that cannot be listed gives an empty walk, and so false, instead
  // of an exception. Subfolders are not entered.
  std::error_code ec;
  for (const fs::directory_entry &entry : fs::directory_iterator(dir, ec)) {
    std::string name = path_text(entry.path().filename());
    if (names_match(name, "ai", ".txt") || names_match(name, "ai", ".dtx")) return true;
  }
  return false;
}

bool resolve_ghost_dir(const std::string &arg, TOOL_HOST &host, std::string &error) {
  std::error_code ec;
  fs::path base = tool_path(arg);
  fs::path master = base / "ghost" / "master";
  // The argument may be the ghost's root or the folder of dictionaries itself; ghost/master below
  // it is preferred when it exists.
  fs::path dir = fs::is_directory(master, ec) ? master : base;
  if (fs::exists(base, ec) && !fs::is_directory(base, ec)) {
    error = msg(host.lang, TOOL_MSG::not_a_directory, {arg});
    return false;
  }
  if (!fs::is_directory(dir, ec)) {
    error = msg(host.lang, TOOL_MSG::ghost_not_found, {arg});
    return false;
  }
  // A folder can exist and still refuse to be listed; probing it here keeps that case from being
  // reported as a lack of dictionaries.
  fs::directory_iterator probe(dir, ec);
  if (ec) {
    error = msg(host.lang, TOOL_MSG::ghost_unreadable, {arg});
    return false;
  }
  std::string d = path_text(dir);
  // The separator at the end is required: file names such as descript.txt are appended to this
  // string directly.
  if (d.empty() || d.back() != plat_path_separator()) d += plat_path_separator();
  if (!has_dictionaries(dir)) {
    error = msg(host.lang, TOOL_MSG::no_dictionaries, {d});
    return false;
  }
  // The name comes from the folder the user gave, not from "master". A path ending in a separator
  // has an empty last part, so "ghosts/foo/" takes its parent path's, "foo".
  fs::path named = dir == master ? base : dir;
  host.fallback_name =
      path_text((named.filename().empty() ? named.parent_path() : named).filename());
  host.ghost_dir = d;
  host.descript_path = d + "descript.txt";
  return true;
}

// The tool's clock.
namespace {
bool clock_fixed = false;
int64_t clock_base = 0, clock_offset = 0;
int64_t seam_now() { return clock_now(); }
} // namespace

void clock_install(bool fixed, int64_t base) {
  clock_fixed = fixed;
  clock_base = base;
  // A new installation drops whatever clock_advance had added before.
  clock_offset = 0;
  plat_seam().now = seam_now;
}
void clock_advance(int64_t seconds) { clock_offset += seconds; }
int64_t clock_now() {
  // The offset applies to both kinds of clock: a fixed base of 1000 advanced by 5 stays at 1005,
  // while the system's time keeps running, shifted.
  return (clock_fixed ? clock_base : int64_t(std::time(nullptr))) + clock_offset;
}

bool parse_local_time(const std::string &text, int64_t &out) {
  std::tm tm{};
  int sec = 0;
  char sep = 0;
  int n = std::sscanf(text.c_str(), "%d-%d-%d%c%d:%d:%d", &tm.tm_year, &tm.tm_mon, &tm.tm_mday,
                      &sep, &tm.tm_hour, &tm.tm_min, &sec);
  // Six fields are enough, so the seconds may be left out: "2024-05-01T12:30" is read with 0
  // seconds. Only the month is range-checked; mktime carries other excesses over, so April 31
  // becomes May 1.
  if (n < 6 || (sep != ' ' && sep != 'T') || tm.tm_mon < 1 || tm.tm_mon > 12) return false;
  tm.tm_year -= 1900;
  tm.tm_mon -= 1;
  tm.tm_sec = sec;
  // A negative value makes mktime work out for itself whether daylight saving time applies.
  tm.tm_isdst = -1;
  std::time_t t = std::mktime(&tm);
  if (t == std::time_t(-1)) return false;
  out = int64_t(t);
  return true;
}

std::string format_clock(int64_t t, bool with_date) {
  std::tm tm{};
  if (!plat_localtime(t, tm)) return "?";
  char buf[32];
  std::strftime(buf, sizeof buf, with_date ? "%Y-%m-%d %H:%M:%S" : "%H:%M:%S", &tm);
  return buf;
}

bool log_redirect(const std::string &path, TOOL_LANG lang, std::string &note, std::string &error) {
  std::error_code ec;
  fs::path p = fs::absolute(tool_path(path), ec);
  // The engine writes to SHIORI.log whenever it exists, so a folder holding one gets it.
  if (fs::is_directory(p, ec)) {
    p /= fs::exists(p / "SHIORI.log", ec) ? "SHIORI.log" : "SHIORI_U.log";
    note = msg(lang, TOOL_MSG::log_folder_note, {path, path_text(p)});
  }
  // Only the file's folder is handed to the engine, not its name, so the name must be one that the
  // engine itself uses.
  std::string name = path_text(p.filename());
  if (name != "SHIORI.log" && name != "SHIORI_U.log") {
    error = msg(lang, TOOL_MSG::log_bad_name, {name});
    return false;
  }
  // An existing SHIORI.log would receive the output instead, leaving the requested file without
  // it.
  if (name == "SHIORI_U.log" && fs::exists(p.parent_path() / "SHIORI.log", ec)) {
    error = msg(lang, TOOL_MSG::log_shadowed, {path_text(p.parent_path() / "SHIORI.log")});
    return false;
  }
  // Opening an ofstream empties the file, so this is done only for a missing one and an existing
  // log keeps its content.
  if (!fs::exists(p, ec)) {
    std::ofstream create(p);
    if (!create) {
      error = msg(lang, TOOL_MSG::log_cannot_create, {path_text(p)});
      return false;
    }
  }
  // The engine opens the log beside the host program, by a name in its own form.
  std::string dir;
  if (!engine_path(path_text(p.parent_path()), dir)) {
    error = msg(lang, TOOL_MSG::log_cannot_open_in,
                {path_text(p.parent_path()), unspellable_note(lang)});
    return false;
  }
  // The log goes beside the host program, so a program path inside the chosen folder is what moves
  // it there.
  plat_seam().host_exe_path = dir + plat_path_separator() + "rokusho";
  return true;
}

// The engine linked into the tool, driven through the same exports as a host's.
// A host's block is the address of the bytes on both systems (a fixed global block on Windows).
ENGINE linked_engine() {
  return ENGINE{[](ENGINE_BLOCK h, long len) { return load(static_cast<char *>(h), len); },
                [](ENGINE_BLOCK h, long *len) -> ENGINE_BLOCK {
                  return request(static_cast<char *>(h), len);
                },
                unload};
}

bool host_use_library(TOOL_HOST &host, const std::string &path, std::string &error) {
  // A Windows build may export the names with a leading underscore.
  ENGINE_OPEN_ERROR plain_error, underscore_error;
  std::string file;
  if (!engine_path(path, file)) {
    error = msg(host.lang, TOOL_MSG::lib_cannot_name, {path, unspellable_note(host.lang)});
    return false;
  }
  // The plain names are tried first and the underscored ones only if that fails. When both fail,
  // the first attempt's error is the one reported.
  if (!engine_open(file, false, host.engine, plain_error) &&
      !engine_open(file, true, host.engine, underscore_error)) {
    // The system's words name the file as it was given it; say it as the user wrote it.
    std::string &detail = plain_error.detail;
    const size_t at = detail.find(file);
    if (at != std::string::npos) detail.replace(at, file.size(), path);
    error = plain_error.fault == ENGINE_OPEN_FAULT::cannot_load
                ? msg(host.lang, TOOL_MSG::lib_cannot_load, {path, detail})
                : msg(host.lang, TOOL_MSG::lib_lacks_entry_points, {path});
    return false;
  }
  host.from_library = true;
  return true;
}

bool host_load(TOOL_HOST &host, std::string &error) {
  // Starting from a fresh DESCRIPT keeps a second load from inheriting values of the first, since
  // read_descript sets only the keys it finds.
  host.descript = DESCRIPT{};
  // An unreadable descript.txt does not stop the load; the folder's name then serves as the
  // ghost's name.
  if (!read_descript(host.descript_path, host.descript) || host.descript.name.empty())
    host.descript.name = host.fallback_name;
  host.descript.names.user = host.user_name;
  if (!engine_path(host.ghost_dir, host.engine_dir)) {
    error =
        msg(host.lang, TOOL_MSG::engine_cannot_open, {host.ghost_dir, unspellable_note(host.lang)});
    return false;
  }
  if (!engine_load(host.engine, host.engine_dir)) {
    error = msg(host.lang, TOOL_MSG::engine_could_not_load, {host.ghost_dir});
    return false;
  }
  // Set only after the engine has loaded, so that host_unload skips an engine that failed to load
  // and can be called twice.
  host.loaded = true;
  return true;
}

void host_unload(TOOL_HOST &host) {
  if (host.loaded) engine_unload(host.engine);
  host.loaded = false;
}

ENGINE_REPLY host_request_bytes(TOOL_HOST &host, const std::string &text) {
  return engine_request(host.engine, text);
}

REPLY host_request(TOOL_HOST &host, const std::string &text) {
  ENGINE_REPLY reply = host_request_bytes(host, text);
  // No reply at all becomes a default REPLY, so callers need no separate null check.
  if (reply.null) return REPLY{};
  return decode_reply(parse_reply(reply.bytes));
}

std::string request_text(const std::string &request_line,
                         const std::vector<std::pair<std::string, std::string>> &headers) {
  // Asking for UTF-8 here is what normally spares the reply its conversion in decode_reply. The
  // empty line added at the end closes the request.
  std::string t = request_line + "\r\nCharset: UTF-8\r\nSender: rokusho\r\n";
  for (const auto &[k, v] : headers)
    t += k + ": " + v + "\r\n";
  return t + "\r\n";
}

std::string event_request(const std::string &event, const std::vector<std::string> &refs) {
  std::vector<std::pair<std::string, std::string>> h{{"SecurityLevel", "local"}, {"Event", event}};
  // References are numbered from 0 by position and those past the eighth are dropped; an empty one
  // is still sent, which keeps the later numbers right.
  for (size_t i = 0; i < refs.size() && i < 8; ++i)
    h.emplace_back("Reference" + std::to_string(i), refs[i]);
  return request_text("GET Sentence SHIORI/2.2", h);
}

std::string second_change_request(const TOOL_HOST &host) {
  // Reference0 is the uptime in whole hours, rounded down: 7199 seconds give 1 and 7200 give 2.
  // The last two references are constant.
  return event_request("OnSecondChange",
                       {std::to_string(host.uptime_seconds / 3600), host.offscreen ? "1" : "0",
                        host.overlap ? "1" : "0", "1", "0"});
}

REPLY host_boot(TOOL_HOST &host) {
  // The version query and the ghost's name go out before OnBoot, and their replies are dropped;
  // the caller gets only the reply to OnBoot.
  host_request(host, request_text("GET Version SHIORI/2.6", {}));
  host_request(host,
               request_text("NOTIFY OwnerGhostName SHIORI/2.3", {{"Ghost", host.descript.name}}));
  return host_request(host, event_request("OnBoot", {"master"}));
}
