/*
 * Plays the host for one run: parses the options, loads the engine, sends the requests in order
 * and collects the replies in one string. Before each request, the actions set for its number open
 * or close mutexes and windows, all tracked in a single PRESENCE. The replies are written only
 * after the unload, so a request that faults leaves no output from this run.
 */
#include "drive.h"

#include <cstdio>
#include <cstdlib>

#include "engine_host.h"
#include "system.h"

// The extern declaration in drive.h gives this external linkage; a const at namespace scope would
// otherwise be visible here alone.
const char SEPARATOR[] = "----\r\n";

namespace {

// std::exit does not unwind the stack, so a failure midway skips presence_close_all and
// engine_unload.
[[noreturn]] void fail(const std::string &message) {
  std::fprintf(stderr, "runner host: %s\n", message.c_str());
  std::exit(2);
}

// at counts requests from 1, and name is filled for the mutex kinds only.
struct ACTION {
  int at = 0;
  enum { MUTEX_OPEN, MUTEX_CLOSE, WINDOW_OPEN, WINDOW_CLOSE } kind = MUTEX_OPEN;
  std::string name;
};

struct OPTIONS {
  std::string library, ghost_dir, requests, out;
  std::vector<ACTION> actions;
  bool underscore = false;
};

// The whole text must be a number: "3x" leaves end on the x and is refused, as are 0 and
// negatives.
int to_index(const std::string &text) {
  char *end = nullptr;
  long n = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end || n < 1) fail("not a request number: " + text);
  return static_cast<int>(n);
}

OPTIONS parse_options(const std::vector<std::string> &args) {
  OPTIONS o;
  std::vector<std::string> plain;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string &arg = args[i];
    // Keeps the ++i reads below inside args: with 5 arguments, --mutex-at at index 3 needs index 5
    // and fails.
    auto need = [&](size_t count) {
      if (i + count >= args.size()) fail("missing value after " + arg);
    };
    if (arg == "--mutex-at" || arg == "--close-at") {
      need(2);
      ACTION a;
      a.kind = arg == "--mutex-at" ? ACTION::MUTEX_OPEN : ACTION::MUTEX_CLOSE;
      a.at = to_index(args[++i]);
      a.name = args[++i];
      o.actions.push_back(a);
    } else if (arg == "--window-at" || arg == "--window-close-at") {
      need(1);
      ACTION a;
      a.kind = arg == "--window-at" ? ACTION::WINDOW_OPEN : ACTION::WINDOW_CLOSE;
      a.at = to_index(args[++i]);
      o.actions.push_back(a);
    } else if (arg == "--underscore") {
      o.underscore = true;
    } else if (arg.size() > 1 && arg[0] == '-' && arg[1] == '-') {
      // Only a double dash marks an option; an argument such as "-x" counts as a plain one.
      fail("unknown option " + arg);
    } else {
      plain.push_back(arg);
    }
  }
  if (plain.size() != 4) fail("usage: host LIBRARY GHOSTDIR REQUESTS OUT [options]");
  o.library = plain[0], o.ghost_dir = plain[1], o.requests = plain[2], o.out = plain[3];
  return o;
}

// The bytes a request of the requests file stands for.
std::string unescape(std::string request) {
  if (request == "{EMPTY}\r\n" || request == "{EMPTY}\n") return {};
  size_t end = request.find("{END}");
  // Cuts the line end after the mark too: "GET{END}\r\n" becomes "GET".
  if (end != std::string::npos) request.erase(end);
  const std::string nul = "{NUL}";
  for (size_t at; (at = request.find(nul)) != std::string::npos;)
    request.replace(at, nul.size(), 1, '\0');
  return request;
}

std::vector<std::string> split_requests(const std::string &text) {
  std::vector<std::string> requests(1);
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    end = end == std::string::npos ? text.size() : end + 1;
    std::string line = text.substr(pos, end - pos);
    // The bare form matches a separator that ends the file without a line end.
    if (line == SEPARATOR || line == "----\n" || line == "----")
      requests.emplace_back();
    else
      requests.back() += line;
    pos = end;
  }
  // A separator at the end of the file, or an empty file, leaves one empty entry that is no
  // request. This comes before unescape, so a final {EMPTY} is still sent.
  if (requests.back().empty()) requests.pop_back();
  for (std::string &r : requests)
    r = unescape(r);
  return requests;
}

// Actions with the same number run in command-line order; a number past the last request never
// comes up.
void run_actions(const OPTIONS &o, PRESENCE &p, int index) {
  std::string error;
  for (const ACTION &a : o.actions) {
    if (a.at != index) continue;
    bool ok = true;
    switch (a.kind) {
    case ACTION::MUTEX_OPEN:
      ok = presence_open_mutex(p, a.name, error);
      break;
    case ACTION::MUTEX_CLOSE:
      presence_close_mutex(p, a.name);
      break;
    case ACTION::WINDOW_OPEN:
      ok = presence_open_window(p, error);
      break;
    case ACTION::WINDOW_CLOSE:
      presence_close_window(p);
      break;
    }
    if (!ok) fail(error);
  }
}

} // namespace

int drive_main(const std::vector<std::string> &args) {
  OPTIONS o = parse_options(args);
  std::string error;
  if (!system_check(error)) fail(error);
  std::string text;
  if (!read_file(o.requests, text)) fail("cannot read " + o.requests);
  std::vector<std::string> requests = split_requests(text);
  ENGINE engine;
  ENGINE_OPEN_ERROR open_error;
  if (!engine_open(o.library, o.underscore, engine, open_error))
    fail(engine_open_text(o.library, o.underscore, open_error));

  std::string dir = o.ghost_dir;
  if (dir.empty() || dir.back() != PATH_SEPARATOR) dir += PATH_SEPARATOR;
  // Only a warning: the requests still go out, so a case can check the replies after a failed
  // load.
  if (engine_load(engine, dir) != 1) std::fprintf(stderr, "runner host: load returned 0\n");

  for (const ACTION &a : o.actions)
    if (a.kind == ACTION::MUTEX_OPEN) presence_forget_stale(a.name);
  PRESENCE presence;
  std::string out;
  for (size_t i = 0; i < requests.size(); ++i) {
    run_actions(o, presence, static_cast<int>(i + 1));
    ENGINE_REPLY reply = engine_request(engine, requests[i]);
    if (!reply.fault.empty()) fail(reply.fault);
    // Keeps a null reply apart from an empty one, which becomes a blank line below.
    if (reply.null) reply.bytes = "(null)\r\n";
    if (i) out += SEPARATOR;
    out += reply.bytes;
    // The next separator must start its own line to be recognised: "OK" is written as "OK\r\n"
    // before "----\r\n".
    if (reply.bytes.empty() || reply.bytes.back() != '\n') out += "\r\n";
  }
  presence_close_all(presence);
  engine_unload(engine);

  if (!write_file(o.out, out)) fail("cannot write " + o.out);
  return 0;
}
