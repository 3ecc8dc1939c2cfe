// host: the engine driven in-process as a desktop-mascot host drives the module.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "balloon.h"
#include "engine_host.h"
#include "messages.h"

struct REPLY {
  std::string text;   // the reply bytes (UTF-8 after the opening "GET Version")
  std::string status; // "200 OK", ...; empty when the engine gave no reply
  std::vector<std::pair<std::string, std::string>> headers;
  std::string header(const std::string &key) const; // "" when absent
};
REPLY parse_reply(const std::string &bytes);

// The ghost as its descript.txt names it.
struct DESCRIPT {
  std::string name;
  BALLOON_NAMES names;
  std::string shiori;
  std::string homeurl; // where network updates come from
  bool utf8 = false;   // a "charset,UTF-8" line or a byte-order mark
};
// Reads key,value lines in Shift_JIS, or UTF-8 after "charset,UTF-8"; false when missing.
bool read_descript(const std::string &path, DESCRIPT &out);

// The engine built into the tool.
ENGINE linked_engine();

struct TOOL_HOST {
  ENGINE engine = linked_engine(); // or the exports of a library file (--lib)
  bool from_library = false;
  std::string ghost_dir;  // the ghost's directory in UTF-8, ending with a separator
  std::string engine_dir; // the same as handed to load (engine_path), once loaded
  std::string descript_path;
  std::string fallback_name;      // the ghost's directory name, when descript.txt names none
  std::string user_name = "user"; // what the balloons show for "%username"
  DESCRIPT descript;
  bool loaded = false;
  TOOL_LANG lang = TOOL_LANG::en; // of the tool's messages
  // Host facts sent with the once-a-second tick.
  int64_t uptime_seconds = 0;
  bool offscreen = false, overlap = false;
  int64_t ticks = 0;
};

// The directory to load: GHOSTDIR/ghost/master/ for a ghost's top directory, else GHOSTDIR.
// false (error set) when it is missing or holds no dictionaries.
bool resolve_ghost_dir(const std::string &arg, TOOL_HOST &host, std::string &error);

// The tool's clock, installed in the platform seam: a base moment plus the seconds let pass;
// when not fixed the base follows the real clock.
void clock_install(bool fixed, int64_t base);
void clock_advance(int64_t seconds);
int64_t clock_now();
// "YYYY-MM-DD HH:MM[:SS]" in local time; false when it does not parse.
bool parse_local_time(const std::string &text, int64_t &out);
std::string format_clock(int64_t t, bool with_date);

// Points the engine's log at path ("SHIORI.log" or "SHIORI_U.log", or a directory, which
// gets "SHIORI_U.log", or its "SHIORI.log" when it holds one, which note then names); false
// (error set) when that cannot be arranged.
bool log_redirect(const std::string &path, TOOL_LANG lang, std::string &note, std::string &error);

// Drives the engine of the library file at path instead of the built-in one; false (error
// set) when it cannot be opened or lacks the exports.
bool host_use_library(TOOL_HOST &host, const std::string &path, std::string &error);
bool host_load(TOOL_HOST &host, std::string &error);
void host_unload(TOOL_HOST &host);
REPLY host_request(TOOL_HOST &host, const std::string &request);
// The reply bytes exactly as the engine gave them.
ENGINE_REPLY host_request_bytes(TOOL_HOST &host, const std::string &request);

// Request texts as a host writes them (UTF-8, CR LF, the closing empty line).
std::string request_text(const std::string &request_line,
                         const std::vector<std::pair<std::string, std::string>> &headers);
std::string event_request(const std::string &event, const std::vector<std::string> &refs);
std::string second_change_request(const TOOL_HOST &host);

// The start a host makes: version with UTF-8 replies, owner's name, "OnBoot".
REPLY host_boot(TOOL_HOST &host);
