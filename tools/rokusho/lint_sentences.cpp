#include "lint_sentences.h"

#include "dictionary/percent.h"
#include "lint_check.h"
#include "lint_ime.h"
#include "lint_names.h"

namespace {

// Whether a "]" follows at.
bool closed_after(const std::u16string &text, size_t at) {
  return text.find(u']', at) != std::u16string::npos;
}

void check_slot(const LINT_ENTRY &e, const std::u16string &text, size_t p, const LINT_NAMES &names,
                LINT_FINDINGS &out) {
  for (std::u16string_view value : {u"%minute", u"%month", u"%username"})
    if (starts_with(std::u16string_view(text).substr(p), value)) return;
  if (p + 3 > text.size()) return;
  const std::u16string slot = lowered(text.substr(p, 3));
  if (names.keys.count(slot)) return;
  add_finding(out, e, "unknown-slot", {utf8(slot.substr(1))});
}

// The length of the slot form a value's name begins with: "%mo" of "%move", "%k" of "%kasanari".
size_t slot_length(std::u16string_view name) {
  if (starts_with(name, u"%dms")) return 4;
  return name[1] == u'm' || name[1] == u'u' ? 3 : 2;
}

// Whether a value only a condition reads stands at p; reported if so. In a sentence it is a
// slot followed by the rest of its name, or it stays as written.
bool check_condition_only_value(const LINT_ENTRY &e, const std::u16string &text, size_t p,
                                LINT_FINDINGS &out) {
  for (const PERCENT_VALUE &v : percent_values()) {
    if (!v.read_by_condition || !starts_with(std::u16string_view(text).substr(p), v.name)) continue;
    const std::u16string name = v.name;
    if (v.in_sentence != PERCENT_IN_SENTENCE::slot) {
      add_finding(out, e, "condition-only-value", {utf8(name)}, "host");
    } else {
      const size_t slot = slot_length(name);
      add_finding(out, e, "condition-only-value",
                  {utf8(name), utf8(name.substr(0, slot)), utf8(name.substr(slot))});
    }
    return true;
  }
  return false;
}

// "%MS": a sentence compares the forms with case, so it is no slot, though the key \ms is.
void check_slot_case(const LINT_ENTRY &e, const std::u16string &text, size_t p,
                     const LINT_NAMES &names, LINT_FINDINGS &out) {
  if (p + 3 > text.size()) return;
  const std::u16string written = text.substr(p, 3), slot = lowered(written);
  if (!names.keys.count(slot)) return;
  add_finding(out, e, "slot-case", {utf8(written), utf8(slot)});
}

// "%get[Count]": "\set[" stores the name in lower case, and a sentence reads it with case.
void check_variable_case(const LINT_ENTRY &e, const std::u16string &text, size_t p,
                         const LINT_NAMES &names, LINT_FINDINGS &out) {
  const size_t open = p + 5, close = text.find(u']', open);
  const std::u16string name = text.substr(open, close - open);
  if (lowered(name) == name || !names.assigned.count(lowered(name))) return;
  add_finding(out, e, "variable-case",
              {utf8(name), utf8(lowered(name)), "%get[" + utf8(name) + "]"});
}

// "\rk_st[" takes its argument as written: anything but a number sets the frequency 0.
void check_frequency(const LINT_ENTRY &e, const std::u16string &text, size_t p,
                     LINT_FINDINGS &out) {
  const size_t open = p + 7, close = text.find(u']', open);
  std::u16string argument = text.substr(open, close - open);
  trim_blanks(argument);
  if (is_number(argument)) return;
  add_finding(out, e, "frequency-not-number", {utf8(argument)});
}

// "\set[x = 5]" assigns the variable "x ", blank and all, which "%get[x]" does not find.
void check_set_name(const LINT_ENTRY &e, const std::u16string &text, size_t p, LINT_FINDINGS &out) {
  const size_t open = p + 5, close = text.find(u']', open), equals = text.find(u'=', open);
  if (equals == std::u16string::npos || equals > close) return;
  const std::u16string name = text.substr(open, equals - open), bare = trimmed(name);
  if (bare.empty() || bare == name) return;
  add_finding(out, e, "set-name-blank", {utf8(text.substr(p, close - p + 1)), utf8(bare)});
}

// The host's bracketed markup: "\s[", "\q[", "\i[", "\![" need their "]"; a surface the ghost's
// shells do not have shows nothing.
void check_markup(const LINT_ENTRY &e, const std::u16string &text, size_t p,
                  const LINT_NAMES &names, LINT_FINDINGS &out) {
  const std::u16string_view at = std::u16string_view(text).substr(p);
  for (std::u16string_view form : {u"\\s[", u"\\q[", u"\\i[", u"\\!["})
    if (starts_with(at, form) && !closed_after(text, p)) {
      add_finding(out, e, "markup-unclosed", {utf8(std::u16string(form))});
      return;
    }
  if (!names.has_shell || at.size() < 3 || at[1] != u's') return;
  std::u16string number;
  if (at[2] == u'[') {
    const size_t close = at.find(u']');
    number = std::u16string(at.substr(3, close - 3));
  } else if (at[2] >= u'0' && at[2] <= u'9') {
    number = std::u16string(1, at[2]);
  }
  if (number.empty() || !is_digits(number) || number.size() > 9) return;
  if (!names.surfaces.count(std::stoi(utf8(number))))
    add_finding(out, e, "surface-unknown", {utf8(number)});
}

// A "%" form other than a bracketed one.
void check_value(const LINT_ENTRY &e, const std::u16string &text, size_t p, const LINT_NAMES &names,
                 LINT_FINDINGS &out) {
  if (check_condition_only_value(e, text, p, out)) return;
  const char16_t c = text[p + 1];
  if (c == u'm' || c == u'u') check_slot(e, text, p, names, out);
  if (c == u'M' || c == u'U') check_slot_case(e, text, p, names, out);
}

void check_command(const LINT_ENTRY &e, const std::u16string &text, size_t p, LINT_FINDINGS &out) {
  const std::u16string rest = text.substr(p + 4);
  for (const std::string &name : known_commands()) {
    if (!starts_with(rest, widen_ascii(name))) continue;
    if (name.back() == '[' && !closed_after(text, p))
      add_finding(out, e, "unclosed-bracket", {"\\rk_" + name}, "command");
    else if (name == "st[")
      check_frequency(e, text, p, out);
    return;
  }
  std::string written = "\\rk_";
  for (size_t i = 0; i < rest.size() && i < 3 && rest[i] < 0x80 && rest[i] != u'\\'; ++i)
    written += static_cast<char>(rest[i]);
  const std::string near = nearest_name(written.substr(4), known_commands(), 1);
  add_finding(out, e, "unknown-command", {written, near.empty() ? "" : "\\rk_" + near},
              near.empty() ? "no-near" : "");
}

} // namespace

void check_sentence(const LINT_ENTRY &e, const std::u16string &text, const LINT_NAMES &names,
                    LINT_FINDINGS &out) {
  check_ime_in_sentence(e, text, out);
  for (size_t p = text.find_first_of(u"%\\"); p != std::u16string::npos;
       p = text.find_first_of(u"%\\", p + 1)) {
    const std::u16string_view at = std::u16string_view(text).substr(p);
    if (starts_with(at, u"\\\\")) {
      ++p; // an escaped backslash
    } else if (starts_with(at, u"\\rk_")) {
      check_command(e, text, p, out);
    } else if (starts_with(at, u"\\set[") || starts_with(at, u"%get[") ||
               starts_with(at, u"%rand[") || starts_with(at, u"%[")) {
      if (!closed_after(text, p)) {
        const std::u16string form(at.substr(0, at.find(u'[') + 1));
        add_finding(out, e, "unclosed-bracket", {utf8(form)}, form[0] == u'\\' ? "command" : "");
        return;
      }
      if (starts_with(at, u"%get[")) check_variable_case(e, text, p, names, out);
      if (starts_with(at, u"\\set[")) check_set_name(e, text, p, out);
    } else if (at[0] == u'%' && at.size() > 1) {
      check_value(e, text, p, names, out);
    } else if (at[0] == u'\\') {
      check_markup(e, text, p, names, out);
    }
  }
}
