// playground: the author's tool as the playground page drives it: one ghost, its commands,
// lint's findings and the last explanation, each call answered in JSON (UTF-8).
#pragma once
#include <sstream>
#include <string>

#include "json.h"
#include "session.h"

struct PLAYGROUND {
  SESSION session;
  std::ostringstream out;         // what the session prints during one call
  JSON replies;                   // the replies of that call, as the page draws them
  std::string result;             // the last call's answer, kept for the caller to read
  TOOL_LANG lang = TOOL_LANG::en; // of the session's messages, explain and the module's errors
};

// Loads the ghost in dir (its top folder or its ghost/master/), lint first, runs the command
// lines of prelude (a script's leading time and seed lines, as run does) and boots it.
// Answers {"ok", "error", "name", "replies", "output", "findings", "lint_error"}.
std::string playground_open(PLAYGROUND &pg, const std::string &dir,
                            const std::string &prelude = "");
// One line of the tool's command language (an event with references, say, teach, tick,
// status, ...), or "minutes N": N minutes of once-a-second ticks; "raw" takes the lines after
// it, up to an empty one, as its request. Answers {"ok", "error", "replies", "output"}.
std::string playground_command(PLAYGROUND &pg, const std::string &line);
// The choice with this id, as a host sends it: "OnChoiceSelect" with the id in Reference0.
std::string playground_choose(PLAYGROUND &pg, const std::string &id);
// Lint, then the ghost loaded again as a host does when its files change (variables and
// settings stay): after the page has written an edited file. Answers as playground_open.
std::string playground_reload(PLAYGROUND &pg);
// Why the ghost gave its last reply: {"explanation"}.
std::string playground_explain(PLAYGROUND &pg);
// A ghost's file as the editor shows it, read as the engine reads it: {"ok", "text"}.
std::string playground_read_file(PLAYGROUND &pg, const std::string &path);
// The editor's text written back in the file's own character sets, byte-order mark and line
// ends (CR LF for a new file): {"ok", "error"}.
std::string playground_write_file(PLAYGROUND &pg, const std::string &path, const std::string &text);
// A ghost to start from in dir, as "rokusho new" makes it, in lang ("ja" or "en"): {"ok",
// "error"}; playground_open opens it.
std::string playground_new_ghost(PLAYGROUND &pg, const std::string &dir, const std::string &lang);
// The language ("ja" or "en") of what the session prints, explain and the errors, from the next
// call on: {"ok", "error"}.
std::string playground_language(PLAYGROUND &pg, const std::string &lang);
// Closes the ghost as a host does ("OnClose", then unload).
std::string playground_close(PLAYGROUND &pg);

// The most minutes one call lets pass: a day, so that the page stays responsive.
constexpr long playground_most_minutes = 1440;
