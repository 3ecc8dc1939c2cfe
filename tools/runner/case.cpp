#include "case.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "system.h"
#include "text.h"

namespace fs = std::filesystem;

namespace {

// The log's first line.
const std::string VERSION_LINE = std::string("ROKUSHO version ") + ROKUSHO_LOG_VERSION;
const char *const LOG_NAMES[] = {"SHIORI.log", "SHIORI_U.log"};
// The host of the WebAssembly build, beside this program: a script that Node.js runs.
const char WASM_HOST[] = "rokusho_wasm_host.js";
const char *const PROGRAM_OPTIONS[] = {"--mutex-at", "--close-at", "--window-at",
                                       "--window-close-at"};

struct CASE {
  std::string name, dir;
  std::string ghost; // the fixture's name, or "-"
  std::vector<std::string> host_options;
  std::string log; // the log's name, or "" for none
  bool windows_only = false;
};

// A library named *.js is the WebAssembly build.
bool is_wasm(const std::string &library) { return library.ends_with(".js"); }

// The case's host opens other programs, which the WebAssembly build never sees.
bool opens_programs(const CASE &c) {
  for (const std::string &option : c.host_options)
    for (const char *name : PROGRAM_OPTIONS)
      if (option == name) return true;
  return false;
}

// One run of a case: where it happens and what went wrong.
struct RUN {
  std::string label; // the case and the side
  std::string work, ghost_dir, host_dir, compare_dir;
  int failures = 0;
};

std::string join(const std::string &dir, const std::string &name) {
  if (!dir.empty() && dir.back() == PATH_SEPARATOR) return dir + name;
  return dir + PATH_SEPARATOR + name;
}

std::string file_text(const std::string &path) {
  std::string text;
  read_file(path, text);
  return text;
}

// A file's text with its line ends taken out: a name on a line.
std::string file_word(const std::string &path) {
  std::string text = file_text(path);
  std::erase(text, '\r');
  std::erase(text, '\n');
  return text;
}

std::vector<std::string> words_of_first_line(const std::string &text) {
  std::vector<std::string> words;
  std::string line = text.substr(0, text.find('\n')), word;
  std::istringstream in(line);
  while (in >> word)
    words.push_back(word);
  return words;
}

CASE read_case(const std::string &dir) {
  CASE c;
  c.dir = dir;
  while (c.dir.size() > 1 && (c.dir.back() == PATH_SEPARATOR || c.dir.back() == '/'))
    c.dir.pop_back();
  c.name = fs::path(c.dir).filename().string();
  c.ghost = file_word(join(c.dir, "ghost"));
  c.host_options = words_of_first_line(file_text(join(c.dir, "host-options")));
  c.log = file_word(join(c.dir, "log"));
  c.windows_only = fs::exists(join(c.dir, "windows-only"));
  return c;
}

// A failure, with the start of the text it concerns when there is one.
void fail(RUN &run, const std::string &label, const std::string &message,
          const std::string &text = "") {
  std::printf("FAIL: %s: %s%s\n%s", label.c_str(), message.c_str(), text.empty() ? "" : ":",
              text.empty() ? "" : shown(text).c_str());
  ++run.failures;
}

// The expected lines of a case's file, when the case has that file.
void expect_lines(RUN &run, const std::string &label, const std::string &text,
                  const std::string &path) {
  std::string expected;
  if (!read_file(path, expected)) return;
  std::string unmet = unmet_expectation(text, lines_of(expected));
  if (!unmet.empty()) fail(run, label, unmet, text);
}

// Every name below the directory, sorted, "." first.
std::string listing(const std::string &dir) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return "(no directory)\n";
  std::vector<std::string> names{"."};
  for (const fs::directory_entry &e : fs::recursive_directory_iterator(dir))
    names.push_back("./" + fs::relative(e.path(), dir).generic_string());
  std::sort(names.begin(), names.end());
  std::string out;
  for (const std::string &n : names)
    out += n + "\n";
  return out;
}

// A character of a shape: A an upper-case letter, a a lower-case one, 0 a digit, any other
// itself.
bool fits(char c, char shape) {
  if (shape == 'A') return c >= 'A' && c <= 'Z';
  if (shape == 'a') return c >= 'a' && c <= 'z';
  if (shape == '0') return c >= '0' && c <= '9';
  return c == shape;
}

// "Mon, 02 Jan 2006 15:04:05 " and at least one more character.
bool is_date_line(const std::string &line) {
  const std::string shape = "Aaa, 00 Aaa 0000 00:00:00 ";
  if (line.size() <= shape.size()) return false;
  for (size_t i = 0; i < shape.size(); ++i)
    if (!fits(line[i], shape[i])) return false;
  return true;
}

// What is wrong with the frame of a log (header, load line, request trace, unload), or "".
std::string log_frame_problem(const std::string &raw, const std::string &text) {
  std::vector<std::string> raw_lines = lines_of(raw), lines = lines_of(text);
  auto line = [](const std::vector<std::string> &l, size_t i) { return i < l.size() ? l[i] : ""; };
  auto has = [&](const std::string &l) {
    return std::find(lines.begin(), lines.end(), l) != lines.end();
  };
  if (raw.empty()) return "nothing was written to it";
  if (line(lines, 0) != VERSION_LINE) return "the first line is not the version line";
  if (!is_date_line(line(raw_lines, 1))) return "the second line is no date";
  if (line(lines, 2) != "----------") return "the third line is not '----------'";
  if (!has("load: {ghost}")) return "no line 'load: ' with the ghost directory";
  if (!has("[request]")) return "no request trace";
  if (lines.empty() || lines.back() != "unload") return "the last line is not 'unload'";
  return "";
}

// The log beside the host, normalised into compare/log and, as UTF-8, compare/log.txt.
void check_log(RUN &run, const CASE &c) {
  if (c.log.empty()) {
    for (const char *name : LOG_NAMES)
      if (fs::exists(join(run.host_dir, name)))
        fail(run, run.label, std::string("the host wrote ") + name + " though it was not there");
    return;
  }
  const bool utf8 = c.log == "SHIORI_U.log";
  const std::string other = utf8 ? "SHIORI.log" : "SHIORI_U.log";
  if (fs::exists(join(run.host_dir, other)))
    fail(run, run.label, other + " was written beside " + c.log);
  std::string raw = file_text(join(run.host_dir, c.log));
  std::string log = normalised_log(raw, run.ghost_dir), text;
  write_file(join(run.compare_dir, "log"), log);
  if (utf8 ? !is_utf8(log) : !cp932_to_utf8(log, text)) {
    fail(run, run.label, c.log + " is not in " + (utf8 ? "UTF-8" : "CP932"));
    return;
  }
  if (utf8) text = log;
  write_file(join(run.compare_dir, "log.txt"), text);
  std::string problem = log_frame_problem(raw, text);
  if (!problem.empty()) {
    fail(run, run.label, c.log + ": " + problem, text);
    return;
  }
  expect_lines(run, run.label + ", " + c.log, text, join(c.dir, "expect-log"));
}

// A fresh work directory: the ghost, the host's directory with a copy of this program (or of
// the WebAssembly build's host script), and the log file the case asks for. false when it
// cannot be made.
bool prepare(RUN &run, const CASE &c, const std::string &fixtures, bool wasm, std::string &host) {
  std::error_code ec;
  fs::remove_all(run.work, ec);
  if (!ec) fs::create_directories(run.host_dir, ec);
  if (!ec) fs::create_directories(run.compare_dir, ec);
  if (ec) {
    fail(run, run.label, "cannot make " + run.work + ": " + ec.message());
    return false;
  }
  if (c.ghost != "-") {
    const std::string fixture = join(fixtures, c.ghost);
    if (!fs::is_directory(fixture, ec)) {
      fail(run, run.label, "no fixture ghost '" + c.ghost + "'");
      return false;
    }
    fs::copy(fixture, join(run.work, "ghost"), fs::copy_options::recursive, ec);
  }
  if (!c.log.empty()) write_file(join(run.host_dir, c.log), "");
  std::string self = own_executable();
  if (wasm) self = (fs::path(self).parent_path() / WASM_HOST).string();
  host = join(run.host_dir, fs::path(self).filename().string());
  if (!ec) fs::copy_file(self, host, ec);
  if (ec) {
    fail(run, run.label, "cannot fill " + run.work + ": " + ec.message());
    return false;
  }
  return true;
}

} // namespace

int case_main(const std::vector<std::string> &args) {
  if (args.size() != 4) {
    std::fprintf(stderr, "usage: run LIBRARY CASE_DIR FIXTURES_DIR WORK_DIR\n");
    return CASE_BROKEN;
  }
  const std::string &library = args[0], &fixtures = args[2];
  const bool wasm = is_wasm(library);
  const std::string side = wasm ? "wasm" : SIDE;
  CASE c = read_case(args[1]);
  RUN run;
  run.label = c.name + " (" + side + ")";
  run.work = args[3];
  run.ghost_dir = join(run.work, "ghost") + PATH_SEPARATOR; // as the host hands it to load
  run.host_dir = join(run.work, "host");
  run.compare_dir = join(run.work, "compare");
  if (c.windows_only && !WINDOWS_SYSTEM) {
    std::printf("skipped: %s: %s", run.label.c_str(),
                file_text(join(c.dir, "windows-only")).c_str());
    return CASE_NOT_HERE;
  }
  if (wasm && opens_programs(c)) {
    std::printf("skipped: %s: the WebAssembly build sees no other program\n", run.label.c_str());
    return CASE_NOT_HERE;
  }
  std::string host;
  if (!prepare(run, c, fixtures, wasm, host)) return CASE_BROKEN;

  const std::string replies_path = join(run.work, "replies");
  std::vector<std::string> host_args{"host", library, run.ghost_dir, join(c.dir, "requests.txt"),
                                     replies_path};
  host_args.insert(host_args.end(), c.host_options.begin(), c.host_options.end());
  if (wasm) host_args.insert(host_args.begin(), {"node", host});
  if (run_program(wasm ? "/usr/bin/env" : host, host_args) != 0) {
    fail(run, run.label, "the host failed");
    return 1;
  }
  std::string replies = file_text(replies_path), text = readable(replies);
  write_file(join(run.work, "replies.txt"), text);
  expect_lines(run, run.label, text, join(c.dir, "expect"));
  expect_lines(run, run.label, text, join(c.dir, "expect-" + side));
  check_log(run, c);

  const std::string compared = without_facts(replies);
  write_file(join(run.compare_dir, "replies"), compared);
  write_file(join(run.compare_dir, "replies.txt"), readable(compared));
  write_file(join(run.compare_dir, "files"), listing(join(run.work, "ghost")));
  if (run.failures) return 1;
  std::printf("ok: %s\n", run.label.c_str());
  return 0;
}
