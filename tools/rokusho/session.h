// session: the command language shared by talk, run and simulate.
#pragma once
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "host.h"
#include "talk/trace.h"
#include "watch.h"

struct COMMAND {
  std::string kind; // "" for a blank or comment line
  std::vector<std::string> args;
  std::string rest; // the text after the command word, as written
  int line = 0;
  std::string text;        // the line as written, trimmed
  std::string raw_request; // for "raw": the lines that follow it
};

// Parses one line; false (error set) when it is not a command.
bool parse_command(const std::string &line, TOOL_LANG lang, COMMAND &out, std::string &error);
// Parses a whole script: "raw" takes the lines up to the next empty line. On failure
// error tells why and error_line where.
bool parse_script(std::istream &in, TOOL_LANG lang, std::vector<COMMAND> &out, std::string &error,
                  int &error_line);

struct SESSION {
  TOOL_HOST host;
  std::ostream *out = nullptr;
  bool raw = false;        // print reply texts instead of balloons
  bool echo = false;       // print each command before its output
  std::string script;      // the script's file, named in the messages about its lines
  std::string last_output; // what the last command printed
  std::string last_text;   // the reply texts of the last command
  std::string last_status; // the status of its last request
  int failures = 0;        // expectations that did not hold
  bool quit = false;
  // The engine's trace, attached before the load when tracing (the built-in engine only).
  TRACE trace;
  bool tracing = false;
  bool explain = false;         // print each reply's explanation after it (--explain)
  std::string last_explanation; // of the last reply shown, for "explain"
  GHOST_VIEW view;              // the ghost as the last load gave it, for what a reload changes
  // Told each reply as it is shown, with when it came ("" for a command's own, the clock and
  // what it was for a tick's, "10:01 random talk"), for a front end that draws replies itself.
  std::function<void(const REPLY &, const std::string &when)> on_reply;
};

// Boots the ghost and prints what it says.
void session_boot(SESSION &s);
// Runs one command; false (error set) when it fails, e.g. a reload that cannot load.
bool session_run(SESSION &s, const COMMAND &c, std::string &error);
// One once-a-second tick (and the minute's event when a minute begins); prints talk.
void session_tick(SESSION &s);
// Loads the ghost again as a host does when its dictionaries change (variables and settings
// stay), after lint; prints lint's findings (only those not found before when only_new, and
// lint ran before), its counts and the entries added and removed, by file. false (error set)
// when the ghost does not load. Without lint (a front end that shows the findings itself)
// only the counts of entries added and removed are printed.
bool session_reload(SESSION &s, bool only_new, std::string &error, bool lint = true);
// Ends as a host closes: "OnClose", then unload.
void session_close(SESSION &s);
// Attaches the session's trace to the built-in engine; before the load, so that the
// explanations name the file and line of each entry.
void session_trace(SESSION &s);

// The help text of the command language.
std::string session_help(TOOL_LANG lang);
