#include "session.h"

#include <algorithm>
#include <istream>
#include <ostream>
#include <sstream>

#include "explain.h"
#include "module/author.h"
#include "text/charset.h"

namespace {

std::vector<std::string> split_words(const std::string &text, bool &ok) {
  std::vector<std::string> words;
  ok = true;
  size_t p = 0;
  while (p < text.size()) {
    if (text[p] == ' ' || text[p] == '\t') {
      ++p;
      continue;
    }
    std::string w;
    if (text[p] == '"') {
      size_t q = text.find('"', p + 1);
      if (q == std::string::npos) {
        ok = false;
        return words;
      }
      w = text.substr(p + 1, q - p - 1);
      p = q + 1;
    } else {
      while (p < text.size() && text[p] != ' ' && text[p] != '\t')
        w += text[p++];
    }
    words.push_back(w);
  }
  return words;
}

// A whole number small enough for the commands that take one.
bool is_integer(const std::string &s) {
  if (s.empty() || s.size() > 9) return false;
  size_t i = s[0] == '-' ? 1 : 0;
  if (i == s.size()) return false;
  for (; i < s.size(); ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

struct SYNTAX {
  const char *kind;
  int min_args, max_args; // -1: no limit
  const char *usage;
};
const SYNTAX syntax[] = {
    {"event", 1, 9, "event NAME [REF0 ... REF7]"},
    {"say", 1, -1, "say TEXT"},
    {"teach", 1, 2, "teach WORD [CLASS]"},
    {"tick", 0, 1, "tick [N]"},
    {"raw", 0, 0, "raw"},
    {"status", 0, 0, "status"},
    {"reload", 0, 0, "reload"},
    {"quit", 0, 0, "quit"},
    {"help", 0, 0, "help"},
    {"explain", 0, 0, "explain"},
    {"expect", 1, -1, "expect TEXT"},
    {"expect-not", 1, -1, "expect-not TEXT"},
    {"expect-status", 1, 1, "expect-status CODE"},
    {"expect-raw", 1, -1, "expect-raw TEXT"},
    {"seed", 1, 1, "seed N"},
    {"time", 2, 2, "time YYYY-MM-DD HH:MM[:SS]"},
    {"frequency", 1, 1, "frequency N"},
    {"ghost", 0, -1, "ghost [NAME ...]"},
    {"string", 1, 1, "string ID"},
    {"word", 1, 1, "word TYPE"},
    {"words", 1, -1, "words TEXT"},
    {"offscreen", 1, 1, "offscreen on|off"},
    {"overlap", 1, 1, "overlap on|off"},
};

std::string u8(const std::u16string &w) {
  std::string s;
  utf8_encode(s, w);
  return s;
}

void print(SESSION &s, const std::string &text) {
  *s.out << text;
  s.last_output += text;
}

// What a reply shows: its balloons, or the reply text with --raw.
std::string show_reply(SESSION &s, const REPLY &r) {
  if (r.status.empty() && r.text.empty()) return "(no reply: the engine failed on this request)\n";
  if (s.raw) {
    std::string t;
    for (char c : r.text)
      if (c != '\r') t += c;
    return t;
  }
  std::string out;
  std::string to = r.header("To");
  if (!to.empty()) out += "(to " + to + ")\n";
  std::string sentence = r.header("Sentence");
  if (!sentence.empty()) out += render_balloons(sentence, s.host.descript.names);
  for (const char *key : {"Word", "String"}) {
    std::string v = r.header(key);
    if (v.empty()) continue;
    if (v.find_first_of("\x01\x02") != std::string::npos)
      out += std::string(key) + ":\n" + render_items(v);
    else
      out += std::string(key) + ": " + v + "\n";
  }
  for (const char *key : {"Status", "Version"}) {
    std::string v = r.header(key);
    if (!v.empty()) out += std::string(key) + ": " + v + "\n";
  }
  if (r.status != "200 OK") {
    std::string meaning = status_meaning(r.status);
    out += "(" + r.status + ")" + (meaning.empty() ? "" : " " + meaning) + "\n";
  } else if (out.empty()) {
    out = "(200 OK, nothing shown)\n";
  }
  return out;
}

// Keeps what the expect lines test of the reply just received.
REPLY take_reply(SESSION &s, REPLY r) {
  s.last_text += r.text;
  s.last_status = r.status;
  return r;
}

REPLY send(SESSION &s, const std::string &text) {
  return take_reply(s, host_request(s.host, text));
}

// Shows the reply just received, then, with --explain, why the ghost gave it: the trace still
// holds its request.
void show(SESSION &s, const REPLY &r, const std::string &when = "") {
  print(s, show_reply(s, r));
  if (s.on_reply) s.on_reply(r, when);
  s.last_explanation = s.tracing ? explain_text(s.trace) : "";
  if (s.explain) print(s, s.last_explanation);
}

void send_and_show(SESSION &s, const std::string &text) { show(s, send(s, text)); }

void expectation(SESSION &s, const COMMAND &c, bool holds, const std::string &what) {
  if (holds) return;
  ++s.failures;
  std::string where = c.line ? s.script + ":" + std::to_string(c.line) + ": " : "";
  std::string msg = where + "expectation failed: " + what + "\n";
  *s.out << msg;
}

// The counts shown, each with its label, left out where the count is zero; "none" when all
// are.
std::string counts_held(const std::vector<std::pair<std::string, std::string>> &counts) {
  std::string text;
  for (const auto &[count, shown] : counts)
    if (count != "0") text += (text.empty() ? "" : ", ") + shown;
  return text.empty() ? "none" : text;
}

// The twelve figures of "GET Status" with their names: six of the built-in entries, then
// the same six counting the taught ones too, shown only when teaching added some. Anything
// else is shown as it came.
std::string labelled_figures(const std::string &figures) {
  std::vector<std::string> n;
  std::istringstream in(figures);
  for (std::string f; std::getline(in, f, ',');)
    n.push_back(f);
  if (n.size() != 12) return figures;
  auto six = [&](size_t i) {
    std::string kinds = counts_held({{n[i + 1], "words " + n[i + 1]},
                                     {n[i + 2], "%k " + n[i + 2]},
                                     {n[i + 3], "%d " + n[i + 3]},
                                     {n[i + 4], "other " + n[i + 4]}});
    return n[i] + (n[i] == "0" ? "" : " (" + kinds + ")") + ", complexity " + n[i + 5];
  };
  const bool taught = !std::equal(n.begin(), n.begin() + 6, n.begin() + 6);
  return "built-in " + six(0) + (taught ? "; with taught " + six(6) : "");
}

void show_status(SESSION &s) {
  REPLY r = send(s, request_text("GET Status SHIORI/2.0", {}));
  std::ostringstream o;
  o << "entries: " << labelled_figures(r.header("Status")) << "\n"
    << "clock: " << format_clock(clock_now(), true) << ", host up " << s.host.uptime_seconds / 3600
    << "h" << (s.host.uptime_seconds / 60) % 60 << "m, " << s.host.ticks << " ticks\n";
  if (s.host.from_library) { // the library's engine keeps its figures to itself
    print(s, o.str());
    return;
  }
  const TALK_STATUS e = author_talk_status();
  o << "talk: frequency " << e.frequency << ", seconds counted " << e.seconds_counted
    << ", user name \"" << u8(e.user_name) << "\"";
  if (e.news != 0) o << ", news told " << e.news_told << " of " << e.news;
  auto count = [](size_t n, const char *label) {
    return std::pair{std::to_string(n), std::to_string(n) + " " + label};
  };
  o << "\ndictionaries: "
    << counts_held({count(e.words, "entries"), count(e.random_talk, "random talk"),
                    count(e.chains, "chains"), count(e.events, "events"),
                    count(e.variables, "variables")})
    << "\n";
  print(s, o.str());
}

bool set_flag(bool &flag, const std::string &arg, std::string &error) {
  if (arg != "on" && arg != "off") {
    error = "expected on or off, not " + arg;
    return false;
  }
  flag = arg == "on";
  return true;
}

} // namespace

bool parse_command(const std::string &raw_line, COMMAND &out, std::string &error) {
  std::string line = raw_line;
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
    line.pop_back();
  size_t start = line.find_first_not_of(" \t");
  out = COMMAND{};
  if (start == std::string::npos || line[start] == '#') return true;
  line = line.substr(start);
  out.text = line;
  size_t sp = line.find_first_of(" \t");
  std::string word = line.substr(0, sp);
  out.rest = sp == std::string::npos ? "" : line.substr(line.find_first_not_of(" \t", sp));
  bool ok = true;
  out.args = split_words(out.rest, ok);
  if (!ok) {
    error = "unclosed quote: " + line;
    return false;
  }
  if (word.size() > 2 && word.compare(0, 2, "On") == 0) {
    out.kind = "event";
    out.args.insert(out.args.begin(), word);
    out.rest = line;
  } else {
    out.kind = word;
  }
  for (const SYNTAX &s : syntax) {
    if (out.kind != s.kind) continue;
    int n = int(out.args.size());
    if (n < s.min_args || (s.max_args >= 0 && n > s.max_args)) {
      error = "usage: " + std::string(s.usage) + ": " + line;
      return false;
    }
    if ((out.kind == "tick" && n == 1 && (!is_integer(out.args[0]) || out.args[0][0] == '-')) ||
        ((out.kind == "seed" || out.kind == "frequency") && !is_integer(out.args[0]))) {
      error = "not a number: " + line;
      return false;
    }
    if (out.kind == "time") {
      int64_t t = 0;
      if (!parse_local_time(out.rest, t)) {
        error = "not a time (YYYY-MM-DD HH:MM[:SS]): " + line;
        return false;
      }
    }
    if ((out.kind == "offscreen" || out.kind == "overlap") && out.args[0] != "on" &&
        out.args[0] != "off") {
      error = "usage: " + std::string(s.usage) + ": " + line;
      return false;
    }
    return true;
  }
  error = "unknown command: " + line;
  return false;
}

bool parse_script(std::istream &in, std::vector<COMMAND> &out, std::string &error,
                  int &error_line) {
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    COMMAND c;
    if (!parse_command(line, c, error)) {
      error_line = number;
      return false;
    }
    c.line = number;
    if (c.kind == "raw") {
      while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) break;
        c.raw_request += line + "\r\n";
      }
    }
    if (!c.kind.empty()) out.push_back(c);
  }
  return true;
}

void session_boot(SESSION &s) {
  if (s.echo) *s.out << "> (boot) OnBoot\n";
  s.last_output.clear();
  s.last_text.clear();
  show(s, take_reply(s, host_boot(s.host)));
}

void session_tick(SESSION &s) {
  clock_advance(1);
  ++s.host.uptime_seconds;
  ++s.host.ticks;
  std::vector<std::string> requests{second_change_request(s.host)};
  if (clock_now() % 60 == 0)
    requests.push_back(event_request(
        "OnMinuteChange", {std::to_string(s.host.uptime_seconds / 3600),
                           s.host.offscreen ? "1" : "0", s.host.overlap ? "1" : "0", "1"}));
  for (const std::string &req : requests) {
    REPLY r = send(s, req);
    if (r.status == "204 No Content") continue;
    std::string event = s.host.from_library ? "OnSecondChange" : u8(author_last_event());
    // The tick's own event when nothing was derived; a jump leaves its event behind.
    std::string label = event == "OnSecondChange"  ? "random talk"
                        : event == "OnRKJumpEntry" ? "jump"
                                                   : event;
    const std::string when = format_clock(clock_now(), false) + " " + label;
    print(s, "[" + when + "]\n");
    show(s, r, when);
  }
}

void session_close(SESSION &s) {
  if (!s.host.loaded) return;
  send_and_show(s, event_request("OnClose", {"user"}));
  host_unload(s.host);
  if (s.tracing) author_attach_trace(nullptr);
}

bool session_reload(SESSION &s, bool only_new, std::string &error, bool lint) {
  GHOST_VIEW after;
  const bool linted_before = s.view.linted;
  if (lint) view_lint(after, s.host.ghost_dir); // lint tells on stderr why a ghost does not load
  view_entries(after, s.host.engine_dir);
  host_unload(s.host);
  if (!host_load(s.host, error)) return false;
  print(s, view_changes(s.view, after, only_new && linted_before));
  s.view = after;
  print(s, "(reloaded " + s.host.descript.name + ")\n");
  return true;
}

void session_trace(SESSION &s) {
  s.tracing = true;
  author_attach_trace(&s.trace);
}

bool session_run(SESSION &s, const COMMAND &c, std::string &error) {
  const std::string &k = c.kind;
  if (s.host.from_library && (k == "seed" || k == "time" || k == "frequency")) {
    error = k + " does not reach the engine of a library (--lib): " + c.text;
    return false;
  }
  bool expecting = k.compare(0, 6, "expect") == 0;
  if (!expecting) {
    s.last_output.clear();
    s.last_text.clear();
    s.last_status.clear();
  }
  if (s.echo && !expecting) *s.out << "> " << c.text << "\n";
  if (k == "event") {
    std::vector<std::string> refs(c.args.begin() + 1, c.args.end());
    send_and_show(s, event_request(c.args[0], refs));
  } else if (k == "say") {
    send_and_show(s, request_text("GET Sentence SHIORI/2.0", {{"Sentence", c.rest}}));
  } else if (k == "teach") {
    std::vector<std::pair<std::string, std::string>> h{{"Word", c.args[0]}};
    if (c.args.size() > 1) h.emplace_back("Reference0", c.args[1]);
    send_and_show(s, request_text("TEACH SHIORI/2.4", h));
  } else if (k == "tick") {
    long n = c.args.empty() ? 1 : std::stol(c.args[0]);
    for (long i = 0; i < n; ++i)
      session_tick(s);
  } else if (k == "raw") {
    std::string text = c.raw_request;
    send_and_show(s, text + "\r\n");
  } else if (k == "status") {
    show_status(s);
  } else if (k == "reload") {
    return session_reload(s, false, error);
  } else if (k == "quit") {
    s.quit = true;
  } else if (k == "help") {
    *s.out << session_help();
  } else if (k == "explain") {
    if (!s.tracing) {
      error = "explain needs the engine built into the tool, not a library (--lib)";
      return false;
    }
    print(s, s.last_explanation.empty() ? "(no reply to explain yet)\n" : s.last_explanation);
  } else if (k == "expect") {
    expectation(s, c, s.last_output.find(c.rest) != std::string::npos,
                "\"" + c.rest + "\" not in:\n" + s.last_output);
  } else if (k == "expect-not") {
    expectation(s, c, s.last_output.find(c.rest) == std::string::npos,
                "\"" + c.rest + "\" shown:\n" + s.last_output);
  } else if (k == "expect-raw") {
    expectation(s, c, s.last_text.find(c.rest) != std::string::npos,
                "\"" + c.rest + "\" not in the reply:\n" + s.last_text);
  } else if (k == "expect-status") {
    expectation(s, c, s.last_status.compare(0, c.args[0].size(), c.args[0]) == 0,
                "status " + c.args[0] + " expected, got " + s.last_status + "\n");
  } else if (k == "seed") {
    author_seed(uint32_t(std::stoll(c.args[0])));
  } else if (k == "time") {
    int64_t t = 0;
    parse_local_time(c.rest, t);
    clock_install(true, t);
  } else if (k == "frequency") {
    author_set_frequency(int16_t(std::stoi(c.args[0])));
  } else if (k == "ghost") {
    std::string text = "NOTIFY OtherGhostName SHIORI/2.3\r\nCharset: UTF-8\r\nSender: rokusho\r\n";
    for (const std::string &name : c.args)
      text += "GhostEx: " + name + "\x01" + "0\x01" + "10\r\n";
    send(s, text + "\r\n");
    print(s, c.args.empty() ? "(no other ghosts)\n" : "(other ghosts: " + c.rest + ")\n");
  } else if (k == "string") {
    send_and_show(s, request_text("GET String SHIORI/2.5", {{"ID", c.args[0]}}));
  } else if (k == "word") {
    send_and_show(s, request_text("GET Word SHIORI/2.0", {{"Type", c.args[0]}}));
  } else if (k == "words") {
    send_and_show(s, request_text("GET Word SHIORI/2.0", {{"Sentence", c.rest}}));
  } else if (k == "offscreen") {
    return set_flag(s.host.offscreen, c.args[0], error);
  } else if (k == "overlap") {
    return set_flag(s.host.overlap, c.args[0], error);
  }
  return true;
}

const char *session_help() {
  return "Commands:\n"
         "  OnEvent [REF0 ...]     an event with its references (\"\" for an empty one),\n"
         "                         e.g. OnMouseDoubleClick 0 0 0 0 Head\n"
         "  event NAME [REF0 ...]  the same for any event name\n"
         "  say TEXT               say something to the ghost (a communication)\n"
         "  teach WORD [CLASS]     teach a word (CLASS goes in Reference0)\n"
         "  tick [N]               let N seconds pass (once-a-second ticks)\n"
         "  raw                    type a raw request, ended by an empty line (it is sent\n"
         "                         as typed: add Charset: UTF-8 for text beyond ASCII)\n"
         "  string ID | word TYPE  resource strings and words\n"
         "  words TEXT             the dictionary's words that TEXT holds, with their classes\n"
         "  ghost [NAME ...]       announce other ghosts on the desktop (none: clear)\n"
         "  offscreen on|off       the host's off-screen flag in the ticks\n"
         "  overlap on|off         the host's overlap flag in the ticks\n"
         "  frequency N            set the talk frequency (not saved)\n"
         "  seed N                 seed the engine's random numbers\n"
         "  time YYYY-MM-DD HH:MM  set the clock (it then moves only with ticks)\n"
         "  status                 the ghost's figures and the host's state\n"
         "  reload                 load the ghost again after lint, as a host does when its\n"
         "                         dictionaries change (variables and settings stay), and\n"
         "                         show the findings, the counts and the entries that changed\n"
         "  explain                why the ghost gave its last reply: the lookups, the\n"
         "                         conditions that held and failed, the draws, slots,\n"
         "                         commands, assignments and ICE replacements\n"
         "  expect TEXT            what the last command showed holds TEXT (in run scripts)\n"
         "  expect-not TEXT        it did not show TEXT\n"
         "  expect-status CODE     the status of its last reply begins with CODE\n"
         "  expect-raw TEXT        the reply text holds TEXT\n"
         "  quit                   close the ghost and leave\n"
         "Lines beginning with # are comments.\n";
}
