/*
 * Walks a sentence from one "%" or "\" to the next and picks a check by what stands there: a
 * command name, a closing bracket or a word slot. check_sentence alone moves the position; its
 * helpers take it by value and append what they find.
 */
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
  // These values also begin with "%m" or "%u"; without this test "%month" would be looked up as
  // the slot "%mo".
  for (std::u16string_view value : {u"%minute", u"%month", u"%username"})
    if (starts_with(std::u16string_view(text).substr(p), value)) return;
  if (p + 3 > text.size()) return;
  // Lowered like the keys that collect_entry_names adds, so "%mS" finds "%ms".
  const std::u16string slot = lowered(text.substr(p, 3));
  if (names.keys.count(slot)) return;
  add_finding(out, e, false, "unknown-slot",
              "no entry has the key '\\" + utf8(slot.substr(1)) + "': the slot " + utf8(slot) +
                  " always gives \"？\"",
              "add an entry \\" + utf8(slot.substr(1)) +
                  ",WORD, or write a value the engine knows");
}

void check_command(const LINT_ENTRY &e, const std::u16string &text, size_t p, LINT_FINDINGS &out) {
  // Skips "\rk_", which the caller has matched, so p + 4 is at most the text's length.
  const std::u16string rest = text.substr(p + 4);
  for (const std::string &name : known_commands()) {
    // Only the beginning has to match: whatever follows "cr" is ordinary text.
    if (!starts_with(rest, widen_ascii(name))) continue;
    if (name.back() == '[' && !closed_after(text, p))
      add_finding(out, e, true, "unclosed-bracket",
                  "\\rk_" + name + " has no \"]\": the sentence ends where the command begins",
                  "close the argument with \"]\"");
    return;
  }
  std::string written = "\\rk_";
  // Takes up to three ASCII characters as the name. For "\rk_st" without a bracket, "st" is one
  // letter from "st[", so the hint offers "\rk_st[".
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
      // Steps onto the second backslash, so that the search goes on behind it and does not take it
      // for the start of a command.
      ++p; // an escaped backslash
    } else if (starts_with(at, u"\\rk_")) {
      check_command(e, text, p, out);
    } else if (starts_with(at, u"\\set[") || starts_with(at, u"%get[") ||
               starts_with(at, u"%rand[") || starts_with(at, u"%[")) {
      if (!closed_after(text, p)) {
        // Keeps the form up to its bracket: "%get[name" is reported as "%get[".
        const std::u16string form(at.substr(0, at.find(u'[') + 1));
        add_finding(out, e, true, "unclosed-bracket",
                    utf8(form) + " has no \"]\": " +
                        (form[0] == u'\\' ? "the sentence ends where the command begins"
                                          : "the sentence ends here"),
                    "close it with \"]\"");
        // The sentence ends at an unclosed form, so what follows it is not checked.
        return;
      }
    } else if (at[0] == u'%' && at.size() > 1 && (at[1] == u'm' || at[1] == u'u')) {
      check_slot(e, text, p, names, out);
    }
  }
}
