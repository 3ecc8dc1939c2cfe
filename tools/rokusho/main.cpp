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
#include "lint_table.h"
#include "lsp.h"
#include "messages.h"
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

// The help of a command; false when there is no such command.
bool command_help(const std::string &command, TOOL_LANG lang, std::string &out) {
  // run_command also uses this lookup to decide whether a command exists, so a new command needs a
  // row here as well as a call there. lint has no row because lint_help builds its text.
  static const std::map<std::string, TOOL_MSG> helps = {
      {"talk", TOOL_MSG::help_talk},         {"run", TOOL_MSG::help_run},
      {"simulate", TOOL_MSG::help_simulate}, {"pack", TOOL_MSG::help_pack},
      {"new", TOOL_MSG::help_new},           {"lsp", TOOL_MSG::help_lsp},
      {"dtx", TOOL_MSG::help_dtx},           {"request", TOOL_MSG::help_request},
  };
  if (command == "lint") {
    out = lint_help(lang);
    return true;
  }
  auto help = helps.find(command);
  if (help == helps.end()) return false;
  out = msg(lang, help->second);
  return true;
}

// Prints the message and gives 2, the status for bad arguments and failed preparation, so that a
// caller can write "return fail(...)". Status 1 is kept for a run whose expectations failed and a
// request without a reply.
int fail(const std::string &message) {
  std::cerr << "rokusho: " << message << "\n";
  return 2;
}

// The arguments of a command, sorted by parse_options. Keys are the options as typed, dashes
// included ("--seed", "-o"). A flag is entered only when it was given, so callers ask with count.
struct OPTIONS {
  std::vector<std::string> positional;
  std::map<std::string, std::string> values; // options with a value: the last one given
  std::map<std::string, std::vector<std::string>> all_values; // every one, in order
  std::map<std::string, bool> flags;
};

// Options: flags take no value, the others take the next argument.
bool parse_options(int argc, char **argv, int first, const std::vector<std::string> &flags,
                   const std::vector<std::string> &valued, OPTIONS &out, TOOL_LANG lang,
                   std::string &error) {
  for (int i = first; i < argc; ++i) {
    std::string a = argv[i];
    // Exactly a dash and one more character, as "-o". A lone "-", a lone "--" and something like
    // "-abc" are no options here and become positional.
    const bool short_option = a.size() == 2 && a[0] == '-' && a[1] != '-';
    if ((a.size() > 2 && a.compare(0, 2, "--") == 0) || short_option) {
      // Names must match in full, so "--seed=5" is reported as unknown: a value has to be the next
      // argument.
      bool is_flag = false, is_valued = false;
      for (const auto &f : flags)
        is_flag |= a == f;
      for (const auto &v : valued)
        is_valued |= a == v;
      if (is_flag) {
        out.flags[a] = true;
      } else if (is_valued) {
        if (i + 1 >= argc) {
          error = msg(lang, TOOL_MSG::option_needs_value, {a});
          return false;
        }
        // The next argument is the value whatever it looks like: "--log --raw" logs to "--raw" and
        // sets no flag. The increment keeps the loop from reading it again. Repeated options
        // overwrite this entry, while all_values below collects them.
        out.values[a] = argv[++i];
        out.all_values[a].push_back(argv[i]);
      } else {
        error = msg(lang, TOOL_MSG::option_unknown, {a});
        return false;
      }
    } else {
      out.positional.push_back(a);
    }
  }
  return true;
}

// Takes plain digits, without sign or spaces. The limit of nine digits keeps the largest value,
// 999999999, within a 32-bit long, so stol cannot throw. On false, out is left as it was.
bool parse_count(const std::string &text, long &out) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 9)
    return false;
  out = std::stol(text);
  return true;
}

// The options talk, run and simulate share; false (message printed) on bad input.
bool prepare_session(SESSION &s, const OPTIONS &o, bool fixed_clock, std::string &error) {
  // Runs before load_ghost, so the library, the log and the clock are in place when the engine
  // loads. Conflicts with --lib are turned down before the library is touched.
  if (o.values.count("--lib")) {
    // The tool's clock, generator and log reach only the engine built into it.
    for (const char *option : {"--seed", "--time", "--log"})
      if (o.values.count(option)) {
        error = msg(s.host.lang, TOOL_MSG::lib_no_option, {option});
        return false;
      }
    if (o.flags.count("--explain")) {
      error = msg(s.host.lang, TOOL_MSG::lib_no_explain);
      return false;
    }
    if (!host_use_library(s.host, o.values.at("--lib"), error)) return false;
  }
  s.raw = o.flags.count("--raw") > 0;
  s.explain = o.flags.count("--explain") > 0;
  if (o.values.count("--user-name")) s.host.user_name = o.values.at("--user-name");
  if (o.values.count("--log")) {
    std::string note;
    if (!log_redirect(o.values.at("--log"), s.host.lang, note, error)) return false;
    std::cerr << note;
  }
  // The clock starts at --time or else at the present. A given --time also fixes the clock, even
  // for talk, which passes fixed_clock as false; run, simulate and request pass true.
  int64_t start = 0;
  if (o.values.count("--time")) {
    if (!parse_local_time(o.values.at("--time"), start)) {
      error = msg(s.host.lang, TOOL_MSG::time_bad, {o.values.at("--time")});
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
bool read_seed(const OPTIONS &o, TOOL_LANG lang, long &seed, std::string &error) {
  // True as well when no --seed was given; seed then keeps the caller's value, because parse_count
  // writes on success alone.
  if (!o.values.count("--seed") || parse_count(o.values.at("--seed"), seed)) return true;
  error = msg(lang, TOOL_MSG::seed_bad, {o.values.at("--seed")});
  return false;
}

// Loads the ghost (in a scratch copy unless in place) without booting it; the copy leaves
// out the engine's state files unless --keep-state. Commands in prelude (a script's leading
// time and seed lines) run after the load.
bool load_ghost(SESSION &s, const OPTIONS &o, const std::string &ghost, bool scratch,
                SCRATCH_DIR &copy, std::string &error, const std::vector<COMMAND> &prelude = {},
                bool lint_first = false) {
  long seed = 0;
  // The first check that fails sets error and skips the other, so a bad seed is reported before
  // the directory is looked at or anything is copied.
  if (!read_seed(o, s.host.lang, seed, error) || !resolve_ghost_dir(ghost, s.host, error))
    return false;
  if (scratch) {
    static const std::vector<std::string> none;
    bool keep = o.flags.count("--keep-state") > 0;
    // The note goes out before the copy is made, and names the state files of the ghost's own
    // directory.
    if (!keep) std::cerr << state_files_left_out_note(s.host.ghost_dir, s.host.lang);
    if (!copy.make(s.host.ghost_dir, keep ? none : ghost_state_files(), s.host.lang, error))
      return false;
    // From here on the host works on the copy: both paths move together, or the ghost would be
    // loaded from one place and its descript.txt read from another. The path is joined without a
    // separator, so it must already end with one.
    s.host.ghost_dir = copy.path;
    s.host.descript_path = copy.path + "descript.txt";
  } else {
    std::cerr << state_unsaved_note(s.host.ghost_dir, s.host.lang);
  }
  // Lint loads the engine itself: before the session's load, so that it does not undo it.
  if (lint_first) view_lint(s.view, s.host.ghost_dir, s.host.lang);
  if (!host_load(s.host, error)) return false;
  // Records the entries as loaded, the state that later changes are compared with.
  view_entries(s.view, s.host.engine_dir);
  // Comes before the prelude, so a seed line at the head of a script is run after --seed has been
  // applied. read_seed has limited the number to nine digits, which fit 32 bits.
  if (o.values.count("--seed")) author_seed(uint32_t(seed));
  // The prelude runs without echo, and the caller's setting is put back for the commands that
  // follow.
  bool echo = s.echo;
  s.echo = false;
  for (const COMMAND &c : prelude)
    if (!session_run(s, c, error)) return false;
  s.echo = echo;
  return true;
}

// Asks about standard error because simulate draws its progress line there; standard output may be
// redirected by itself.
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
// A signal handler may do little more than set such a flag. The tick loop of simulate_main and the
// loops of run_watching look at it between steps.
void on_interrupt(int) { interrupted = 1; }

// Loads the ghost in place, boots it, then reads and runs one command per line until the input
// ends, a command quits or Ctrl-C comes. A bad or failed command is printed and the talk goes on,
// unlike run, which stops at the first one.
int talk_main(int argc, char **argv, TOOL_LANG lang) {
  OPTIONS o;
  std::string error;
  if (!parse_options(argc, argv, 2, {"--raw", "--explain", "--watch"},
                     {"--log", "--seed", "--time", "--user-name", "--lib"}, o, lang, error))
    return fail("talk: " + error);
  if (o.positional.size() != 1)
    return fail(msg(lang, TOOL_MSG::expected_one, {"talk", "GHOSTDIR"}));
  SESSION s;
  s.host.lang = lang;
  s.out = &std::cout;
  SCRATCH_DIR unused;
  if (!prepare_session(s, o, false, error)) return fail("talk: " + error);
  // The trace changes no answer; attached before the load, it knows where entries stand.
  if (!s.host.from_library) session_trace(s);
  const bool watch = o.flags.count("--watch") > 0;
  if (!load_ghost(s, o, o.positional[0], false, unused, error, {}, watch))
    return fail("talk: " + error);
  session_boot(s);
  std::cerr << msg(lang, TOOL_MSG::talk_note_commands);
  WATCHER watcher;
  watcher.lang = lang;
  if (watch) {
    watcher_start(watcher, s.host.ghost_dir);
    std::cerr << msg(lang, TOOL_MSG::talk_note_watching, {s.host.ghost_dir});
  }
  LINE_INPUT input = line_input_open(lang, watch);
  // Handed to line_input_read for the time it waits at the prompt. Gives the text to show, or ""
  // when no watched file has changed.
  const LINE_IDLE reload_on_change = [&]() -> std::string {
    const std::vector<std::string> changed = watcher_poll(watcher);
    if (changed.empty()) return "";
    std::ostringstream said;
    std::ostream *out = s.out;
    // The session's output goes into said during the reload, so that it comes back as one text
    // with the notes. The old stream must be put back before returning, as said ends with this
    // call.
    s.out = &said;
    said << msg(lang, TOOL_MSG::changed_files, {joined(changed)});
    std::string reload_error;
    if (!session_reload(s, true, reload_error)) said << "rokusho: " << reload_error << "\n";
    s.out = out;
    return said.str();
  };
  std::string line;
  while (!s.quit) {
    if (!line_input_read(input, "> ", true, line, watch ? reload_on_change : nullptr)) break;
    COMMAND c;
    if (!parse_command(line, lang, c, error)) {
      std::cout << "rokusho: " << error << "\n";
      continue;
    }
    if (c.kind == "raw") {
      // A raw request is typed over several lines up to an empty one, or the end of the input.
      std::cerr << msg(lang, TOOL_MSG::raw_note);
      while (line_input_read(input, "", false, line)) {
        // A CR already typed is taken off, so that adding CR LF does not double it and a line of
        // just CR counts as empty.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) break;
        c.raw_request += line + "\r\n";
      }
      if (input.interrupted) break; // the request was not finished
    }
    // A line that parses to no command has an empty kind and is passed over.
    if (!c.kind.empty() && !session_run(s, c, error)) std::cout << "rokusho: " << error << "\n";
    std::cout << std::flush;
  }
  if (input.interrupted) std::cerr << msg(lang, TOOL_MSG::ctrl_c_closing);
  // Reached from each way out of the loop, so a booted session is closed after a quit, an end of
  // input and Ctrl-C alike.
  session_close(s);
  return 0;
}

// One run of the script, read afresh; the exit status.
int run_once(const OPTIONS &o, TOOL_LANG lang) {
  // Status 0 when the script ran through, 1 when expectations failed, 2 when something could not
  // be read, loaded or run. The session is built here and ends here, so run_watching can call this
  // again and again.
  const std::string &script = o.positional[1];
  std::ifstream file(tool_path(script), std::ios::binary);
  if (!file) return fail(msg(lang, TOOL_MSG::script_unreadable, {script}));
  std::ostringstream bytes;
  bytes << file.rdbuf();
  std::string text, error;
  if (!script_text(bytes.str(), lang, text, error)) return fail("run: " + script + ": " + error);
  std::istringstream in(text);
  std::vector<COMMAND> commands;
  int error_line = 0;
  if (!parse_script(in, lang, commands, error, error_line))
    return fail(script + ":" + std::to_string(error_line) + ": " + error);
  // Counts the unbroken run of time and seed commands at the head. For time, seed, raw, time it
  // stops at 2: the first two go to load_ghost as the prelude, and the later time stays in its
  // place in the script.
  size_t first = 0;
  while (first < commands.size() &&
         (commands[first].kind == "time" || commands[first].kind == "seed"))
    ++first;
  std::vector<COMMAND> prelude(commands.begin(), commands.begin() + long(first));
  commands.erase(commands.begin(), commands.begin() + long(first));
  SESSION s;
  s.host.lang = lang;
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
    // A command that cannot run ends the script, and its line number is given. The session is
    // closed first, since it has been booted. A failed expectation does not stop here; it is
    // counted in s.failures.
    if (!session_run(s, c, error)) {
      session_close(s);
      return fail(script + ":" + std::to_string(c.line) + ": " + error);
    }
    if (s.quit) break;
  }
  session_close(s);
  if (s.failures) {
    std::cout << msg(lang,
                     s.failures == 1 ? TOOL_MSG::expectations_failed_one
                                     : TOOL_MSG::expectations_failed_many,
                     {std::to_string(s.failures)});
    return 1;
  }
  return 0;
}

// Runs the script again, with a fresh engine, whenever it or the ghost's files change; lint's
// new findings and the entries that changed come first. Until Ctrl-C.
int run_watching(const OPTIONS &o, TOOL_LANG lang) {
  // Resolved here once for the watcher and the comparisons; run_once resolves the ghost again for
  // its own session.
  TOOL_HOST ghost;
  ghost.lang = lang;
  std::string error, engine_dir;
  if (!resolve_ghost_dir(o.positional[0], ghost, error) ||
      !engine_path(ghost.ghost_dir, engine_dir))
    return fail("run: " +
                (error.empty() ? msg(lang, TOOL_MSG::cannot_open, {ghost.ghost_dir}) : error));
  WATCHER watcher;
  watcher.lang = lang;
  // The script is watched together with the ghost's files, so saving either starts a new run.
  watcher.files.push_back(o.positional[1]);
  watcher_start(watcher, ghost.ghost_dir);
  // The state before the first run, against which the first change is compared.
  GHOST_VIEW view;
  view_lint(view, ghost.ghost_dir, lang);
  view_entries(view, engine_dir);
  std::signal(SIGINT, on_interrupt);
  int status = 0;
  while (!interrupted) {
    author_reset_engine(); // each run starts as a freshly loaded module does, not from lint's load
    status = run_once(o, lang);
    std::cout << std::flush;
    std::cerr << msg(lang, TOOL_MSG::run_note_watching, {ghost.ghost_dir, o.positional[1]});
    std::vector<std::string> changed;
    // Looks four times a second and leaves with the first changes found. Ctrl-C during a run lets
    // that run finish; the flag is then seen here, before a wait begins.
    while (!interrupted && (changed = watcher_poll(watcher)).empty())
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
    if (interrupted) break;
    GHOST_VIEW after;
    view_lint(after, ghost.ghost_dir, lang);
    view_entries(after, engine_dir);
    std::cout << msg(lang, TOOL_MSG::changed_files, {joined(changed)})
              << view_changes(view, after, true, lang);
    // The new state becomes the base, so each report shows what changed since the one before and
    // not since the start.
    view = after;
  }
  // The status of the last run, so ending with Ctrl-C still tells whether the script passed.
  return status;
}

int run_main(int argc, char **argv, TOOL_LANG lang) {
  OPTIONS o;
  std::string error;
  if (!parse_options(argc, argv, 2, {"--raw", "--explain", "--in-place", "--keep-state", "--watch"},
                     {"--log", "--seed", "--time", "--user-name", "--lib"}, o, lang, error))
    return fail("run: " + error);
  if (o.positional.size() != 2) return fail(msg(lang, TOOL_MSG::run_expected_two));
  // --watch leaves out two options of a plain run: --lib, as run_watching resets the engine built
  // into the tool, and --in-place, so each watched run works on a scratch copy.
  if (!o.flags.count("--watch")) return run_once(o, lang);
  if (o.values.count("--lib")) return fail(msg(lang, TOOL_MSG::run_watch_no_lib));
  if (o.flags.count("--in-place")) return fail(msg(lang, TOOL_MSG::run_watch_no_in_place));
  return run_watching(o, lang);
}

// Boots the ghost and runs 60 ticks for each minute asked for, without waiting between them, then
// prints how many ticks brought a reply.
int simulate_main(int argc, char **argv, TOOL_LANG lang) {
  OPTIONS o;
  std::string error;
  if (!parse_options(argc, argv, 2, {"--raw", "--in-place", "--keep-state"},
                     {"--minutes", "--frequency", "--log", "--seed", "--time", "--user-name"}, o,
                     lang, error))
    return fail("simulate: " + error);
  if (o.positional.size() != 1)
    return fail(msg(lang, TOOL_MSG::expected_one, {"simulate", "GHOSTDIR"}));
  // -1 stands for no --frequency, which leaves the ghost's own setting alone; 0 is a value like
  // others.
  long minutes = 0, frequency = -1;
  if (!o.values.count("--minutes")) return fail(msg(lang, TOOL_MSG::minutes_required));
  // 365 days of 1440 minutes. At 60 ticks a minute that makes 31536000, well within a 32-bit long.
  const long most_minutes = 525600; // a year; the ticks are counted in a long
  if (!parse_count(o.values.at("--minutes"), minutes) || minutes > most_minutes)
    return fail(
        msg(lang, TOOL_MSG::minutes_bad, {std::to_string(most_minutes), o.values.at("--minutes")}));
  if (o.values.count("--frequency") &&
      (!parse_count(o.values.at("--frequency"), frequency) || frequency > 32767))
    return fail(msg(lang, TOOL_MSG::frequency_bad, {o.values.at("--frequency")}));
  SESSION s;
  s.host.lang = lang;
  s.out = &std::cout;
  SCRATCH_DIR copy;
  std::signal(SIGINT, on_interrupt); // before the copy is made, so that it is always removed
  if (!prepare_session(s, o, true, error) ||
      !load_ghost(s, o, o.positional[0], !o.flags.count("--in-place"), copy, error))
    return fail("simulate: " + error);
  std::cout << msg(lang, TOOL_MSG::simulate_boot, {format_clock(clock_now(), true)});
  session_boot(s);
  // The cast to int16_t holds because larger values than 32767 were turned down above.
  if (frequency >= 0) author_set_frequency(int16_t(frequency));
  // The progress line is cleared before what the ghost says, which may share the terminal.
  bool progress = stderr_is_terminal();
  std::ostringstream ghost_text;
  // With a progress line, the ghost's words wait in ghost_text until the line has been cleared.
  // Without one they go straight to standard output.
  if (progress) s.out = &ghost_text;
  int said = 0;
  for (long t = 0; t < minutes * 60 && !interrupted; ++t) {
    s.last_output.clear();
    s.last_text.clear(); // no expectations here: the replies need not pile up
    session_tick(s);
    // Adds 1 for a tick with output, however much was said in it.
    said += !s.last_output.empty();
    // Without a terminal nothing is left to do, as the output is already written. With one, the
    // line is redrawn when the ghost spoke and at every 6000th tick, that is each 100 simulated
    // minutes, beginning at 0.
    if (!progress || (s.last_output.empty() && t % 6000 != 0)) continue;
    // Goes back to the start of the line and erases it. The flushes keep the order on a terminal
    // that both streams share: clear, the ghost's words, then the new progress line.
    std::cerr << "\r\033[K" << std::flush;
    std::cout << ghost_text.str() << std::flush;
    ghost_text.str("");
    std::cerr << msg(lang, TOOL_MSG::simulate_progress,
                     {std::to_string(t / 60), std::to_string(minutes)})
              << std::flush;
  }
  // Put back before session_close, so that what closing writes is shown and not left in
  // ghost_text.
  s.out = &std::cout;
  if (progress) std::cerr << "\r\033[K" << std::flush;
  if (interrupted) {
    session_close(s);
    std::cerr << "rokusho: " << msg(lang, TOOL_MSG::simulate_interrupted) << "\n";
    // 128 plus 2, the number of SIGINT, as shells report a program ended by Ctrl-C.
    return 130;
  }
  const std::string span = msg(lang, minutes == 1 ? TOOL_MSG::minutes_one : TOOL_MSG::minutes_many,
                               {std::to_string(minutes)});
  const std::string times =
      msg(lang, said == 1 ? TOOL_MSG::times_one : TOOL_MSG::times_many, {std::to_string(said)});
  std::cout << msg(lang, TOOL_MSG::simulate_end, {format_clock(clock_now(), true), span, times});
  session_close(s);
  return 0;
}

// The scrambled form is printable ASCII with no line ends (a final one aside) and decodes to
// text: a plain file read as one decodes to control bytes.
bool looks_scrambled(const std::string &scrambled, const std::string &plain) {
  // Line ends and a 0x1A at the tail are left out of the check: for "abc" with CR LF, end is 2. An
  // empty file, or one of such bytes alone, gives npos and skips the loop. Bytes from 0x80 fail
  // whether char is signed (below 0x20) or not (above 0x7E).
  size_t end = scrambled.find_last_not_of("\r\n\x1a");
  for (size_t i = 0; end != std::string::npos && i <= end; ++i)
    if (scrambled[i] < 0x20 || scrambled[i] > 0x7E) return false;
  for (unsigned char c : plain)
    if (c < 0x20 && c != '\t' && c != '\r' && c != '\n') return false;
  return true;
}

int dtx_main(int argc, char **argv, TOOL_LANG lang) {
  // Exactly the mode, the input and the output; --lang has been taken out of the arguments before
  // this.
  if (argc != 5) return fail(msg(lang, TOOL_MSG::dtx_expected));
  std::string mode = argv[2], in_path = argv[3], out_path = argv[4];
  if (mode != "encode" && mode != "decode")
    return fail(msg(lang, TOOL_MSG::dtx_unknown_mode, {mode}));
  // equivalent finds one file under two spellings or links. With ec it gives false instead of
  // throwing when the output does not exist yet. The test has to come before the output is opened,
  // because opening empties the file.
  std::error_code ec;
  if (in_path == out_path ||
      std::filesystem::equivalent(tool_path(in_path), tool_path(out_path), ec))
    return fail(msg(lang, TOOL_MSG::dtx_same_file, {out_path}));
  std::ifstream in(tool_path(in_path), std::ios::binary);
  if (!in) return fail("dtx: " + msg(lang, TOOL_MSG::cannot_read, {in_path}));
  std::ostringstream bytes;
  bytes << in.rdbuf();
  std::string result, error;
  if (mode == "encode") {
    if (!scramble_encode_file(bytes.str(), result, error))
      return fail("dtx: " + in_path + ": " + error);
  } else {
    // Decoding reports no error of its own, so the result is judged by looks_scrambled. Both modes
    // finish in memory before the output is opened, and a failure leaves an existing file
    // untouched.
    result = scramble_decode_file(bytes.str());
    if (!looks_scrambled(bytes.str(), result))
      return fail(msg(lang, TOOL_MSG::dtx_not_scrambled, {in_path}));
  }
  std::ofstream out(tool_path(out_path), std::ios::binary);
  if (!out || !out.write(result.data(), std::streamsize(result.size())))
    return fail("dtx: " + msg(lang, TOOL_MSG::cannot_write, {out_path}));
  return 0;
}

// The request as a host sends it: CR LF line ends and one closing empty line.
std::string as_request(const std::string &typed) {
  // Lines "A", "B" and two empty ones become "A" CR LF "B" CR LF CR LF, whichever line ends were
  // typed. Empty lines between others are kept; those at the end shrink to the one that closes the
  // request.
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

int request_main(int argc, char **argv, TOOL_LANG lang) {
  OPTIONS o;
  std::string error;
  if (!parse_options(argc, argv, 2, {"--in-place", "--keep-state"}, {"--lib"}, o, lang, error))
    return fail("request: " + error);
  if (o.positional.empty() || o.positional.size() > 2)
    return fail(msg(lang, TOOL_MSG::request_expected));
  // Opened before the ghost is loaded, so a wrong path is reported without making a copy.
  std::ifstream file;
  if (o.positional.size() == 2) {
    file.open(tool_path(o.positional[1]), std::ios::binary);
    if (!file) return fail("request: " + msg(lang, TOOL_MSG::cannot_read, {o.positional[1]}));
  }
  SESSION s;
  s.host.lang = lang;
  SCRATCH_DIR copy;
  if (!prepare_session(s, o, true, error) ||
      !load_ghost(s, o, o.positional[0], !o.flags.count("--in-place"), copy, error))
    return fail("request: " + error);
  // The input is read once the arguments are known to be good, not before.
  std::ostringstream typed;
  // The whole input is read, from the file if one was named and from standard input otherwise. The
  // ghost is loaded by now but not booted: no session_boot comes before the request.
  typed << (file.is_open() ? file.rdbuf() : std::cin.rdbuf());
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY); // the bytes as they are, no CR added before LF
#endif
  ENGINE_REPLY reply = host_request_bytes(s.host, as_request(typed.str()));
  // The engine lets go of its files before copy goes out of scope at the end of the function.
  host_unload(s.host);
  if (reply.null) {
    std::cerr << "rokusho: " << msg(lang, TOOL_MSG::request_no_reply) << "\n";
    return 1;
  }
  // Written by length, so zero bytes in the reply do not cut it short.
  std::cout.write(reply.bytes.data(), std::streamsize(reply.bytes.size()));
  return 0;
}

int lint_command(int argc, char **argv, TOOL_LANG lang) {
  OPTIONS o;
  std::string error;
  if (!parse_options(argc, argv, 2, {"--strict", "--show-suppressed"}, {"--format"}, o, lang,
                     error))
    return fail("lint: " + error);
  if (o.positional.size() != 1)
    return fail(msg(lang, TOOL_MSG::expected_one, {"lint", "GHOSTDIR"}));
  LINT_OPTIONS options;
  options.strict = o.flags.count("--strict") > 0;
  options.show_suppressed = o.flags.count("--show-suppressed") > 0;
  const std::string format = o.values.count("--format") ? o.values["--format"] : "plain";
  // The accepted names of --format; another name is an error and does not fall back to plain.
  const std::map<std::string, LINT_FORMAT> formats = {{"plain", LINT_FORMAT::plain},
                                                      {"json", LINT_FORMAT::json},
                                                      {"github", LINT_FORMAT::github},
                                                      {"msvc", LINT_FORMAT::msvc}};
  if (!formats.count(format)) return fail(msg(lang, TOOL_MSG::lint_format_bad, {format}));
  options.format = formats.at(format);
  options.lang = lang;
  return lint_main(o.positional[0], options);
}

int pack_command(int argc, char **argv, TOOL_LANG lang) {
  OPTIONS o;
  std::string error;
  if (!parse_options(argc, argv, 2, {"--list", "--updates", "--force"},
                     {"-o", "--include", "--exclude"}, o, lang, error))
    return fail("pack: " + error);
  if (o.positional.size() != 1)
    return fail(msg(lang, TOOL_MSG::expected_one, {"pack", "GHOSTROOT"}));
  // Turned down as a pair, before pack_main sees the options.
  if (o.flags.count("--updates") && o.values.count("-o"))
    return fail(msg(lang, TOOL_MSG::pack_updates_with_o));
  PACK_OPTIONS options;
  options.lang = lang;
  options.root = o.positional[0];
  if (o.values.count("-o")) options.out = o.values["-o"];
  // Taken from all_values, since these options may be repeated and values keeps just the last. One
  // that was not given yields an empty list.
  options.rules.include = o.all_values["--include"];
  options.rules.exclude = o.all_values["--exclude"];
  options.list = o.flags.count("--list") > 0;
  options.force = o.flags.count("--force") > 0;
  options.updates = o.flags.count("--updates") > 0;
  return pack_main(options);
}

int new_command(int argc, char **argv, TOOL_LANG lang) {
  OPTIONS o;
  std::string error;
  // Both lists are empty, so anything that looks like an option is reported as unknown.
  if (!parse_options(argc, argv, 2, {}, {}, o, lang, error)) return fail("new: " + error);
  if (o.positional.size() != 1) return fail(msg(lang, TOOL_MSG::expected_one, {"new", "DIR"}));
  return new_ghost_main(o.positional[0], lang);
}

// Searched before a command parses its arguments, so "talk --help" shows the help although
// GHOSTDIR is missing. It starts after the command's own name.
bool wants_help(int argc, char **argv) {
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help" || a == "-h") return true;
  }
  return false;
}

// Takes --lang LANG (or --lang=LANG) out of the arguments, wherever it stands: it is the one
// option of every command. false (error set) when it names no language or lacks one.
bool take_language(std::vector<std::string> &arguments, TOOL_LANG &lang, std::string &error) {
  lang = default_tool_lang();
  // i moves on only past arguments that stay. With rokusho --lang ja talk, erasing two at 1 brings
  // talk to 1, which is looked at next. When the option is repeated, the last one counts.
  for (size_t i = 1; i < arguments.size();) {
    std::string value;
    if (arguments[i] == "--lang") {
      if (i + 1 >= arguments.size()) {
        error = msg(lang, TOOL_MSG::option_needs_value, {"--lang"});
        return false;
      }
      value = arguments[i + 1];
      arguments.erase(arguments.begin() + long(i), arguments.begin() + long(i) + 2);
    } else if (arguments[i].rfind("--lang=", 0) == 0) {
      // 7 is the length of "--lang="; with nothing after it the value is empty and goes to
      // parse_tool_lang like any other.
      value = arguments[i].substr(7);
      arguments.erase(arguments.begin() + long(i));
    } else {
      ++i;
      continue;
    }
    if (!parse_tool_lang(value, lang)) {
      error = msg(lang, TOOL_MSG::lang_bad, {value});
      return false;
    }
  }
  return true;
}

int run_command(int argc, char **argv, TOOL_LANG lang) {
  if (argc < 2) {
    std::cerr << msg(lang, TOOL_MSG::usage);
    return 2;
  }
  std::string command = argv[1];
  if (command == "--version") {
    std::string name;
    // Prints what follows the slash of the version name. Without a slash, find gives npos, adding
    // 1 wraps to 0, and the whole name is shown.
    utf8_encode(name, ROKUSHO_VERSION_NAME);
    std::cout << "rokusho " << name.substr(name.find('/') + 1) << "\n";
    return 0;
  }
  if (command == "--help" || command == "-h" || command == "help") {
    std::cout << msg(lang, TOOL_MSG::usage);
    return 0;
  }
  // Unknown commands end here, which is why the chain below can hand what is left over to dtx_main
  // without a test.
  std::string help;
  if (!command_help(command, lang, help))
    return fail(msg(lang, TOOL_MSG::unknown_command, {command}));
  if (wants_help(argc, argv)) {
    std::cout << help;
    return 0;
  }
  if (command == "talk") return talk_main(argc, argv, lang);
  if (command == "run") return run_main(argc, argv, lang);
  if (command == "simulate") return simulate_main(argc, argv, lang);
  if (command == "lint") return lint_command(argc, argv, lang);
  if (command == "request") return request_main(argc, argv, lang);
  if (command == "pack") return pack_command(argc, argv, lang);
  if (command == "new") return new_command(argc, argv, lang);
  if (command == "lsp") return lsp_main(argc, argv, lang);
  return dtx_main(argc, argv, lang);
}

} // namespace

int main(int argc, char **system_argv) {
  std::vector<std::string> arguments = console_arguments(argc, system_argv);
#ifdef _WIN32
  // The tool writes UTF-8 whatever the console's code page; request reads UTF-8 typed into it
  // (talk reads the console's own UTF-16).
  SetConsoleOutputCP(CP_UTF8);
  SetConsoleCP(CP_UTF8);
  // simulate's progress line clears itself with an escape sequence.
  HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  // GetConsoleMode fails when standard error is not a console, and the mode is then left alone.
  if (GetConsoleMode(err, &mode)) SetConsoleMode(err, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
#endif
  TOOL_LANG lang = TOOL_LANG::en;
  std::string error;
  // The result is kept and reported further down, after console_output_open has had its turn, so
  // the message is printed like other output.
  const bool language_known = take_language(arguments, lang, error);
  if (arguments.size() < 2 || arguments[1] != "request")
    console_output_open(); // request writes the reply's own bytes
  if (!language_known) return fail(error);
  // The pointers lead into the strings of arguments, which must not change or go away while
  // run_command works. The closing nullptr matches what argv has at argc.
  std::vector<char *> argv_utf8;
  for (std::string &a : arguments)
    argv_utf8.push_back(a.data());
  argv_utf8.push_back(nullptr);
  // Catching here unwinds the stack, so the destructors of a command's locals run before the
  // message is printed and 2 is returned.
  try {
    return run_command(int(arguments.size()), argv_utf8.data(), lang);
  } catch (const std::exception &e) {
    return fail(msg(lang, TOOL_MSG::unexpected_failure, {std::string(": ") + e.what()}));
  } catch (...) {
    return fail(msg(lang, TOOL_MSG::unexpected_failure));
  }
}
