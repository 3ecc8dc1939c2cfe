#include "lint_sentences.h"

#include "lint_check.h"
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
  add_finding(out, e, false, "unknown-slot",
              "no entry has the key '\\" + utf8(slot.substr(1)) + "': the slot " + utf8(slot) +
                  " always gives \"？\"",
              "add an entry \\" + utf8(slot.substr(1)) +
                  ",WORD, or write a value the engine knows");
}

// The values only a condition reads; in a sentence they are other forms or stay as written.
struct CONDITION_ONLY_VALUE {
  const char16_t *name;
  const char *in_a_sentence;
};
const CONDITION_ONLY_VALUE CONDITION_ONLY_VALUES[] = {
    {u"%move", "the slot %mo followed by \"ve\""},
    {u"%mikire", "the slot %mi followed by \"kire\""},
    {u"%kasanari", "the slot %k followed by \"asanari\""},
    {u"%rk_st", "left as written for the host"},
};

// Whether a condition-only value stands at p; reported if so.
bool check_condition_only_value(const LINT_ENTRY &e, const std::u16string &text, size_t p,
                                LINT_FINDINGS &out) {
  for (const CONDITION_ONLY_VALUE &v : CONDITION_ONLY_VALUES) {
    if (!starts_with(std::u16string_view(text).substr(p), v.name)) continue;
    const std::string name = utf8(v.name);
    add_finding(out, e, false, "condition-only-value",
                name + " is a value of conditions only: in a sentence it is " + v.in_a_sentence,
                "test it in the condition: \\ev,EVENT & " + name + " >= 1,TEXT");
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
  add_finding(out, e, false, "slot-case",
              utf8(written) + " is no slot: a sentence's % forms are written in lower case",
              "write " + utf8(slot));
}

// "%get[Count]": "\set[" stores the name in lower case, and a sentence reads it with case.
void check_variable_case(const LINT_ENTRY &e, const std::u16string &text, size_t p,
                         const LINT_NAMES &names, LINT_FINDINGS &out) {
  const size_t open = p + 5, close = text.find(u']', open);
  const std::u16string name = text.substr(open, close - open);
  if (lowered(name) == name || !names.assigned.count(lowered(name))) return;
  add_finding(out, e, false, "variable-case",
              "%get[" + utf8(name) + "] gives \"？\": \\set[ stored the name in lower case, as '" +
                  utf8(lowered(name)) + "'",
              "write %get[" + utf8(lowered(name)) + "]");
}

// "\rk_st[" takes its argument as written: anything but a number sets the frequency 0.
void check_frequency(const LINT_ENTRY &e, const std::u16string &text, size_t p,
                     LINT_FINDINGS &out) {
  const size_t open = p + 7, close = text.find(u']', open);
  std::u16string argument = text.substr(open, close - open);
  trim_blanks(argument);
  if (is_number(argument)) return;
  add_finding(out, e, false, "frequency-not-number",
              "\\rk_st[" + utf8(argument) +
                  "] sets the frequency 0: its argument is taken as written, not expanded",
              "write the frequency in digits, e.g. \\rk_st[3]");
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
      add_finding(out, e, true, "unclosed-bracket",
                  "\\rk_" + name + " has no \"]\": the sentence ends where the command begins",
                  "close the argument with \"]\"");
    else if (name == "st[")
      check_frequency(e, text, p, out);
    return;
  }
  std::string written = "\\rk_";
  for (size_t i = 0; i < rest.size() && i < 3 && rest[i] < 0x80 && rest[i] != u'\\'; ++i)
    written += static_cast<char>(rest[i]);
  std::string near = nearest_name(written.substr(4), known_commands(), 1);
  add_finding(out, e, false, "unknown-command",
              written + " is no command: it stays in the sentence as written",
              near.empty() ? "the commands are \\rk_ce, st[, cr, tc[, rf[, hl, jp[, tn, nw and nr"
                           : did_you_mean("\\rk_" + near));
}

} // namespace

void check_sentence(const LINT_ENTRY &e, const std::u16string &text, const LINT_NAMES &names,
                    LINT_FINDINGS &out) {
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
        add_finding(out, e, true, "unclosed-bracket",
                    utf8(form) + " has no \"]\": " +
                        (form[0] == u'\\' ? "the sentence ends where the command begins"
                                          : "the sentence ends here"),
                    "close it with \"]\"");
        return;
      }
      if (starts_with(at, u"%get[")) check_variable_case(e, text, p, names, out);
    } else if (at[0] == u'%' && at.size() > 1) {
      check_value(e, text, p, names, out);
    }
  }
}
