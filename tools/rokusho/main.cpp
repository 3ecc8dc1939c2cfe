// rokusho: the ghost author's console tool (talk, run, simulate, lint, dtx, pack).
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "console.h"
#include "lint.h"
#include "lsp.h"
#include "module/author.h"
#include "newghost.h"
#include "pack.h"
#include "script_text.h"
#include "session.h"
#include "text/charset.h"
#include "text/scramble.h"
#include "text/version.h"
#include "tooldir.h"
#include "watch.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

const char *usage_text =
    "usage: rokusho COMMAND [OPTIONS] ...\n"
    "  talk GHOSTDIR              talk with the ghost, one command a line\n"
    "  run GHOSTDIR SCRIPT        run a script of commands; exit 1 when an expect fails\n"
    "  simulate GHOSTDIR --minutes N [--frequency F]\n"
    "                             boot and N minutes of ticks in fast-forward\n"
    "  lint GHOSTDIR [--strict] [--format plain|json|github|msvc]\n"
    "                             report, with file and line, what the ghost gets wrong\n"
    "  dtx encode|decode IN OUT   write or read the scrambled dictionary form\n"
    "  request GHOSTDIR [FILE]    send one raw request and print the reply bytes\n"
    "  pack GHOSTROOT [-o FILE.nar] [--list] [--updates]\n"
    "                             the ghost's archive for hosts, or its update files\n"
    "  new DIR [--lang ja|en]     a ghost to start from\n"
    "  lsp                        the language server an editor starts\n"
    "Run 'rokusho COMMAND --help' for the options of a command, 'rokusho --version' for\n"
    "the version.\n"
    "The ghost author's manual: docs/index.md in the source, manual/index.html in the\n"
    "release zip.\n";

const std::map<std::string, std::string> command_help = {
    {"talk", "usage: rokusho talk GHOSTDIR [--raw] [--explain] [--watch] [--log FILE] [--seed N]\n"
             "            [--time TIME] [--user-name NAME] [--lib PATH]\n"
             "Loads the ghost as a host does, boots it and reads commands from the input\n"
             "(a terminal or a pipe; on a terminal a line can be edited and the up arrow\n"
             "brings back earlier commands). Ctrl-C drops the line being typed; at an empty\n"
             "prompt it closes the ghost as quit does. GHOSTDIR is the ghost's top directory\n"
             "or its ghost/master directory; files the engine writes (variables, settings,\n"
             "taught words) are written there.\n"
             "  --raw       show reply texts instead of balloons\n"
             "  --watch     when a dictionary, an ICE list or descript.txt changes, lint the\n"
             "              ghost, show the new findings, reload it as the command reload\n"
             "              does and say which entries each file gained and lost\n"
             "  --explain   follow each reply by why the ghost gave it: the request as\n"
             "              read, each lookup with the conditions that held and failed\n"
             "              (file:line), the draws, slots, commands, assignments and ICE\n"
             "              replacements; the command explain shows it for the last reply\n"
             "  --log FILE  let the engine write its trace to FILE (SHIORI.log or\n"
             "              SHIORI_U.log; a directory gets SHIORI_U.log, or its SHIORI.log\n"
             "              when it holds one)\n"
             "  --seed N    seed the engine's random numbers\n"
             "  --time TIME start the clock at \"YYYY-MM-DD HH:MM[:SS]\" (local time); it then\n"
             "              moves only with ticks\n"
             "  --user-name NAME  what the balloons show for %username while the ghost\n"
             "              knows no user name (default: user)\n"
             "  --lib PATH  drive the engine of a built library (librokusho.so, rokusho.dll)\n"
             "              through its exports instead of the one built into the tool;\n"
             "              --seed, --time, --log, --explain and the seed, time, frequency\n"
             "              and explain commands do not reach it\n"},
    {"run", "usage: rokusho run GHOSTDIR SCRIPT [--raw] [--explain] [--watch] [--in-place]\n"
            "            [--keep-state] [--log FILE] [--seed N] [--time \"YYYY-MM-DD HH:MM\"]\n"
            "            [--user-name NAME] [--lib PATH]\n"
            "Runs the commands of SCRIPT (the talk commands plus expect lines) and prints\n"
            "the replies. SCRIPT is UTF-8 (a byte-order mark allowed) or Shift_JIS. Leading\n"
            "time and seed lines take effect before the boot.\n"
            "The ghost runs in a scratch copy without the files the engine writes as it runs\n"
            "(rkvar.txt, rkconf.txt, ai.teach.txt; stderr names those left out), so every\n"
            "run starts alike; --keep-state copies them too, --in-place uses the ghost\n"
            "itself. The clock stands still except for ticks. --explain and --lib as for\n"
            "talk. --watch runs the script again, afresh, whenever it or a dictionary, an ICE\n"
            "list or descript.txt changes, after lint's new findings and the entries that\n"
            "changed, until Ctrl-C.\n"
            "Exit status: 0 when every expect holds, 1 when one does not, 2 on bad input (with\n"
            "--watch: of the last run).\n"},
    {"simulate", "usage: rokusho simulate GHOSTDIR --minutes N [--frequency F] [--seed N]\n"
                 "            [--time \"YYYY-MM-DD HH:MM\"] [--in-place] [--keep-state] [--raw]\n"
                 "            [--log FILE] [--user-name NAME]\n"
                 "Boots the ghost and sends N minutes of once-a-second ticks in fast-forward,\n"
                 "the clock advancing with them, and prints what the ghost says and when.\n"
                 "--frequency sets the talk frequency for the run (1, 2, 3: about every 7, 3, 1\n"
                 "minutes; above 3: every F seconds; 0: never). Runs in a scratch copy as run\n"
                 "does, unless --in-place. N runs from 0 to 525600 (a year). On a terminal it\n"
                 "shows its progress on stderr.\n"},
    {"lint", lint_help()},
    {"pack", PACK_HELP},
    {"new", NEW_HELP},
    {"lsp", lsp_help()},
    {"request", "usage: rokusho request GHOSTDIR [FILE] [--lib PATH] [--in-place] [--keep-state]\n"
                "Loads the ghost, sends one raw request read from FILE (or the input), and\n"
                "prints the reply bytes exactly as the engine gave them. Line ends become\n"
                "CR LF and the closing empty line is added. The ghost is not booted; it runs\n"
                "in a scratch copy as with run. --lib as for talk.\n"
                "Exit status: 0 with a reply, 1 when the engine gave none, 2 on bad input.\n"},
    {"dtx", "usage: rokusho dtx encode|decode IN OUT\n"
            "encode writes the scrambled form of a plain dictionary or list; decode\n"
            "writes the plain text back. OUT must not be IN.\n"},
};

int fail(const std::string &message) {
  std::cerr << "rokusho: " << message << "\n";
  return 2;
}

struct OPTIONS {
  std::vector<std::string> positional;
  std::map<std::string, std::string> values; // options with a value: the last one given
  std::map<std::string, std::vector<std::string>> all_values; // every one, in order
  std::map<std::string, bool> flags;
};

// Options: flags take no value, the others take the next argument.
bool parse_options(int argc, char **argv, int first, const std::vector<std::string> &flags,
                   const std::vector<std::string> &valued, OPTIONS &out, std::string &error) {
  for (int i = first; i < argc; ++i) {
    std::string a = argv[i];
    const bool short_option = a.size() == 2 && a[0] == '-' && a[1] != '-';
    if ((a.size() > 2 && a.compare(0, 2, "--") == 0) || short_option) {
      bool is_flag = false, is_valued = false;
      for (const auto &f : flags)
        is_flag |= a == f;
      for (const auto &v : valued)
        is_valued |= a == v;
      if (is_flag) {
        out.flags[a] = true;
      } else if (is_valued) {
        if (i + 1 >= argc) {
          error = a + " needs a value";
          return false;
        }
        out.values[a] = argv[++i];
        out.all_values[a].push_back(argv[i]);
      } else {
        error = "unknown option " + a;
        return false;
      }
    } else {
      out.positional.push_back(a);
    }
  }
  return true;
}

bool parse_count(const std::string &text, long &out) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 9)
    return false;
  out = std::stol(text);
  return true;
}

// The options talk, run and simulate share; false (message printed) on bad input.
bool prepare_session(SESSION &s, const OPTIONS &o, bool fixed_clock, std::string &error) {
  if (o.values.count("--lib")) {
    // The tool's clock, generator and log reach only the engine built into it.
    for (const char *option : {"--seed", "--time", "--log"})
      if (o.values.count(option)) {
        error = std::string(option) + " does not reach the engine of a library (--lib)";
        return false;
      }
    if (o.flags.count("--explain")) {
      error = "--explain needs the engine built into the tool: a library (--lib) keeps no "
              "trace of its answers";
      return false;
    }
    if (!host_use_library(s.host, o.values.at("--lib"), error)) return false;
  }
  s.raw = o.flags.count("--raw") > 0;
  s.explain = o.flags.count("--explain") > 0;
  if (o.values.count("--user-name")) s.host.user_name = o.values.at("--user-name");
  if (o.values.count("--log")) {
    std::string note;
    if (!log_redirect(o.values.at("--log"), note, error)) return false;
    std::cerr << note;
  }
  int64_t start = 0;
  if (o.values.count("--time")) {
    if (!parse_local_time(o.values.at("--time"), start)) {
      error = "--time: not a time (YYYY-MM-DD HH:MM[:SS]): " + o.values.at("--time");
      return false;
    }
    fixed_clock = true;
  } else {
    start = int64_t(std::time(nullptr));
  }
  clock_install(fixed_clock, start);
  return true;
}

// The --seed given, checked before anything is loaded or shown.
bool read_seed(const OPTIONS &o, long &seed, std::string &error) {
  if (!o.values.count("--seed") || parse_count(o.values.at("--seed"), seed)) return true;
  error = "--seed: not a number: " + o.values.at("--seed");
  return false;
}

// Loads the ghost (in a scratch copy unless in place) without booting it; the copy leaves
// out the engine's state files unless --keep-state. Commands in prelude (a script's leading
// time and seed lines) run after the load.
bool load_ghost(SESSION &s, const OPTIONS &o, const std::string &ghost, bool scratch,
                SCRATCH_DIR &copy, std::string &error, const std::vector<COMMAND> &prelude = {},
                bool lint_first = false) {
  long seed = 0;
  if (!read_seed(o, seed, error) || !resolve_ghost_dir(ghost, s.host, error)) return false;
  if (scratch) {
    static const std::vector<std::string> none;
    bool keep = o.flags.count("--keep-state") > 0;
    if (!keep) std::cerr << state_files_left_out_note(s.host.ghost_dir);
    if (!copy.make(s.host.ghost_dir, keep ? none : ghost_state_files(), error)) return false;
    s.host.ghost_dir = copy.path;
    s.host.descript_path = copy.path + "descript.txt";
  } else {
    std::cerr << state_unsaved_note(s.host.ghost_dir);
  }
  // Lint loads the engine itself: before the session's load, so that it does not undo it.
  if (lint_first) view_lint(s.view, s.host.ghost_dir);
  if (!host_load(s.host, error)) return false;
  view_entries(s.view, s.host.engine_dir);
  if (o.values.count("--seed")) author_seed(uint32_t(seed));
  bool echo = s.echo;
  s.echo = false;
  for (const COMMAND &c : prelude)
    if (!session_run(s, c, error)) return false;
  s.echo = echo;
  return true;
}

bool stderr_is_terminal() {
#ifdef _WIN32
  return _isatty(_fileno(stderr)) != 0;
#else
  return isatty(fileno(stderr)) != 0;
#endif
}

// The names, comma-separated.
std::string joined(const std::vector<std::string> &names) {
  std::string text;
  for (const std::string &n : names)
    text += (text.empty() ? "" : ", ") + n;
  return text;
}

// Set by Ctrl-C so that a long simulation stops and still removes its scratch copy.
volatile std::sig_atomic_t interrupted = 0;
void on_interrupt(int) { interrupted = 1; }

int talk_main(int argc, char **argv) {
  OPTIONS o;
  std::string error;
  if (!parse_options(argc, argv, 2, {"--raw", "--explain", "--watch"},
                     {"--log", "--seed", "--time", "--user-name", "--lib"}, o, error))
    return fail("talk: " + error);
  if (o.positional.size() != 1)
    return fail("talk: expected one GHOSTDIR (see rokusho talk --help)");
  SESSION s;
  s.out = &std::cout;
  SCRATCH_DIR unused;
  if (!prepare_session(s, o, false, error)) return fail("talk: " + error);
  // The trace changes no answer; attached before the load, it knows where entries stand.
  if (!s.host.from_library) session_trace(s);
  const bool watch = o.flags.count("--watch") > 0;
  if (!load_ghost(s, o, o.positional[0], false, unused, error, {}, watch))
    return fail("talk: " + error);
  session_boot(s);
  std::cerr << "(type help for the commands, quit to leave)\n";
  WATCHER watcher;
  if (watch) {
    watcher_start(watcher, s.host.ghost_dir);
    std::cerr << "(watching " << s.host.ghost_dir << ": a change reloads the ghost)\n";
  }
  LINE_INPUT input = line_input_open(watch);
  const LINE_IDLE reload_on_change = [&]() -> std::string {
    const std::vector<std::string> changed = watcher_poll(watcher);
    if (changed.empty()) return "";
    std::ostringstream said;
    std::ostream *out = s.out;
    s.out = &said;
    said << "(changed: " << joined(changed) << ")\n";
    std::string reload_error;
    if (!session_reload(s, true, reload_error)) said << "rokusho: " << reload_error << "\n";
    s.out = out;
    return said.str();
  };
  std::string line;
  while (!s.quit) {
    if (!line_input_read(input, "> ", true, line, watch ? reload_on_change : nullptr)) break;
    COMMAND c;
    if (!parse_command(line, c, error)) {
      std::cout << "rokusho: " << error << "\n";
      continue;
    }
    if (c.kind == "raw") {
      std::cerr << "(request lines, then an empty line)\n";
      while (line_input_read(input, "", false, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) break;
        c.raw_request += line + "\r\n";
      }
      if (input.interrupted) break; // the request was not finished
    }
    if (!c.kind.empty() && !session_run(s, c, error)) std::cout << "rokusho: " << error << "\n";
    std::cout << std::flush;
  }
  if (input.interrupted) std::cerr << "(Ctrl-C: closing the ghost as quit does)\n";
  session_close(s);
  return 0;
}

// One run of the script, read afresh; the exit status.
int run_once(const OPTIONS &o) {
  const std::string &script = o.positional[1];
  std::ifstream file(tool_path(script), std::ios::binary);
  if (!file) return fail("run: cannot read script " + script);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  std::string text, error;
  if (!script_text(bytes.str(), text, error)) return fail("run: " + script + ": " + error);
  std::istringstream in(text);
  std::vector<COMMAND> commands;
  int error_line = 0;
  if (!parse_script(in, commands, error, error_line))
    return fail(script + ":" + std::to_string(error_line) + ": " + error);
  size_t first = 0;
  while (first < commands.size() &&
         (commands[first].kind == "time" || commands[first].kind == "seed"))
    ++first;
  std::vector<COMMAND> prelude(commands.begin(), commands.begin() + long(first));
  commands.erase(commands.begin(), commands.begin() + long(first));
  SESSION s;
  s.out = &std::cout;
  s.echo = true;
  s.script = script;
  SCRATCH_DIR copy;
  if (!prepare_session(s, o, true, error)) return fail("run: " + error);
  if (!s.host.from_library) session_trace(s);
  if (!load_ghost(s, o, o.positional[0], !o.flags.count("--in-place"), copy, error, prelude))
    return fail("run: " + error);
  session_boot(s);
  for (const COMMAND &c : commands) {
    if (!session_run(s, c, error)) {
      session_close(s);
      return fail(script + ":" + std::to_string(c.line) + ": " + error);
    }
    if (s.quit) break;
  }
  session_close(s);
  if (s.failures) {
    std::cout << s.failures << (s.failures == 1 ? " expectation" : " expectations") << " failed\n";
    return 1;
  }
  return 0;
}

// Runs the script again, with a fresh engine, whenever it or the ghost's files change; lint's
// new findings and the entries that changed come first. Until Ctrl-C.
int run_watching(const OPTIONS &o) {
  TOOL_HOST ghost;
  std::string error, engine_dir;
  if (!resolve_ghost_dir(o.positional[0], ghost, error) ||
      !engine_path(ghost.ghost_dir, engine_dir))
    return fail("run: " + (error.empty() ? "cannot open " + ghost.ghost_dir : error));
  WATCHER watcher;
  watcher.files.push_back(o.positional[1]);
  watcher_start(watcher, ghost.ghost_dir);
  GHOST_VIEW view;
  view_lint(view, ghost.ghost_dir);
  view_entries(view, engine_dir);
  std::signal(SIGINT, on_interrupt);
  int status = 0;
  while (!interrupted) {
    author_reset_engine(); // each run starts as a freshly loaded module does, not from lint's load
    status = run_once(o);
    std::cout << std::flush;
    std::cerr << "(watching " << ghost.ghost_dir << " and " << o.positional[1]
              << ": a change runs the script again; Ctrl-C to stop)\n";
    std::vector<std::string> changed;
    while (!interrupted && (changed = watcher_poll(watcher)).empty())
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
    if (interrupted) break;
    GHOST_VIEW after;
    view_lint(after, ghost.ghost_dir);
    view_entries(after, engine_dir);
    std::cout << "(changed: " << joined(changed) << ")\n" << view_changes(view, after, true);
    view = after;
  }
  return status;
}

int run_main(int argc, char **argv) {
  OPTIONS o;
  std::string error;
  if (!parse_options(argc, argv, 2, {"--raw", "--explain", "--in-place", "--keep-state", "--watch"},
                     {"--log", "--seed", "--time", "--user-name", "--lib"}, o, error))
    return fail("run: " + error);
  if (o.positional.size() != 2)
    return fail("run: expected GHOSTDIR and SCRIPT (see rokusho run --help)");
  if (!o.flags.count("--watch")) return run_once(o);
  if (o.values.count("--lib"))
    return fail("run: --watch starts each run with a fresh engine, which a library (--lib) "
                "cannot give");
  if (o.flags.count("--in-place"))
    return fail("run: --watch runs the script again and again: not --in-place, where each run "
                "would start from what the last one wrote");
  return run_watching(o);
}

int simulate_main(int argc, char **argv) {
  OPTIONS o;
  std::string error;
  if (!parse_options(argc, argv, 2, {"--raw", "--in-place", "--keep-state"},
                     {"--minutes", "--frequency", "--log", "--seed", "--time", "--user-name"}, o,
                     error))
    return fail("simulate: " + error);
  if (o.positional.size() != 1)
    return fail("simulate: expected one GHOSTDIR (see rokusho simulate --help)");
  long minutes = 0, frequency = -1;
  if (!o.values.count("--minutes")) return fail("simulate: --minutes N is required");
  const long most_minutes = 525600; // a year; the ticks are counted in a long
  if (!parse_count(o.values.at("--minutes"), minutes) || minutes > most_minutes)
    return fail("simulate: --minutes: not a number from 0 to " + std::to_string(most_minutes) +
                " (a year): " + o.values.at("--minutes"));
  if (o.values.count("--frequency") &&
      (!parse_count(o.values.at("--frequency"), frequency) || frequency > 32767))
    return fail("simulate: --frequency: not a number from 0 to 32767: " +
                o.values.at("--frequency"));
  SESSION s;
  s.out = &std::cout;
  SCRATCH_DIR copy;
  std::signal(SIGINT, on_interrupt); // before the copy is made, so that it is always removed
  if (!prepare_session(s, o, true, error) ||
      !load_ghost(s, o, o.positional[0], !o.flags.count("--in-place"), copy, error))
    return fail("simulate: " + error);
  std::cout << "[" << format_clock(clock_now(), true) << " boot]\n";
  session_boot(s);
  if (frequency >= 0) author_set_frequency(int16_t(frequency));
  // The progress line is cleared before what the ghost says, which may share the terminal.
  bool progress = stderr_is_terminal();
  std::ostringstream ghost_text;
  if (progress) s.out = &ghost_text;
  int said = 0;
  for (long t = 0; t < minutes * 60 && !interrupted; ++t) {
    s.last_output.clear();
    s.last_text.clear(); // no expectations here: the replies need not pile up
    session_tick(s);
    said += !s.last_output.empty();
    if (!progress || (s.last_output.empty() && t % 6000 != 0)) continue;
    std::cerr << "\r\033[K" << std::flush;
    std::cout << ghost_text.str() << std::flush;
    ghost_text.str("");
    std::cerr << "(" << t / 60 << " of " << minutes << " minutes)" << std::flush;
  }
  s.out = &std::cout;
  if (progress) std::cerr << "\r\033[K" << std::flush;
  if (interrupted) {
    session_close(s);
    std::cerr << "rokusho: simulate: interrupted\n";
    return 130;
  }
  std::cout << "[" << format_clock(clock_now(), true) << " end] " << minutes
            << (minutes == 1 ? " minute, " : " minutes, ") << "the ghost spoke " << said
            << (said == 1 ? " time\n" : " times\n");
  session_close(s);
  return 0;
}

// The scrambled form is printable ASCII with no line ends (a final one aside) and decodes to
// text: a plain file read as one decodes to control bytes.
bool looks_scrambled(const std::string &scrambled, const std::string &plain) {
  size_t end = scrambled.find_last_not_of("\r\n\x1a");
  for (size_t i = 0; end != std::string::npos && i <= end; ++i)
    if (scrambled[i] < 0x20 || scrambled[i] > 0x7E) return false;
  for (unsigned char c : plain)
    if (c < 0x20 && c != '\t' && c != '\r' && c != '\n') return false;
  return true;
}

int dtx_main(int argc, char **argv) {
  if (argc != 5) return fail("dtx: expected encode|decode IN OUT (see rokusho dtx --help)");
  std::string mode = argv[2], in_path = argv[3], out_path = argv[4];
  if (mode != "encode" && mode != "decode")
    return fail("dtx: unknown mode " + mode + " (encode or decode)");
  std::error_code ec;
  if (in_path == out_path ||
      std::filesystem::equivalent(tool_path(in_path), tool_path(out_path), ec))
    return fail("dtx: " + out_path + " is the input; write to another file");
  std::ifstream in(tool_path(in_path), std::ios::binary);
  if (!in) return fail("dtx: cannot read " + in_path);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  std::string result, error;
  if (mode == "encode") {
    if (!scramble_encode_file(bytes.str(), result, error))
      return fail("dtx: " + in_path + ": " + error);
  } else {
    result = scramble_decode_file(bytes.str());
    if (!looks_scrambled(bytes.str(), result))
      return fail("dtx: " + in_path + " is not in the scrambled form");
  }
  std::ofstream out(tool_path(out_path), std::ios::binary);
  if (!out || !out.write(result.data(), std::streamsize(result.size())))
    return fail("dtx: cannot write " + out_path);
  return 0;
}

// The request as a host sends it: CR LF line ends and one closing empty line.
std::string as_request(const std::string &typed) {
  std::istringstream in(typed);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  while (!lines.empty() && lines.back().empty())
    lines.pop_back();
  std::string text;
  for (const std::string &line : lines)
    text += line + "\r\n";
  return text + "\r\n";
}

int request_main(int argc, char **argv) {
  OPTIONS o;
  std::string error;
  if (!parse_options(argc, argv, 2, {"--in-place", "--keep-state"}, {"--lib"}, o, error))
    return fail("request: " + error);
  if (o.positional.empty() || o.positional.size() > 2)
    return fail("request: expected GHOSTDIR and at most one FILE (see rokusho request --help)");
  std::ifstream file;
  if (o.positional.size() == 2) {
    file.open(tool_path(o.positional[1]), std::ios::binary);
    if (!file) return fail("request: cannot read " + o.positional[1]);
  }
  SESSION s;
  SCRATCH_DIR copy;
  if (!prepare_session(s, o, true, error) ||
      !load_ghost(s, o, o.positional[0], !o.flags.count("--in-place"), copy, error))
    return fail("request: " + error);
  // The input is read once the arguments are known to be good, not before.
  std::ostringstream typed;
  typed << (file.is_open() ? file.rdbuf() : std::cin.rdbuf());
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY); // the bytes as they are, no CR added before LF
#endif
  ENGINE_REPLY reply = host_request_bytes(s.host, as_request(typed.str()));
  host_unload(s.host);
  if (reply.null) {
    std::cerr << "rokusho: request: the engine gave no reply\n";
    return 1;
  }
  std::cout.write(reply.bytes.data(), std::streamsize(reply.bytes.size()));
  return 0;
}

// Messages follow --lang, then ROKUSHO_LANG, then the system's language.
std::string default_language() {
  const char *chosen = std::getenv("ROKUSHO_LANG");
  if (chosen && (std::string(chosen) == "ja" || std::string(chosen) == "en")) return chosen;
#ifdef _WIN32
  return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE ? "ja" : "en";
#else
  for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char *value = std::getenv(name);
    if (value && *value) return std::string(value).rfind("ja", 0) == 0 ? "ja" : "en";
  }
  return "en";
#endif
}

int lint_command(int argc, char **argv) {
  OPTIONS o;
  std::string error;
  if (!parse_options(argc, argv, 2, {"--strict", "--show-suppressed"}, {"--format", "--lang"}, o,
                     error))
    return fail("lint: " + error);
  if (o.positional.size() != 1)
    return fail("lint: expected one GHOSTDIR (see rokusho lint --help)");
  LINT_OPTIONS options;
  options.strict = o.flags.count("--strict") > 0;
  options.show_suppressed = o.flags.count("--show-suppressed") > 0;
  const std::string format = o.values.count("--format") ? o.values["--format"] : "plain";
  const std::map<std::string, LINT_FORMAT> formats = {{"plain", LINT_FORMAT::plain},
                                                      {"json", LINT_FORMAT::json},
                                                      {"github", LINT_FORMAT::github},
                                                      {"msvc", LINT_FORMAT::msvc}};
  if (!formats.count(format))
    return fail("lint: --format is plain, json, github or msvc, not " + format);
  options.format = formats.at(format);
  const std::string lang = o.values.count("--lang") ? o.values["--lang"] : default_language();
  if (lang != "en" && lang != "ja") return fail("lint: --lang is en or ja, not " + lang);
  options.lang = lang == "ja" ? LINT_LANG::ja : LINT_LANG::en;
  return lint_main(o.positional[0], options);
}

int pack_command(int argc, char **argv) {
  OPTIONS o;
  std::string error;
  if (!parse_options(argc, argv, 2, {"--list", "--updates", "--force"},
                     {"-o", "--include", "--exclude"}, o, error))
    return fail("pack: " + error);
  if (o.positional.size() != 1)
    return fail("pack: expected one GHOSTROOT (see rokusho pack --help)");
  if (o.flags.count("--updates") && o.values.count("-o"))
    return fail("pack: --updates writes into GHOSTROOT; -o names an archive");
  PACK_OPTIONS options;
  options.root = o.positional[0];
  if (o.values.count("-o")) options.out = o.values["-o"];
  options.rules.include = o.all_values["--include"];
  options.rules.exclude = o.all_values["--exclude"];
  options.list = o.flags.count("--list") > 0;
  options.force = o.flags.count("--force") > 0;
  options.updates = o.flags.count("--updates") > 0;
  return pack_main(options);
}

int new_command(int argc, char **argv) {
  OPTIONS o;
  std::string error;
  if (!parse_options(argc, argv, 2, {}, {"--lang"}, o, error)) return fail("new: " + error);
  if (o.positional.size() != 1) return fail("new: expected one DIR (see rokusho new --help)");
  const std::string lang = o.values.count("--lang") ? o.values["--lang"] : default_language();
  if (lang != "ja" && lang != "en") return fail("new: --lang is ja or en, not " + lang);
  return new_ghost_main(o.positional[0], lang);
}

bool wants_help(int argc, char **argv) {
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help" || a == "-h") return true;
  }
  return false;
}

} // namespace

int main(int argc, char **system_argv) {
  std::vector<std::string> arguments = console_arguments(argc, system_argv);
  std::vector<char *> argv_utf8;
  for (std::string &a : arguments)
    argv_utf8.push_back(a.data());
  argv_utf8.push_back(nullptr);
  argc = int(arguments.size());
  char **argv = argv_utf8.data();
#ifdef _WIN32
  // The tool writes UTF-8 whatever the console's code page; request reads UTF-8 typed into it
  // (talk reads the console's own UTF-16).
  SetConsoleOutputCP(CP_UTF8);
  SetConsoleCP(CP_UTF8);
  // simulate's progress line clears itself with an escape sequence.
  HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  if (GetConsoleMode(err, &mode)) SetConsoleMode(err, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
#endif
  try {
    if (argc < 2) {
      std::cerr << usage_text;
      return 2;
    }
    std::string command = argv[1];
    if (command != "request") console_output_open(); // request writes the reply's own bytes
    if (command == "--version") {
      std::string name;
      utf8_encode(name, ROKUSHO_VERSION_NAME);
      std::cout << "rokusho " << name.substr(name.find('/') + 1) << "\n";
      return 0;
    }
    if (command == "--help" || command == "-h" || command == "help") {
      std::cout << usage_text;
      return 0;
    }
    auto help = command_help.find(command);
    if (help == command_help.end())
      return fail("unknown command " + command + " (see rokusho --help)");
    if (wants_help(argc, argv)) {
      std::cout << help->second;
      return 0;
    }
    if (command == "talk") return talk_main(argc, argv);
    if (command == "run") return run_main(argc, argv);
    if (command == "simulate") return simulate_main(argc, argv);
    if (command == "lint") return lint_command(argc, argv);
    if (command == "request") return request_main(argc, argv);
    if (command == "pack") return pack_command(argc, argv);
    if (command == "new") return new_command(argc, argv);
    if (command == "lsp") return lsp_main(argc, argv);
    return dtx_main(argc, argv);
  } catch (const std::exception &e) {
    return fail(std::string("unexpected failure: ") + e.what());
  } catch (...) {
    return fail("unexpected failure");
  }
}
