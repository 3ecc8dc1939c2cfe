/*
 * Turns command lines into requests to a ghost, then shows and tests its replies. parse_command
 * checks a line against the syntax table, and session_run, which relies on those checks, carries
 * the command out. A request passes through send, which records the reply, and mostly through
 * show, which prints it. SESSION holds what ties commands together: last_output, last_text and
 * last_status are cleared by a new command but left alone by expect lines, so these test the
 * command before them. Ticks move the clock a second at a time.
 */
#include "session.h"

#include <algorithm>
#include <istream>
#include <ostream>
#include <sstream>

#include "explain.h"
#include "module/author.h"
#include "text/charset.h"

namespace {

// A quote groups words only where a word begins, and there is no escape: "a b"c gives a b and c,
// while a"b c" gives a"b and c". A pair of quotes with nothing between gives an empty word.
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
  // Nine characters at most, so the values fit an int and the std::stoi family can't throw on them
  // later.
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
// A new command needs a row here and a branch in session_run, which returns true for a kind it
// doesn't handle. event counts its name as an argument, hence nine for eight references.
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

// Text printed here can be tested by expect. What goes straight to s.out, such as echoes, help and
// failed expectations, can't.
void print(SESSION &s, const std::string &text) {
  *s.out << text;
  s.last_output += text;
}

// What a reply shows: its balloons, or the reply text with --raw.
std::string show_reply(SESSION &s, const REPLY &r) {
  if (r.status.empty() && r.text.empty()) return msg(s.host.lang, TOOL_MSG::no_reply);
  if (s.raw) {
    std::string t;
    for (char c : r.text)
      if (c != '\r') t += c;
    return t;
  }
  std::string out;
  std::string to = r.header("To");
  if (!to.empty()) out += msg(s.host.lang, TOOL_MSG::reply_to, {to});
  std::string sentence = r.header("Sentence");
  if (!sentence.empty()) out += render_balloons(sentence, s.host.descript.names, s.host.lang);
  for (const char *key : {"Word", "String"}) {
    std::string v = r.header(key);
    if (v.empty()) continue;
    // These bytes mark a value made of several items, which render_items lays out under the key.
    if (v.find_first_of("\x01\x02") != std::string::npos)
      out += std::string(key) + ":\n" + render_items(v);
    else
      out += std::string(key) + ": " + v + "\n";
  }
  for (const char *key : {"Status", "Version"}) {
    std::string v = r.header(key);
    if (!v.empty()) out += std::string(key) + ": " + v + "\n";
  }
  // A status other than 200 OK is shown even beside other output; nothing_shown is kept for a 200
  // OK that left out empty.
  if (r.status != "200 OK") {
    std::string meaning = status_meaning(r.status, s.host.lang);
    out += "(" + r.status + ")" + (meaning.empty() ? "" : " " + meaning) + "\n";
  } else if (out.empty()) {
    out = msg(s.host.lang, TOOL_MSG::nothing_shown);
  }
  return out;
}

// Keeps what the expect lines test of the reply just received.
REPLY take_reply(SESSION &s, REPLY r) {
  // The text is added up because one tick command can bring many replies; the status is that of
  // the last reply.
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
  // Kept even when s.explain is off, so that a later explain command can print it.
  s.last_explanation = s.tracing ? explain_text(s.trace, s.host.lang) : "";
  if (s.explain) print(s, s.last_explanation);
}

void send_and_show(SESSION &s, const std::string &text) { show(s, send(s, text)); }

// Counts a failure and lets the run go on. The place, such as "test.txt:12: ", is left out when
// the command has no line number.
void expectation(SESSION &s, const COMMAND &c, bool holds, const std::string &what) {
  if (holds) return;
  ++s.failures;
  std::string where = c.line ? s.script + ":" + std::to_string(c.line) + ": " : "";
  *s.out << msg(s.host.lang, TOOL_MSG::expectation_failed, {where, what});
}

// The counts shown, each with its label, left out where the count is zero; "none" when all
// are.
std::string counts_held(const std::vector<std::pair<std::string, std::string>> &counts,
                        TOOL_LANG lang) {
  // With the counts 0, 3 and 2 labelled "0 a", "3 b" and "2 c", the English result is "3 b, 2 c".
  std::string text;
  const char *comma = lang == TOOL_LANG::ja ? "、" : ", ";
  for (const auto &[count, shown] : counts)
    if (count != "0") text += (text.empty() ? "" : comma) + shown;
  return text.empty() ? msg(lang, TOOL_MSG::counts_none) : text;
}

// The twelve figures of "GET Status" with their names: six of the built-in entries, then
// the same six counting the taught ones too, shown only when teaching added some. Anything
// else is shown as it came.
std::string labelled_figures(const std::string &figures, TOOL_LANG lang) {
  std::vector<std::string> n;
  std::istringstream in(figures);
  for (std::string f; std::getline(in, f, ',');)
    n.push_back(f);
  if (n.size() != 12) return figures;
  // From i on: the total, four kinds of entries and the complexity. six(0) reads n[0] to n[5] and
  // six(6) reads n[6] to n[11], which is why the size must be twelve.
  auto six = [&](size_t i) {
    std::string kinds = counts_held({{n[i + 1], msg(lang, TOOL_MSG::status_words, {n[i + 1]})},
                                     {n[i + 2], "%k " + n[i + 2]},
                                     {n[i + 3], "%d " + n[i + 3]},
                                     {n[i + 4], msg(lang, TOOL_MSG::status_other, {n[i + 4]})}},
                                    lang);
    const std::string held =
        n[i] == "0" ? n[i] : msg(lang, TOOL_MSG::status_figures, {n[i], kinds});
    return msg(lang, TOOL_MSG::status_complexity, {held, n[i + 5]});
  };
  const bool taught = !std::equal(n.begin(), n.begin() + 6, n.begin() + 6);
  return msg(lang, TOOL_MSG::status_built_in, {six(0)}) +
         (taught ? msg(lang, TOOL_MSG::status_taught, {six(6)}) : "");
}

void show_status(SESSION &s) {
  // Sent without show, so that the labelled figures replace the plain reply; expect-raw and
  // expect-status still see it through send.
  REPLY r = send(s, request_text("GET Status SHIORI/2.0", {}));
  std::ostringstream o;
  const TOOL_LANG lang = s.host.lang;
  // An uptime of 3725 seconds gives 1 hour and 2 minutes.
  o << msg(lang, TOOL_MSG::status_entries, {labelled_figures(r.header("Status"), lang)})
    << msg(lang, TOOL_MSG::status_clock,
           {format_clock(clock_now(), true), std::to_string(s.host.uptime_seconds / 3600),
            std::to_string((s.host.uptime_seconds / 60) % 60), std::to_string(s.host.ticks)});
  if (s.host.from_library) { // the library's engine keeps its figures to itself
    print(s, o.str());
    return;
  }
  const TALK_STATUS e = author_talk_status();
  o << msg(lang, TOOL_MSG::status_talk,
           {std::to_string(e.frequency), std::to_string(e.seconds_counted), u8(e.user_name)});
  if (e.news != 0)
    o << msg(lang, TOOL_MSG::status_news, {std::to_string(e.news_told), std::to_string(e.news)});
  auto count = [lang](size_t n, TOOL_MSG label) {
    return std::pair{std::to_string(n), msg(lang, label, {std::to_string(n)})};
  };
  o << msg(lang, TOOL_MSG::status_dictionaries,
           {counts_held({count(e.words, TOOL_MSG::count_entries),
                         count(e.random_talk, TOOL_MSG::count_random_talk),
                         count(e.chains, TOOL_MSG::count_chains),
                         count(e.events, TOOL_MSG::count_events),
                         count(e.variables, TOOL_MSG::count_variables)},
                        lang)});
  print(s, o.str());
}

bool set_flag(bool &flag, const std::string &arg, TOOL_LANG lang, std::string &error) {
  if (arg != "on" && arg != "off") {
    error = msg(lang, TOOL_MSG::on_or_off, {arg});
    return false;
  }
  flag = arg == "on";
  return true;
}

} // namespace

bool parse_command(const std::string &raw_line, TOOL_LANG lang, COMMAND &out, std::string &error) {
  std::string line = raw_line;
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
    line.pop_back();
  size_t start = line.find_first_not_of(" \t");
  // Reset first, so a blank or comment line returns true with an empty kind, which parse_script
  // drops.
  out = COMMAND{};
  if (start == std::string::npos || line[start] == '#') return true;
  line = line.substr(start);
  out.text = line;
  size_t sp = line.find_first_of(" \t");
  std::string word = line.substr(0, sp);
  // rest keeps quotes and spacing as written, for commands that take free text; args has them
  // resolved. Trailing blanks are gone by now, so some text always follows the space found.
  out.rest = sp == std::string::npos ? "" : line.substr(line.find_first_not_of(" \t", sp));
  bool ok = true;
  out.args = split_words(out.rest, ok);
  // An unclosed quote is refused for free text too, so say "hello is an error.
  if (!ok) {
    error = msg(lang, TOOL_MSG::unclosed_quote, {line});
    return false;
  }
  // An event name can stand as a command: OnBoot a b is run as event with the args OnBoot, a and
  // b. A bare On isn't taken for an event.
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
      error = msg(lang, TOOL_MSG::command_usage, {s.usage, line});
      return false;
    }
    // The argument count was checked above, so args[0] exists. tick takes no negative number; seed
    // and frequency may.
    if ((out.kind == "tick" && n == 1 && (!is_integer(out.args[0]) || out.args[0][0] == '-')) ||
        ((out.kind == "seed" || out.kind == "frequency") && !is_integer(out.args[0]))) {
      error = msg(lang, TOOL_MSG::not_a_number, {line});
      return false;
    }
    // Parsed only to refuse a bad time while the line is read; session_run parses it again.
    if (out.kind == "time") {
      int64_t t = 0;
      if (!parse_local_time(out.rest, t)) {
        error = msg(lang, TOOL_MSG::not_a_time, {line});
        return false;
      }
    }
    if ((out.kind == "offscreen" || out.kind == "overlap") && out.args[0] != "on" &&
        out.args[0] != "off") {
      error = msg(lang, TOOL_MSG::command_usage, {s.usage, line});
      return false;
    }
    return true;
  }
  error = msg(lang, TOOL_MSG::unknown_command_line, {line});
  return false;
}

bool parse_script(std::istream &in, TOOL_LANG lang, std::vector<COMMAND> &out, std::string &error,
                  int &error_line) {
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    COMMAND c;
    if (!parse_command(line, lang, c, error)) {
      error_line = number;
      return false;
    }
    c.line = number;
    // The lines up to a blank line or the end of input are the request itself, where # starts no
    // comment. number counts them too, so later commands keep their right line numbers; c.line
    // stays that of the raw line.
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
  if (s.echo) *s.out << msg(s.host.lang, TOOL_MSG::boot_echo);
  s.last_output.clear();
  s.last_text.clear();
  show(s, take_reply(s, host_boot(s.host)));
}

void session_tick(SESSION &s) {
  // Clock, uptime and tick count move before the requests are built, so these speak of the new
  // second.
  clock_advance(1);
  ++s.host.uptime_seconds;
  ++s.host.ticks;
  std::vector<std::string> requests{second_change_request(s.host)};
  // When the new time is a whole minute, OnMinuteChange follows; its first reference is the uptime
  // in whole hours, 2 after 7200 seconds.
  if (clock_now() % 60 == 0)
    requests.push_back(event_request(
        "OnMinuteChange", {std::to_string(s.host.uptime_seconds / 3600),
                           s.host.offscreen ? "1" : "0", s.host.overlap ? "1" : "0", "1"}));
  for (const std::string &req : requests) {
    REPLY r = send(s, req);
    // A silent second prints nothing, though send has recorded its status for expect-status.
    if (r.status == "204 No Content") continue;
    // Read before the next request is sent, as it tells of the latest event.
    std::string event = s.host.from_library ? "OnSecondChange" : u8(author_last_event());
    // The tick's own event when nothing was derived; a jump leaves its event behind.
    std::string label = event == "OnSecondChange"  ? msg(s.host.lang, TOOL_MSG::label_random_talk)
                        : event == "OnRKJumpEntry" ? msg(s.host.lang, TOOL_MSG::label_jump)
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
  // The engine was given a pointer into s, which must not outlive the session.
  if (s.tracing) author_attach_trace(nullptr);
}

bool session_reload(SESSION &s, bool only_new, std::string &error, bool lint) {
  GHOST_VIEW after;
  // Read before s.view is replaced: only_new applies only when the earlier view was linted too,
  // since otherwise there are no earlier findings to compare with.
  const bool linted_before = s.view.linted;
  if (lint)
    view_lint(after, s.host.ghost_dir,
              s.host.lang); // lint tells on stderr why a ghost does not load
  view_entries(after, s.host.engine_dir);
  // The old ghost is unloaded first, so when loading fails it is already gone, while s.view still
  // describes it.
  host_unload(s.host);
  if (!host_load(s.host, error)) return false;
  print(s, view_changes(s.view, after, only_new && linted_before, s.host.lang));
  s.view = after;
  print(s, msg(s.host.lang, TOOL_MSG::reloaded, {s.host.descript.name}));
  return true;
}

void session_trace(SESSION &s) {
  s.tracing = true;
  // Hands out the address of s.trace, so s must stay where it is until session_close detaches it.
  author_attach_trace(&s.trace);
}

bool session_run(SESSION &s, const COMMAND &c, std::string &error) {
  const std::string &k = c.kind;
  // These commands act on the engine and clock inside this program, not on a ghost's engine loaded
  // from a library.
  if (s.host.from_library && (k == "seed" || k == "time" || k == "frequency")) {
    error = msg(s.host.lang, TOOL_MSG::lib_no_command, {k, c.text});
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
    // The added CR LF is the blank line that ends a request; parse_script consumed the one in the
    // script.
    send_and_show(s, text + "\r\n");
  } else if (k == "status") {
    show_status(s);
  } else if (k == "reload") {
    return session_reload(s, false, error);
  } else if (k == "quit") {
    s.quit = true;
  } else if (k == "help") {
    *s.out << session_help(s.host.lang);
  } else if (k == "explain") {
    if (!s.tracing) {
      error = msg(s.host.lang, TOOL_MSG::explain_needs_engine);
      return false;
    }
    print(s, s.last_explanation.empty() ? msg(s.host.lang, TOOL_MSG::nothing_to_explain)
                                        : s.last_explanation);
  } else if (k == "expect") {
    expectation(s, c, s.last_output.find(c.rest) != std::string::npos,
                msg(s.host.lang, TOOL_MSG::expect_not_in, {c.rest, s.last_output}));
  } else if (k == "expect-not") {
    expectation(s, c, s.last_output.find(c.rest) == std::string::npos,
                msg(s.host.lang, TOOL_MSG::expect_shown, {c.rest, s.last_output}));
  } else if (k == "expect-raw") {
    expectation(s, c, s.last_text.find(c.rest) != std::string::npos,
                msg(s.host.lang, TOOL_MSG::expect_not_in_reply, {c.rest, s.last_text}));
  } else if (k == "expect-status") {
    // A prefix is enough: 204 matches "204 No Content".
    expectation(s, c, s.last_status.compare(0, c.args[0].size(), c.args[0]) == 0,
                msg(s.host.lang, TOOL_MSG::expect_status, {c.args[0], s.last_status}));
  } else if (k == "seed") {
    // A negative seed wraps round: -1 becomes 4294967295.
    author_seed(uint32_t(std::stoll(c.args[0])));
  } else if (k == "time") {
    int64_t t = 0;
    // The result isn't tested because parse_command refused times that don't parse.
    parse_local_time(c.rest, t);
    clock_install(true, t);
  } else if (k == "frequency") {
    author_set_frequency(int16_t(std::stoi(c.args[0])));
  } else if (k == "ghost") {
    std::string text = "NOTIFY OtherGhostName SHIORI/2.3\r\nCharset: UTF-8\r\nSender: rokusho\r\n";
    // The literals are joined with + because a hex escape takes in each hex digit after it:
    // "\x010" would be one character.
    for (const std::string &name : c.args)
      text += "GhostEx: " + name + "\x01" + "0\x01" + "10\r\n";
    send(s, text + "\r\n");
    print(s, c.args.empty() ? msg(s.host.lang, TOOL_MSG::no_other_ghosts)
                            : msg(s.host.lang, TOOL_MSG::other_ghosts, {c.rest}));
  } else if (k == "string") {
    send_and_show(s, request_text("GET String SHIORI/2.5", {{"ID", c.args[0]}}));
  } else if (k == "word") {
    send_and_show(s, request_text("GET Word SHIORI/2.0", {{"Type", c.args[0]}}));
  } else if (k == "words") {
    send_and_show(s, request_text("GET Word SHIORI/2.0", {{"Sentence", c.rest}}));
  } else if (k == "offscreen") {
    return set_flag(s.host.offscreen, c.args[0], s.host.lang, error);
  } else if (k == "overlap") {
    return set_flag(s.host.overlap, c.args[0], s.host.lang, error);
  }
  return true;
}

std::string session_help(TOOL_LANG lang) { return msg(lang, TOOL_MSG::session_help); }
