/*
 * Builds random ghosts and host requests from a stream of choices, runs each case through two
 * engines, one with the shortcuts and one without, and reports the first place where they differ.
 * The generating functions take their randomness from CHOICES alone, so the same choices lead to
 * the same case. compare_shortcuts gives each engine its own directory with the same files, loads
 * both, then sends every request to one and then to the other. After each request it compares the
 * reply, the log, the written files and the coming random draws.
 */
#include "differential.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "dictionary/dictionary.h"
#include "module/roku.h"
#include "platform/platform.h"
#include "text/log.h"

namespace fs = std::filesystem;

uint32_t CHOICES::below(uint32_t n) {
  // A choice with a single answer uses up no byte and leaves the state alone. This also keeps n =
  // 0 away from the modulo.
  if (n <= 1) return 0;
  // Input bytes go first, one to a choice: byte 45 with n = 40 gives 5. A byte reaches at most 256
  // answers, so keep n within that.
  if (at < size) return data[at++] % n;
  // When the bytes run out, a linear congruential step takes over, so short input still builds a
  // whole case. The low bits of such a generator repeat quickly, hence the shift by eight.
  state = state * 1103515245u + 12345u;
  return (state >> 8) % n;
}

namespace {

// N comes from the array, so a new option needs no count changed, but it moves what a stored byte
// selects: byte 12 gives index 2 of ten options and index 1 of eleven.
template <size_t N> const char *pick(CHOICES &c, const char *const (&options)[N]) {
  return options[c.below(N)];
}

std::string number(CHOICES &c, uint32_t n) { return std::to_string(c.below(n)); }

// Texts, some standing under several keys, some holding the forms the shortcuts meet.
std::string word(CHOICES &c) {
  static const char *const words[] = {"apple", "zebra", "same", "fruit", "cat",
                                      "red",   "Head",  "w1",   "q",     "qr"};
  static const char *const forms[] = {"%mz",         "%ms2",        "\\set[v1=%get[v1]+1]",
                                      "\\rk_jp[j0]", "\\rk_tc[ms]", "%[fruit,red]",
                                      "%m?",         "%ref0",       "%jpentry"};
  std::string w = pick(c, words);
  // The digit is 0 to 3, so w1 can become w12. The small range keeps repeated words likely.
  if (c.one_in(3)) w += number(c, 4);
  if (c.one_in(5)) w += pick(c, forms);
  return w;
}

std::string key_list(CHOICES &c) {
  static const char *const keys[] = {"\\ms",        "\\mz",        "\\mc",    "\\[fruit,red]",
                                     "\\ms[fruit]", "\\[%ms,%mz]", "\\[x,y]", "\\[a,x,y]",
                                     "\\[b]",       "\\d",         "\\k"};
  return pick(c, keys);
}

std::string sentence(CHOICES &c, int pieces) {
  // j0 to j2 are the names jump_target writes entries for; jx has none, which covers a jump
  // without a target of its own.
  static const char *const parts[] = {
      "%ms",           "%ms2",        "%mz",         "%[fruit,red]", "%[x,y]",
      "%m?",           "%m?2",        "%mc",         "%ref0",        "%ref1",
      "%get[v1]",      "%jpentry",    "%move",       "%username",    "\\rk_jp[j0]",
      "\\rk_jp[j1]",   "\\rk_jp[j2]", "\\rk_jp[jx]", "\\rk_cr",      "\\set[v1=%get[v1]+1]",
      "\\set[v2=%ms]", "\\rk_tc[ms]", "apple ",      "zebra ",       "same ",
      "fruit ",        "cue ",        "%d",          "%k",           "%surf0"};
  std::string s;
  for (int i = 0; i < pieces; ++i)
    s += pick(c, parts);
  return s;
}

std::string test(CHOICES &c) {
  static const char *const tests[] = {
      "Head",          "Face",         "apple",         "%ref0 = 7",    "%ref0 = 007",
      "%ref0 = Tag",   "%ref0 = \"\"", "%ref0 = apple", "%ref1 <> 2",   "%move >= 1",
      "%hour >= 0",    "%get[v1] = 1", "%get[v1] >= 2", "%surf0 >= 0",  "%username = Taro",
      "%ms = apple",   "%mz <> zebra", "%jpentry = j1", "%rand[3] = 1", "%ref2 = w1",
      "%ref0 = %ref1", "%ref0"};
  return pick(c, tests);
}

// A null term means no event name, so the condition rests on its tests alone, or on the fallback
// at the end.
std::string condition(CHOICES &c, const char *term) {
  std::string out = term ? term : "";
  const int tests = static_cast<int>(c.below(3));
  for (int i = 0; i < tests; ++i) {
    std::string t = test(c);
    if (c.one_in(5)) t = "(" + t + " | " + test(c) + ")";
    // A joiner is drawn only when something stands before it. OnA with two tests may become "OnA &
    // Head | %ref0 = 7".
    out += out.empty() ? t : (c.one_in(5) ? " | " : " & ") + t;
  }
  // No term and no tests would leave the field empty, so a plain word fills it.
  return out.empty() ? "nohit" : out;
}

// A jump target: most descend through one jump at most, a few multiply.
std::string jump_target(CHOICES &c, int n) {
  std::string text = "j" + std::to_string(n) + " ";
  // Two jumps one time in six, otherwise none or one. Targets are drawn from j0 to j2, so an entry
  // may jump to itself or round in a circle.
  const int jumps = c.one_in(6) ? 2 : static_cast<int>(c.below(2));
  for (int i = 0; i < jumps; ++i)
    text += "\\rk_jp[j" + number(c, 3) + "]";
  text += sentence(c, static_cast<int>(c.below(3)));
  std::string cond = "OnRKJumpEntry & %jpentry = j" + std::to_string(n);
  if (c.one_in(4)) cond += " & " + test(c);
  return "\\ev," + cond + "," + text + "\n";
}

std::string dictionary(CHOICES &c) {
  static const char *const events[] = {"OnA", "OnB", "OnMouseMove", "OnMouseClick", "OnC"};
  std::string out = "#charset: UTF-8\n";
  // Entries of one condition text share its compiled form, and its truth where that holds.
  std::vector<std::string> shared;
  // The event case below indexes this list with below(4), so the two counts must change together.
  for (int i = 0; i < 4; ++i)
    shared.push_back(condition(c, c.one_in(4) ? nullptr : pick(c, events)));
  // Gives 8 to 47 entries.
  const int entries = 8 + static_cast<int>(c.below(40));
  for (int i = 0; i < entries; ++i) {
    switch (c.below(10)) {
    case 0:
    case 1:
      out += key_list(c) + "," + word(c) + (c.one_in(2) ? "," + word(c) : "") + "\n";
      break;
    case 2: { // chains of four and five fields
      static const char *const halves[] = {"\\ms", "\\mz", "\\[fruit,red]", "\\mc"};
      out += std::string("\\ch,") + pick(c, halves) + "," + word(c) + "," + pick(c, halves) + "," +
             word(c) + (c.one_in(2) ? ",fruit" : "") + "\n";
      break;
    }
    case 3:
      out += "\\e," + sentence(c, 1 + static_cast<int>(c.below(3))) + "\n";
      break;
    case 4:
    case 5:
    case 6:
      // The ending x and entry number make each event text distinct, so a reply shows which entry
      // was chosen even when several share a condition.
      out += "\\ev," +
             (c.one_in(2) ? shared[c.below(4)]
                          : condition(c, c.one_in(6) ? nullptr : pick(c, events))) +
             "," + sentence(c, static_cast<int>(c.below(4))) + "x" + std::to_string(i) + "\n";
      break;
    case 7:
      out += jump_target(c, static_cast<int>(c.below(3)));
      break;
    default: {
      static const char *const lists[] = {"\\re", "\\tc", "\\id", "\\hl"};
      static const char *const keys[] = {"hello", "apple", "nohit", "Teach", "Emily", "s1"};
      out += std::string(pick(c, lists)) + "," + pick(c, keys) +
             (c.one_in(3) ? " & " + test(c) : "") + "," + sentence(c, 2) + "\n";
      break;
    }
    }
  }
  return out;
}

std::string request(CHOICES &c) {
  static const char *const events[] = {
      "OnA", "OnB", "OnC", "OnMouseMove", "OnMouseClick", "OnRKJumpEntry", "OnSecondChange"};
  // Several values match the right-hand sides in test(), such as 7, 007 and Tag, so that
  // conditions on references can come true.
  static const char *const references[] = {"7",     "007", "Tag",         "",
                                           "apple", "%ms", "\\rk_jp[j1]", "Head",
                                           "2",     "w1",  "%ref0",       "\\set[v1=5]a"};
  std::string r;
  switch (c.below(8)) {
  case 0:
    r = "GET Word SHIORI/2.2\r\nSentence: " + sentence(c, 3) + "\r\n";
    break;
  case 1:
    r = "COMMUNICATE Sentence SHIORI/2.3\r\nSentence: " + std::string(c.one_in(2) ? "hello " : "") +
        sentence(c, 2) + "\r\n";
    break;
  case 2:
    r = "TEACH SHIORI/2.4\r\nWord: t" + number(c, 9) + "\r\n";
    break;
  case 3:
    r = "GET String SHIORI/2.5\r\nID: s1\r\n";
    break;
  default: {
    r = "GET Sentence SHIORI/2.2\r\nEvent: " + std::string(pick(c, events)) + "\r\n";
    // Each reference is left out half the time, so a missing one is covered as well as one sent
    // with an empty value.
    for (int k = 0; k < 4; ++k)
      if (c.one_in(2)) r += "Reference" + std::to_string(k) + ": " + pick(c, references) + "\r\n";
    if (c.one_in(3)) r += "Word: taught" + number(c, 9) + "\r\n";
    break;
  }
  }
  // The drawn digit completes the fourth field, giving 10 to 19.
  if (c.one_in(4)) r += "X-RK-Time: 2003,1,3,1" + number(c, 10) + ",5,6,fri\r\n";
  return r + "Charset: UTF-8\r\nSender: SSP\r\nSecurityLevel: local\r\n\r\n";
}

// One side of the comparison: an engine and its ghost directory.
struct SIDE {
  std::unique_ptr<ROKU> engine = std::make_unique<ROKU>();
  // Must end in a slash, because file names are appended to it directly.
  std::string dir;
};

void write(const std::string &path, const std::string &bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A file that can't be opened reads as empty, so one that was never written compares equal to an
// empty one.
std::string read(const std::string &path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// The files an engine writes, and the next draws of a copy of its generator.
std::string state_of(const SIDE &side) {
  std::string out;
  for (const char *name : {"rkvar.txt", "rkconf.txt", "ai.teach.txt"})
    out += std::string(name) + ":" + read(side.dir + name) + "\n";
  // Drawing from the engine's own generator would advance it and change the replies to later
  // requests.
  RANDOM copy = side.engine->rnd;
  for (int i = 0; i < 3; ++i)
    out += "draw " + std::to_string(copy.uniform()) + "\n";
  return out;
}

// The log written since offset, with the side's directory named alike.
std::string log_since(const std::string &log, size_t offset, const SIDE &side) {
  std::string text = read(log);
  text = offset < text.size() ? text.substr(offset) : std::string();
  // The two directories differ in name, so any logged path would otherwise count as a difference.
  for (size_t p = text.find(side.dir); p != std::string::npos; p = text.find(side.dir, p))
    text.replace(p, side.dir.size(), "GHOST/");
  return text;
}

// Where a descent of jumps has run away: there the shortcuts cut short what the plain
// algorithm multiplies. Not the engine's own constant, so that a change of it shows.
const int32_t RUNAWAY_DESCENT = 32;

// The engines run one after the other, so a real clock could move between them and change what
// time conditions give.
int64_t fixed_now() { return 1041562800; }
uint32_t fixed_tick() { return 4242; }

} // namespace

DIFF_CASE generate_diff_case(CHOICES &choices) {
  DIFF_CASE c;
  c.dictionary = dictionary(choices);
  // With v1 at 1 from the start, the test "%get[v1] = 1" can hold before any \set has run.
  if (choices.one_in(2)) c.variables = "#charset: UTF-8\r\nv1,1\r\n";
  const int requests = 3 + static_cast<int>(choices.below(14));
  for (int i = 0; i < requests; ++i)
    c.requests.push_back(request(choices));
  return c;
}

DIFF_OUTCOME compare_shortcuts(const DIFF_CASE &c, const std::string &dir, uint64_t plain_budget) {
  DIFF_OUTCOME outcome;
  PLAT_SEAM &seam = plat_seam();
  seam.now = fixed_now;
  seam.tick = fixed_tick;
  seam.host_exe_path = dir + "host.exe";
  const std::string log = dir + "SHIORI.log";
  // Clears what an earlier case in the same directory logged.
  write(log, "");
  log_reset_probe();
  SIDE fast, plain;
  fast.dir = dir + "fast/";
  plain.dir = dir + "plain/";
  // Leftover files from an earlier case go first; then both sides get the same dictionary,
  // variables and seed, all before loading.
  for (SIDE *side : {&fast, &plain}) {
    std::error_code ec;
    fs::remove_all(side->dir, ec);
    fs::create_directories(side->dir, ec);
    write(side->dir + "ai.txt", c.dictionary);
    if (!c.variables.empty()) write(side->dir + "rkvar.txt", c.variables);
    side->engine->rnd.seed(7);
  }
  // Switched off before the load, so that loading is compared both ways too.
  set_shortcuts(*plain.engine, false);
  // Returns true on a difference, and the callers then stop: once the engines part, later replies
  // would differ only as a consequence.
  auto differ = [&](const std::string &what, const std::string &a, const std::string &b) {
    if (a == b) return false;
    outcome.agreed = false;
    outcome.detail = what + "\n--- with shortcuts:\n" + a + "\n--- without:\n" + b;
    return true;
  };
  std::string loaded[2];
  for (int s = 0; s < 2; ++s) {
    SIDE &side = s == 0 ? fast : plain;
    engine_load_directory(*side.engine, side.dir);
    loaded[s] = log_since(log, 0, side) + state_of(side);
  }
  if (differ("load", loaded[0], loaded[1])) return outcome;
  for (const std::string &bytes : c.requests) {
    std::string seen[2];
    for (int s = 0; s < 2; ++s) {
      SIDE &side = s == 0 ? fast : plain;
      PLAIN_BUDGET &budget = side.engine->plain_budget;
      // A fresh budget for each request, so that one request's spending doesn't count against the
      // next. Only the plain side then gets limits.
      budget = PLAIN_BUDGET{};
      if (s == 1) {
        budget.evaluations = plain_budget;
        budget.refusals = RUNAWAY_DESCENT;
      }
      // Taken anew for each side, so that the plain engine's share of the common log leaves out
      // what the fast one has just written.
      const size_t offset = read(log).size();
      std::string reply;
      const bool answered = engine_request_bytes(*side.engine, bytes, reply);
      // A spent budget ends the case as skipped, without comparing this request; those already
      // compared stay counted.
      if (budget.spent) {
        outcome.skipped = true;
        return outcome;
      }
      // The marker keeps no reply apart from an empty reply.
      seen[s] = (answered ? reply : "(no reply)") + "\nlog:\n" + log_since(log, offset, side) +
                state_of(side);
    }
    if (differ("request:\n" + bytes, seen[0], seen[1])) return outcome;
    ++outcome.requests_compared;
  }
  return outcome;
}

std::string describe_diff_case(const DIFF_CASE &c) {
  std::string out = "ai.txt:\n" + c.dictionary;
  // Left out when empty, just as compare_shortcuts then writes no rkvar.txt.
  if (!c.variables.empty()) out += "rkvar.txt:\n" + c.variables;
  for (const std::string &r : c.requests)
    out += "----\n" + r;
  return out;
}
