#include "lint_conditions.h"

#include "dictionary/percent.h"
#include "lint_check.h"
#include "lint_ime.h"
#include "lint_names.h"

namespace {

bool is_operator(char16_t c) { return c == u'&' || c == u'|'; }

// The first mistake of the condition's shape: operators without operands, parentheses that
// do not pair. The engine reads such a condition without a word of complaint.
struct SHAPE_MISTAKE {
  const char *variant = nullptr; // of condition-shape; nullptr when the shape is right
  std::string op;
};

SHAPE_MISTAKE shape_mistake(const std::u16string &condition) {
  int depth = 0;
  bool operand = false;       // operand text since the last operator or "("
  char16_t last_operator = 0; // the operator still waiting for its right side
  auto nothing_right = [&] { return SHAPE_MISTAKE{"", std::string(1, char(last_operator))}; };
  for (char16_t c : condition) {
    if (is_operator(c)) {
      if (!operand) return SHAPE_MISTAKE{"left", std::string(1, char(c))};
      operand = false;
      last_operator = c;
    } else if (c == u'(') {
      ++depth;
      operand = false;
    } else if (c == u')') {
      if (--depth < 0) return SHAPE_MISTAKE{"close", ""};
      if (last_operator && !operand) return nothing_right();
    } else if (!is_blank(c)) {
      operand = true;
      last_operator = 0;
    }
  }
  if (depth > 0) return SHAPE_MISTAKE{"open", ""};
  if (last_operator && !operand) return nothing_right();
  return {};
}

// Whether an '&' follows a '|' within one pair of parentheses. The two have the same
// precedence and group from the left, so "a | b & c" is "(a | b) & c"; "a & b | c" reads
// the same either way.
bool and_after_or(const std::u16string &condition) {
  std::vector<bool> or_seen{false}; // one per open parenthesis, the outermost first
  for (char16_t c : condition) {
    if (c == u'(') {
      or_seen.push_back(false);
    } else if (c == u')') {
      if (or_seen.size() > 1) or_seen.pop_back();
    } else if (c == u'|') {
      or_seen.back() = true;
    } else if (c == u'&' && or_seen.back()) {
      return true;
    }
  }
  return false;
}

// The operands of a condition, trimmed, as the engine separates them.
std::vector<std::u16string> operands(const std::u16string &condition) {
  // "(%hour>=5&%hour<9)|OnBoot" gives "%hour>=5", "%hour<9" and "OnBoot". The empty piece between
  // ")" and "|" is dropped, so callers never get an empty operand.
  std::vector<std::u16string> out;
  std::u16string current;
  auto end = [&] {
    trim_blanks(current);
    if (!current.empty()) out.push_back(current);
    current.clear();
  };
  for (char16_t c : condition) {
    if (is_operator(c) || c == u')') {
      end();
    } else if (c != u'(') {
      current += c;
    }
  }
  end();
  return out;
}

bool find_comparison(const std::u16string &operand, size_t &at, size_t &length) {
  // Two-character operators come first; otherwise ">=" would be found as ">" and the "=" would
  // land in the right side. "%hour>=5" gives at 5 and length 2.
  for (std::u16string_view op : {u">=", u"<=", u"<>", u">", u"<", u"="}) {
    const size_t p = operand.find(op);
    if (p != std::u16string::npos) {
      at = p;
      length = op.size();
      return true;
    }
  }
  return false;
}

// The first character is not tested here; the caller has already seen the '%'.
bool is_slot_form(const std::u16string &value) {
  return value.size() == 3 && (value[1] == u'm' || value[1] == u'u');
}

// Expects lower-cased text, so the forms below are in lower case. Names must match whole, while
// forms that take an argument match by their beginning, as in "%get[name]".
bool is_known_value(const std::u16string &left) {
  for (const std::string &name : known_values())
    if (utf8(left) == name) return true;
  for (std::u16string_view form : {u"%get[", u"%rand", u"%[", u"%ref"})
    if (starts_with(left, form)) return true;
  return is_slot_form(left) || left == u"%d" || left == u"%k" || left == u"%dms";
}

// "+5" or "-5": a number to the reader, a text to the comparison.
bool is_signed_number(const std::u16string &value) {
  if (value.size() < 2 || (value[0] != u'+' && value[0] != u'-')) return false;
  for (size_t i = 1; i < value.size(); ++i)
    if (value[i] < u'0' || value[i] > u'9') return false;
  return true;
}

bool is_ordering(const std::u16string &op) { return op != u"=" && op != u"<>"; }

bool is_digits(const std::u16string &word) {
  for (char16_t c : word)
    if (c < u'0' || c > u'9') return false;
  return !word.empty();
}

void check_comparison(const LINT_ENTRY &e, const std::u16string &operand, size_t at, size_t length,
                      LINT_FINDINGS &out) {
  std::u16string left = operand.substr(0, at), right = operand.substr(at + length);
  trim_blanks(left);
  trim_blanks(right);
  left = lowered(left);
  const std::string written = utf8(operand);
  const PERCENT_VALUE *value = find_percent_value(left);
  if (value && value->in_sentence == PERCENT_IN_SENTENCE::kept && !value->read_by_condition)
    add_finding(out, e, "value-never-filled", {utf8(left), written});
  if (!left.empty() && left[0] == u'%' && !is_known_value(left)) {
    const std::string near = nearest_name(utf8(left), known_values());
    add_finding(out, e, "unknown-value", {utf8(left), written, near},
                near.empty() ? "no-near" : "");
  }
  if (is_signed_number(right) && is_ordering(operand.substr(at, length)) &&
      (starts_with(left, u"%ref") || starts_with(left, u"%get[")))
    add_finding(out, e, "signed-comparison", {written, utf8(right)});
  if (right.empty() && left.find(u'%') != std::u16string::npos)
    add_finding(out, e, "comparison-empty", {written});
}

// The word may be any part of a known event's name, whatever the case: if "OnBoot" is known,
// "OnBo" passes too.
bool matches_a_known_event(const std::u16string &word, const std::vector<std::string> &events) {
  const std::string w = utf8(lowered(word));
  for (const std::string &event : events) {
    std::u16string wide = widen_ascii(event);
    if (utf8(lowered(wide)).find(w) != std::string::npos) return true;
  }
  return false;
}

// A mouse event reaches only the entries whose condition holds "OnMouse" as written; the
// words themselves are compared without case.
bool check_mouse_case(const LINT_ENTRY &e, const std::u16string &word, const LINT_NAMES &names,
                      LINT_FINDINGS &out) {
  const std::u16string lower = lowered(word);
  const size_t at = lower.find(u"onmouse");
  if (at == std::u16string::npos || word.find(u"OnMouse") != std::u16string::npos) return false;
  std::u16string meant = word;
  meant.replace(at, 7, u"OnMouse");
  for (const std::string &event : names.events)
    if (lowered(widen_ascii(event)) == lower) meant = widen_ascii(event);
  add_finding(out, e, "event-case", {utf8(word), utf8(meant)});
  return true;
}

// A word beside a mouse event names the part of the surface the host reports: a collision
// name of the ghost's shells.
void check_collision(const LINT_ENTRY &e, const std::u16string &word, const LINT_NAMES &names,
                     LINT_FINDINGS &out) {
  if (!names.has_collisions || starts_with(word, u"On") || word.empty()) return;
  for (char16_t c : word)
    if (!is_ascii_alnum(c) && c != u'_') return;
  const std::u16string lower = lowered(word);
  if (is_digits(word) || lower == u"nohit" || lower == u"noref" || names.collisions.count(lower))
    return;
  add_finding(out, e, "collision-unknown", {utf8(word)});
}

struct WRONG_OPERATOR {
  const char16_t *written;
  const char *meant;
};
const WRONG_OPERATOR WRONG_OPERATORS[] = {
    {u"!=", "<>"}, {u"==", "="}, {u"=>", ">="}, {u"=<", "<="}};

// Operators of other languages: the comparison finds one of its own inside them, or none.
bool check_operator(const LINT_ENTRY &e, const std::u16string &operand, LINT_FINDINGS &out) {
  for (const WRONG_OPERATOR &w : WRONG_OPERATORS)
    if (operand.find(w.written) != std::u16string::npos) {
      add_finding(out, e, "operator-mistake", {utf8(w.written), w.meant, utf8(operand)});
      return true;
    }
  if (operand.empty() || operand[0] != u'!') return false;
  add_finding(out, e, "operator-mistake", {"!", "", utf8(operand)}, "not");
  return true;
}

void check_event_word(const LINT_ENTRY &e, const std::u16string &word, const LINT_NAMES &names,
                      LINT_FINDINGS &out) {
  if (is_digits(word)) {
    add_finding(out, e, "digit-word", {utf8(word)});
    return;
  }
  if (check_mouse_case(e, word, names, out)) return;
  if (!starts_with(word, u"On") || matches_a_known_event(word, names.events)) return;
  const std::string suggestion = nearest_name(utf8(word), names.events);
  if (suggestion.empty()) return; // an event of the ghost's own, sent by another program
  add_finding(out, e, "unknown-event", {utf8(word), suggestion});
}

} // namespace

void check_condition(const LINT_ENTRY &e, const std::u16string &condition, bool event_list,
                     const LINT_NAMES &names, LINT_FINDINGS &out) {
  const SHAPE_MISTAKE mistake = shape_mistake(condition);
  if (mistake.variant)
    add_finding(out, e, "condition-shape", {utf8(condition), mistake.op}, mistake.variant);
  else if (and_after_or(condition))
    add_finding(out, e, "operators-mixed", {utf8(condition)});
  check_ime_in_condition(e, condition, out);
  const bool mouse = condition.find(u"OnMouse") != std::u16string::npos;
  if (event_list && lowered(trimmed(condition)) == u"nohit") add_finding(out, e, "nohit-alone", {});
  for (const std::u16string &operand : operands(condition)) {
    if (check_operator(e, operand, out)) continue;
    size_t at = 0, length = 0;
    if (find_comparison(operand, at, length))
      check_comparison(e, operand, at, length, out);
    else if (event_list)
      check_event_word(e, operand, names, out);
    if (event_list && mouse) check_collision(e, operand, names, out);
  }
}
