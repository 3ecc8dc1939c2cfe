// expand: sentence expansion ("%" variables, slots, commands) and finishing for a reply.
#include "talk/expand.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "dictionary/ice.h"
#include "dictionary/index.h"
#include "dictionary/percent.h"
#include "platform/platform.h"
#include "talk/chains.h"
#include "talk/commands.h"
#include "talk/engine.h"
#include "text/log.h"
#include "text/tracked.h"
#include "text/trim.h"
#include "text/version.h"
#include "variables/values.h"

namespace {

// A value that reproduces its own variable (a user name "%username", a jump to itself) would
// be replaced for ever. The count is shared by a top-level expansion and all its nested ones,
// so that levels that keep re-entering each other stop together.
// Each replacement moves the rest of the sentence, so the characters moved are counted too:
// a long value that keeps reproducing itself stays well within a frame of the host.
const int32_t REPLACEMENT_LIMIT = 10000;
// A sentence may grow by this much over the one the handler started with.
const size_t GROWTH_LIMIT = size_t{1} << 16;
const size_t WORK_LIMIT = size_t{1} << 25;
// A command inserted again and again (an assignment inside a self-inserting reference) would
// otherwise replace a file on disk at every insertion.
const int32_t WRITE_LIMIT = 256;
const char16_t *const MISSING = u"\uFF1F";

// What one expansion reads once at its start, and the searches of its sentence.
struct SCAN {
  std::tm local{};
  bool host_time = false;
  SETTLED_SEARCHES searches;
  size_t filled_from = std::u16string::npos; // the first change of the last slot fill
};

struct DEPTH_GUARD {
  int32_t &depth;
  explicit DEPTH_GUARD(int32_t &d) : depth(d) { ++depth; }
  ~DEPTH_GUARD() { --depth; }
};

bool is_space(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

// Reads a decimal number as "%ld" does; false when there is none.
bool scan_long(const std::u16string &s, size_t &i, int32_t &out) {
  while (i < s.size() && is_space(s[i]))
    ++i;
  bool negative = false;
  size_t j = i;
  if (j < s.size() && (s[j] == u'+' || s[j] == u'-')) negative = s[j++] == u'-';
  if (j >= s.size() || s[j] < u'0' || s[j] > u'9') return false;
  int64_t value = 0;
  for (; j < s.size() && s[j] >= u'0' && s[j] <= u'9'; ++j)
    if (value <= INT32_MAX) value = value * 10 + (s[j] - u'0');
  if (negative) value = -value;
  out = static_cast<int32_t>(value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : value);
  i = j;
  return true;
}

// "year,month,day,hour,minute,second,weekday"; fields not supplied stay 0 or empty.
void read_host_clock(HOST_CLOCK &host_clock, const std::u16string &text) {
  host_clock = HOST_CLOCK{};
  int32_t *fields[6] = {&host_clock.year, &host_clock.month,  &host_clock.day,
                        &host_clock.hour, &host_clock.minute, &host_clock.second};
  size_t i = 0;
  for (int32_t *field : fields) {
    if (!scan_long(text, i, *field)) return;
    if (i >= text.size() || text[i] != u',') return;
    ++i;
  }
  while (i < text.size() && is_space(text[i]))
    ++i;
  for (int n = 0; n < 3 && i < text.size() && !is_space(text[i]); ++n)
    host_clock.weekday += text[i++];
}

EXPAND_RESULT replace(std::u16string &s, size_t p, size_t length, const std::u16string &value) {
  s.replace(p, length, value);
  return EXPAND_REPLACE;
}

EXPAND_RESULT replace_number(std::u16string &s, size_t p, size_t length, int32_t n) {
  return replace(s, p, length, int_text(n));
}

EXPAND_RESULT slot(ROKU &roku, std::u16string &s, size_t p, size_t length, SCAN &scan) {
  // Without shortcuts a fill searches the whole sentence.
  scan.filled_from =
      fill_slot(roku, s, s.substr(p, length), roku.shortcuts ? &scan.searches : nullptr);
  return EXPAND_REPLACE;
}

bool is_digit(char16_t c, char16_t low, char16_t high) { return c >= low && c <= high; }

char16_t at(const std::u16string &s, size_t i) { return i < s.size() ? s[i] : u'\0'; }

int32_t weekday_index(const std::tm &t) {
  int32_t y = t.tm_year + 1900, m = t.tm_mon + 1, d = t.tm_mday;
  if (m <= 2) {
    m += 12;
    y -= 1;
  }
  return (y + y / 4 + y / 400 + (13 * m + 8) / 5 + d - y / 100) % 7;
}

EXPAND_RESULT week(const HOST_CLOCK &host_clock, std::u16string &s, size_t p, const SCAN &scan) {
  static constexpr const char16_t *NAMES[7] = {u"sun", u"mon", u"tue", u"wed",
                                               u"thu", u"fri", u"sat"};
  if (scan.host_time) return replace(s, p, 5, host_clock.weekday);
  int32_t w = weekday_index(scan.local);
  return replace(s, p, 5, w >= 0 && w < 7 ? NAMES[w] : u"");
}

// "Y/MO/D H:MI:S" from the first six fields of a host time text, or the text unchanged.
std::u16string sntp_time(const std::u16string &text) {
  const size_t bytes = (text.size() + 1) * sizeof(char16_t);
  auto *buffer = static_cast<char16_t *>(tracked_alloc("expand", __LINE__, bytes));
  if (!buffer) return text;
  std::memcpy(buffer, text.data(), text.size() * sizeof(char16_t));
  buffer[text.size()] = 0;
  long values[6] = {};
  int count = 0;
  FIELD_SPLITTER splitter{buffer};
  for (char16_t *field = next_field(splitter); field; field = next_field(splitter))
    if (count < 6) values[count++] = text_to_int(std::u16string(field));
  tracked_free("expand", __LINE__, buffer);
  if (count < 6) return text;
  char formatted[96];
  std::snprintf(formatted, sizeof formatted, "%04ld/%02ld/%02ld %02ld:%02ld:%02ld", values[0],
                values[1], values[2], values[3], values[4], values[5]);
  return widen_ascii(formatted);
}

bool is_drop_event(const std::u16string &event) {
  return event == u"OnFileDropping" || event == u"OnFileDropped" || event == u"OnDirectoryDrop" ||
         event == u"OnWallpaperChange";
}

std::u16string doubled_backslashes(const std::u16string &text) {
  std::u16string out;
  for (char16_t c : text) {
    out += c;
    if (c == u'\\') out += c;
  }
  return out;
}

EXPAND_RESULT reference(ROKU &roku, std::u16string &s, size_t p) {
  const int n = s[p + 4] - u'0';
  const std::u16string &r = roku.req.references[n];
  const std::u16string &e = roku.event;
  if (r.empty()) return replace(s, p, 5, MISSING);
  if (e == u"OnSNTPCompare" && (n == 1 || n == 2)) return replace(s, p, 5, sntp_time(r));
  if (is_drop_event(e) && n == 0) return replace(s, p, 5, doubled_backslashes(r));
  if ((e == u"OnUpdateReady" && n == 0) || (e == u"OnUpdate.OnDownloadBegin" && (n == 1 || n == 2)))
    return replace_number(s, p, 5,
                          static_cast<int32_t>(static_cast<uint32_t>(text_to_int(r)) + 1u));
  s.replace(p, 5, r);
  if (e != u"OnUpdateComplete" || n != 1) return EXPAND_REPLACE;
  // The host lists updated files separated by commas: show them one per line, as written.
  // One pass over the tail: replacing in place would move the rest once per comma.
  std::u16string tail;
  for (size_t i = p; i < s.size(); ++i) {
    if (s[i] == u',')
      tail += u"\\n";
    else
      tail += s[i];
  }
  s.replace(p, std::u16string::npos, tail);
  return EXPAND_END;
}

EXPAND_RESULT random_number(ROKU &roku, std::u16string &s, size_t p) {
  const char16_t next = at(s, p + 5);
  if (is_digit(next, u'1', u'9')) {
    double m = 1;
    for (int d = 0; d < next - u'0'; ++d)
      m *= 10;
    const double value = roku.rnd.uniform() * (m - m / 10) + m / 10;
    return replace_number(s, p, 6, static_cast<int32_t>(static_cast<int64_t>(value)));
  }
  if (next != u'[') return EXPAND_SKIP;
  const size_t close = s.find(u']', p);
  if (close == std::u16string::npos) return EXPAND_END;
  int32_t bound = text_to_int(s.substr(p + 6, close - (p + 6)));
  if (bound < 2) bound = 2;
  if (bound > 999) bound = 999;
  return replace_number(s, p, close - p + 1, static_cast<int32_t>(roku.rnd.uniform() * bound + 1));
}

EXPAND_RESULT variable_value(ROKU &roku, std::u16string &s, size_t p) {
  const size_t close = s.find(u']', p);
  if (close == std::u16string::npos) return EXPAND_END;
  std::u16string value;
  get_variable(roku.values, s.substr(p + 5, close - (p + 5)), value);
  return replace(s, p, close - p + 1, value);
}

bool starts(const std::u16string &s, size_t p, const char16_t *name) {
  return s.compare(p, std::char_traits<char16_t>::length(name), name) == 0;
}

// The rows whose first letter is m, u, d or k: named values, else a slot.
bool letter_rows(ROKU &roku, std::u16string &s, size_t p, SCAN &scan, EXPAND_RESULT &out) {
  const HOST_CLOCK &host_clock = roku.expansion.host_clock;
  const bool host = scan.host_time;
  const std::tm &t = scan.local;
  if (starts(s, p, u"%minute"))
    return out = replace_number(s, p, 7, host ? host_clock.minute : t.tm_min), true;
  if (starts(s, p, u"%month"))
    return out = replace_number(s, p, 6, host ? host_clock.month : t.tm_mon + 1), true;
  if (starts(s, p, u"%m")) return out = slot(roku, s, p, 3, scan), true;
  if (starts(s, p, u"%username")) {
    out = roku.user_name.empty() ? EXPAND_SKIP : replace(s, p, 9, roku.user_name);
    return true;
  }
  if (starts(s, p, u"%u")) return out = slot(roku, s, p, 3, scan), true;
  if (starts(s, p, u"%day"))
    return out = replace_number(s, p, 4, host ? host_clock.day : t.tm_mday), true;
  if (starts(s, p, u"%dms")) return out = slot(roku, s, p, 4, scan), true;
  if (starts(s, p, u"%d")) return out = slot(roku, s, p, 2, scan), true;
  if (starts(s, p, u"%keroname")) return out = EXPAND_SKIP, true;
  if (starts(s, p, u"%k")) return out = slot(roku, s, p, 2, scan), true;
  return false;
}

EXPAND_RESULT request_rows(ROKU &roku, std::u16string &s, size_t p, const SCAN &scan) {
  const REQMSG &req = roku.req;
  const HOST_CLOCK &host_clock = roku.expansion.host_clock;
  const bool host = scan.host_time;
  const std::tm &t = scan.local;
  if (starts(s, p, u"%sender")) return replace(s, p, 7, req.sender);
  if (starts(s, p, u"%surf0")) return replace_number(s, p, 6, roku.current_surface0);
  if (starts(s, p, u"%surf1")) return replace_number(s, p, 6, roku.current_surface1);
  if (starts(s, p, u"%second")) return replace_number(s, p, 7, host ? host_clock.second : t.tm_sec);
  if (starts(s, p, u"%year"))
    return replace_number(s, p, 5, host ? host_clock.year : t.tm_year + 1900);
  if (starts(s, p, u"%hour")) return replace_number(s, p, 5, host ? host_clock.hour : t.tm_hour);
  if (starts(s, p, u"%jpentry")) return replace(s, p, 8, roku.jump_entry);
  if (starts(s, p, u"%ghostname")) return replace(s, p, 10, req.other_ghost);
  if (starts(s, p, u"%ghost_surf0")) return replace(s, p, 12, req.other_surface0);
  if (starts(s, p, u"%ghost_surf1")) return replace(s, p, 12, req.other_surface1);
  if (starts(s, p, u"%get[")) return variable_value(roku, s, p);
  if (starts(s, p, u"%ver")) return replace(s, p, 4, ROKUSHO_VERSION_NAME);
  if (starts(s, p, u"%word")) return req.word.empty() ? EXPAND_SKIP : replace(s, p, 5, req.word);
  if (starts(s, p, u"%week")) return week(host_clock, s, p, scan);
  // The machine's facts, as the table of values names them.
  for (const PERCENT_VALUE &v : percent_values())
    if (v.machine && starts(s, p, v.name))
      return replace(s, p, std::char_traits<char16_t>::length(v.name), roku.cpu.*v.machine);
  if (starts(s, p, u"%plathome") || starts(s, p, u"%platform")) {
    std::u16string name;
    host_file_name_wide(name);
    return replace(s, p, 9, name);
  }
  return EXPAND_SKIP;
}

EXPAND_RESULT variable(ROKU &roku, std::u16string &s, size_t p, SCAN &scan) {
  if (starts(s, p, u"%[")) {
    const size_t close = s.find(u']', p);
    if (close == std::u16string::npos) return EXPAND_END;
    return slot(roku, s, p, close - p + 1, scan);
  }
  EXPAND_RESULT result;
  if (letter_rows(roku, s, p, scan, result)) return result;
  if (starts(s, p, u"%ref"))
    return is_digit(at(s, p + 4), u'0', u'7') ? reference(roku, s, p) : EXPAND_SKIP;
  if (starts(s, p, u"%rand")) return random_number(roku, s, p);
  return request_rows(roku, s, p, scan);
}

void spend_budget(EXPANSION_STATE &e) {
  e.exhausted = true;
  log_line_bytes(">replace count over");
}

bool over_budget(EXPANSION_STATE &e, const std::u16string &s) {
  if (e.exhausted) return true;
  e.work += s.size();
  if (++e.replacements <= REPLACEMENT_LIMIT && s.size() <= e.size_limit && e.work <= WORK_LIMIT)
    return false;
  spend_budget(e);
  return true;
}

// Where the part of the sentence that the scan leaves as it is ends, given the scan position
// and the first "%" left before a replacement. The scan changes the sentence only at its
// position, and a slot fill only where a slot stands, so the part before both stays, except
// that a "%" passed over begins a slot once the text just after it is replaced: such a "%"
// ends the part, and so does a run of them, since filling the slot the last one begins
// replaces the text after the one before it.
size_t settled_end(const std::u16string &s, size_t at_pos, size_t loose) {
  size_t end = std::min(at_pos, loose);
  while (end > 0 && s[end - 1] == u'%')
    --end;
  return end;
}

void scan_sentence(ROKU &roku, std::u16string &s, SCAN &scan) {
  // The first "%" or backslash at or after the scan position, searched for together: the search
  // ends at the nearest mark, so a skip costs the text up to the next mark and a replacement
  // the text up to the next mark after it, never the rest of a long sentence that lacks one.
  constexpr const char16_t *MARKS = u"%\\";
  size_t at_pos = s.find_first_of(MARKS);
  // The scan passes over each "%" that begins no slot; one just before a replacement may begin
  // one after it. A slot fill searches the sentence only after the part that stays as it is.
  size_t loose = std::u16string::npos;
  while (!roku.expansion.exhausted && at_pos != std::u16string::npos) {
    const bool is_variable = s[at_pos] == u'%';
    if (is_variable) scan.searches.settled = settled_end(s, at_pos, loose);
    const EXPAND_RESULT result =
        is_variable ? variable(roku, s, at_pos, scan) : handle_command(roku, s, at_pos);
    if (result == EXPAND_END) return;
    if (result == EXPAND_SKIP) {
      at_pos = s.find_first_of(MARKS, at_pos + 1);
      continue;
    }
    if (at_pos > 0 && s[at_pos - 1] == u'%') loose = std::min(loose, at_pos - 1);
    // A slot fill also changes the text before the scan where a pick makes the slot with it.
    if (scan.filled_from < at_pos) loose = std::min(loose, scan.filled_from);
    scan.filled_from = std::u16string::npos;
    if (over_budget(roku.expansion, s)) return;
    at_pos = s.find_first_of(MARKS, at_pos);
  }
}

} // namespace

void expand_sentence(ROKU &roku, std::u16string &sentence) {
  EXPANSION_STATE &e = roku.expansion;
  if (e.depth == 0) {
    e.replacements = 0;
    e.work = 0;
    e.writes = 0;
    e.size_limit = sentence.size() + GROWTH_LIMIT;
    e.exhausted = false;
    e.fills_at_limit = 0;
  }
  // The guard keeps the count right when an error abandons an expansion.
  DEPTH_GUARD guard(e.depth);
  if (e.depth > EXPANSION_LIMIT) {
    log_line_bytes(">change count over");
    return;
  }
  SCAN scan;
  plat_localtime(plat_time(), scan.local);
  scan.host_time = !roku.req.x_time.empty();
  if (scan.host_time) read_host_clock(e.host_clock, roku.req.x_time);
  scan_sentence(roku, sentence, scan);
}

void finish_sentence(ROKU &roku, std::u16string &sentence) {
  expand_sentence(roku, sentence);
  if (!roku.trace) {
    apply_scope_ice(roku, sentence);
    return;
  }
  ICE_APPLIED applied;
  apply_scope_ice(roku, sentence, &applied);
  trace_ice(roku, applied);
}

int32_t expansion_depth(const ROKU &roku) { return roku.expansion.depth; }

bool expansion_over_budget(ROKU &roku, const std::u16string &sentence) {
  return over_budget(roku.expansion, sentence);
}

bool expansion_may_write(ROKU &roku) {
  EXPANSION_STATE &e = roku.expansion;
  if (e.exhausted) return false;
  if (++e.writes <= WRITE_LIMIT) return true;
  spend_budget(e);
  return false;
}
