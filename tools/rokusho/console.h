// console: the tool's side of the system's text: arguments and paths in UTF-8, the path form
// the engine opens, and the line input of talk.
#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "messages.h"

// The program's arguments in UTF-8. On Windows argv holds them in the system code page, which
// cannot hold every name, so they come from the wide command line.
std::vector<std::string> console_arguments(int argc, char **argv);

// A UTF-8 path as the standard library opens it (wide names on Windows), and back.
std::filesystem::path tool_path(const std::string &utf8);
std::string path_text(const std::filesystem::path &path);

// The form of an existing UTF-8 path that the engine opens: as it is on POSIX; on Windows in
// the system code page, as a host hands it over, or else its short name when the code page
// cannot spell it. false when there is no such form.
bool engine_path(const std::string &utf8, std::string &out);

// A name as the engine found or built it (in the system code page on Windows), in UTF-8.
std::string engine_name_text(const std::string &name);

// On a Windows console, std::cout and std::cerr write the tool's UTF-8 as the console's
// UTF-16, which shows Japanese whatever the console's code page; elsewhere, and when they go
// to a file or a pipe, the bytes go out as they are.
void console_output_open();

// talk's input: with line editing and a session's history (libedit) when the input and stderr
// are a terminal and the tool was built with it; from a Windows console, read as the UTF-16 it
// typed; else plain lines, as from a pipe. Ctrl-C drops the line being typed; at an empty
// line, or twice in a row where the typed line cannot be seen (plain reads, the Windows
// console), it ends the input with interrupted set, so that the session closes as it does at
// the end of its input, never by the signal.
struct LINE_INPUT {
  bool editing = false;
  void *console = nullptr; // the Windows console's input handle, when the input is one
  bool polled = false;     // read as it comes, so that the tool can work while none does
  std::string pending;     // polled input not yet taken as lines
  bool ended = false;
  bool ctrl_c_once = false;       // a Ctrl-C dropped a line and nothing was read since
  bool interrupted = false;       // the input ended by Ctrl-C
  TOOL_LANG lang = TOOL_LANG::en; // of its note about Ctrl-C
};
// polled: the tool works between keystrokes and lines (talk --watch).
LINE_INPUT line_input_open(TOOL_LANG lang, bool polled = false);
// What the tool does while it waits for polled input, about every quarter second: it returns
// what to show, which appears above the line being typed.
using LINE_IDLE = std::function<std::string()>;
// Shows prompt on stderr and reads a line without its line end; remember puts it in the
// history. false at the end of the input.
bool line_input_read(LINE_INPUT &in, const char *prompt, bool remember, std::string &line,
                     const LINE_IDLE &idle = nullptr);
