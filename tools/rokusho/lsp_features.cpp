/*
 * Answers the editor's questions about a place in a dictionary from the entries, keys, events and
 * findings the ghost holds, changing none of them. Hover, definition and references begin with
 * word_at, which turns a line and a column into a WORD_AT: a kind of token, its text and its
 * columns. The kind then decides how entries are matched, through defines, texts_for and the
 * answers_ functions. Completion reads the characters before the cursor itself, and diagnostics
 * start from the lint's findings. Lines and columns here count from 0 in UTF-16 units, as the
 * protocol does, while findings count from 1.
 */
#include "lsp_features.h"

#include <algorithm>
#include <cstring>

#include "dictionary/percent.h"
#include "dictionary/records.h"
#include "lint_check.h"
#include "lint_names.h"
#include "lsp_json.h"
#include "lsp_words.h"

namespace {

// ---- entries

enum class KIND { plain, response, chain, news, ignored };

// Judges by the first three characters of the first field, in lowercase, so \CH and \ch are alike.
// What has no known tag is plain, also an entry with no fields.
KIND kind_of(const LSP_ENTRY &e) {
  const std::u16string tag = lowered(e.fields.empty() ? u"" : e.fields[0].substr(0, 3));
  if (tag == u"\\ch") return KIND::chain;
  if (tag == u"\\ft") return KIND::ignored;
  if (tag == u"\\nw") return KIND::news;
  for (const char16_t *r : {u"\\re", u"\\hl", u"\\ev", u"\\id", u"\\tc"})
    if (tag == r) return KIND::response;
  return KIND::plain;
}

// Lowercases the keys, so both sides of a comparison must come through here to match whatever
// their ASCII case.
ARRAYSTR keys_of(const std::u16string &key_text) {
  ARRAYSTR keys;
  parse_key_list(key_text, keys);
  for (std::u16string &k : keys)
    to_lower_ascii(k);
  return keys;
}

// The entry may have more keys than wanted: keys a and b satisfy a wish for a alone. An empty wish
// is satisfied by any keys, so a caller for whom that matters must test for it first.
bool has_all(const ARRAYSTR &keys, const ARRAYSTR &wanted) {
  return std::all_of(wanted.begin(), wanted.end(), [&](const std::u16string &w) {
    return std::find(keys.begin(), keys.end(), w) != keys.end();
  });
}

// The texts an entry files under keys holding every wanted key.
std::vector<std::u16string> texts_for(const LSP_ENTRY &e, const ARRAYSTR &wanted) {
  std::vector<std::u16string> out;
  const KIND kind = kind_of(e);
  // A plain entry has its key list in the first field and one text in each field after it.
  if (kind == KIND::plain && has_all(keys_of(e.fields[0]), wanted))
    out.insert(out.end(), e.fields.begin() + 1, e.fields.end());
  // After its tag a chain holds pairs of key and text. In \ch,\mf,apple,\mc,red the step k = 1
  // pairs \mf with apple and k = 3 pairs \mc with red. At most two pairs are read, and a key with
  // no text after it is passed over.
  if (kind == KIND::chain)
    for (size_t k = 1; k + 1 < e.fields.size() && k <= 3; k += 2)
      if (has_all(keys_of(e.fields[k]), wanted)) out.push_back(e.fields[k + 1]);
  return out;
}

bool is_word_char(char16_t c) { return is_ascii_alnum(c) || c == u'_'; }

// Whether a condition names word as a whole word ("OnBoot & %hour < 12" names OnBoot).
bool names_word(const std::u16string &condition, const std::u16string &word) {
  for (size_t p = condition.find(word); p != std::u16string::npos;
       p = condition.find(word, p + 1)) {
    // A hit inside a longer word does not end the search: for OnBoot, "OnBootEnd | OnBoot" fails
    // at the first place and matches at the second.
    const size_t end = p + word.size();
    if ((p == 0 || !is_word_char(condition[p - 1])) &&
        (end == condition.size() || !is_word_char(condition[end])))
      return true;
  }
  return false;
}

// Whether a response answers \rk_jp[target]: its condition tests %jpentry = target.
bool answers_jump(const LSP_ENTRY &e, const std::u16string &target) {
  if (kind_of(e) != KIND::response || e.fields.size() < 2) return false;
  std::u16string condition;
  // Spaces and tabs are dropped and case is lowered, so "%jpentry = A" and "%jpentry=a" test
  // alike.
  for (char16_t c : lowered(e.fields[1]))
    if (c != u' ' && c != u'\t') condition += c;
  const std::u16string test = u"%jpentry=" + lowered(target);
  for (size_t p = condition.find(test); p != std::u16string::npos;
       p = condition.find(test, p + 1)) {
    const size_t end = p + test.size();
    // The character after the target must not continue a word, or a jump to 1 would be answered by
    // a condition that tests for 12.
    if (end == condition.size() || !is_word_char(condition[end])) return true;
  }
  return false;
}

// The second field of a response is its condition. Unlike jump targets, event names are compared
// with their case.
bool answers_event(const LSP_ENTRY &e, const std::u16string &event) {
  return kind_of(e) == KIND::response && e.fields.size() >= 2 && names_word(e.fields[1], event);
}

// ---- what stands at a place

enum class TOKEN { none, value, word_class, slot, command, jump, set, entry_tag, key, event };

// The columns are UTF-16 offsets in the line, with end one past the last character. A default one,
// of kind none, means nothing was recognised.
struct WORD_AT {
  TOKEN kind = TOKEN::none;
  std::u16string text;     // as a row of lsp_words names it, or the key as written
  std::u16string argument; // \rk_jp[X]: X; %[a,b]: "a,b"
  int start = 0, end = 0;
};

// Gives the position after the closing bracket: 6 for "%[a,b]" with open at 1. An unclosed bracket
// runs to the end of the line, so a form still being typed is recognised.
size_t bracket_end(const std::u16string &line, size_t open) {
  const size_t close = line.find(u']', open);
  return close == std::u16string::npos ? line.size() : close + 1;
}

// Reads the form that starts with the % at p. The bracketed forms come first, then %ref and %rand
// with their tails, then the table of values, and last the three-character classes. The kind stays
// none when nothing fits.
WORD_AT percent_form(const std::u16string &line, size_t p) {
  const std::u16string rest = line.substr(p);
  WORD_AT w;
  w.start = static_cast<int>(p);
  if (starts_with(rest, u"%[") || starts_with(rest, u"%get[")) {
    const size_t open = line.find(u'[', p);
    const size_t end = bracket_end(line, open);
    w.kind = rest[1] == u'[' ? TOKEN::slot : TOKEN::value;
    w.text = rest[1] == u'[' ? u"%[" : u"%get[";
    // For "%[a,b]" open is 1 and end is 6, so three characters from 2 are taken: a,b. The maximum
    // keeps the length at 0 when the line ends right after the bracket.
    w.argument = line.substr(open + 1, std::max(open + 1, end - 1) - open - 1);
    w.end = static_cast<int>(end);
    return w;
  }
  for (const char16_t *form : {u"%ref", u"%rand"})
    if (starts_with(rest, form)) {
      // The number and a bracket after the name belong to the span but not to the text: %ref12
      // covers six characters and %rand[1,6] ten, while the text stays %ref or %rand for the
      // lookup of its meaning.
      size_t end = p + std::char_traits<char16_t>::length(form);
      while (end < line.size() && is_ascii_alnum(line[end]))
        ++end;
      if (end < line.size() && line[end] == u'[') end = bracket_end(line, end);
      return WORD_AT{TOKEN::value, form, u"", w.start, static_cast<int>(end)};
    }
  // The first row whose name begins the rest wins, so where one name begins another the order of
  // the table decides.
  for (const PERCENT_VALUE &v : percent_values())
    if (starts_with(rest, v.name)) {
      const std::u16string name = v.name;
      return WORD_AT{TOKEN::value, name, u"", w.start, w.start + length(name)};
    }
  // Tried after the table, so a value whose name begins with %m is not cut down to a class of
  // three characters.
  if (rest.size() >= 3 && rest[1] == u'm')
    return WORD_AT{TOKEN::word_class, rest.substr(0, 3), u"", w.start, w.start + 3};
  return w;
}

// Reads the form that starts with the backslash at p. Commands and \set[ are recognised anywhere
// in the line; entry tags and keys depend on where they stand.
WORD_AT backslash_form(const std::u16string &line, size_t p) {
  const std::u16string rest = line.substr(p);
  const int start = static_cast<int>(p);
  if (starts_with(rest, u"\\rk_") && rest.size() >= 6) {
    // The name is the six characters \rk_ and two more. With a bracket it is kept as "\rk_jp[",
    // the spelling the word table is asked for, and only \rk_jp becomes a jump, whose argument is
    // the target.
    std::u16string name = rest.substr(0, 6);
    const bool takes = rest.size() > 6 && rest[6] == u'[';
    if (!takes) return WORD_AT{TOKEN::command, name, u"", start, start + 6};
    const size_t end = bracket_end(line, p + 6);
    const std::u16string argument = line.substr(p + 7, std::max(p + 7, end - 1) - p - 7);
    const TOKEN kind = name == u"\\rk_jp" ? TOKEN::jump : TOKEN::command;
    return WORD_AT{kind, name + u"[", argument, start, static_cast<int>(end)};
  }
  if (starts_with(rest, u"\\set[")) {
    const size_t end = bracket_end(line, p + 5);
    return WORD_AT{TOKEN::set, u"\\set[", u"", start, static_cast<int>(end)};
  }
  if (p != 0) {
    // A chain's keys stand in its fields: \ch,\mf,apple,\mc,red.
    if (line[p - 1] != u',' || lowered(line.substr(0, 3)) != u"\\ch") return {};
    // In \ch,\mf,apple the backslash at 4 follows a comma and the next comma is at 7, so the key
    // is \mf. The last field has no comma after it and runs to the end of the line.
    const size_t comma = std::min(line.find(u',', p), line.size());
    return WORD_AT{TOKEN::key, line.substr(p, comma - p), u"", start, static_cast<int>(comma)};
  }
  // At the start of a line the first field is either a tag, covering three characters and
  // lowercased, or a key list, covering the field as written. Without a comma the whole line is
  // that field.
  const size_t comma = line.find(u',');
  const std::u16string field = line.substr(0, comma);
  const std::u16string tag = lowered(field.substr(0, 3));
  for (const char16_t *t : {u"\\ch", u"\\ft", u"\\nw", u"\\re", u"\\hl", u"\\ev", u"\\id", u"\\tc"})
    if (tag == t) return WORD_AT{TOKEN::entry_tag, tag, u"", 0, 3};
  return WORD_AT{TOKEN::key, field, u"", 0, length(field)};
}

WORD_AT word_at(const std::u16string &line, int character) {
  const int at = std::clamp(character, 0, length(line));
  // Goes left from the cursor, at most 80 characters, to the nearest form that covers it. A % or
  // backslash that starts no form, or one that ends too early, is passed over: in "%[\a]" the
  // inner backslash gives nothing and the slot is found. The end counts as covered, so a cursor
  // just after a word still finds it. On an empty line p starts at -1 and the loop does not run.
  for (int p = std::min(at, length(line) - 1); p >= 0 && p >= at - 80; --p) {
    const char16_t c = line[p];
    if (c != u'%' && c != u'\\') continue;
    const WORD_AT w = c == u'%' ? percent_form(line, p) : backslash_form(line, p);
    if (w.kind != TOKEN::none && at >= w.start && at <= w.end) return w;
  }
  // No form covers the cursor, so the plain word around it is taken, and counts only when it
  // begins with On.
  int start = at, end = at;
  while (start > 0 && is_word_char(line[start - 1]))
    --start;
  while (end < length(line) && is_word_char(line[end]))
    ++end;
  const std::u16string word = line.substr(start, end - start);
  if (starts_with(word, u"On")) return WORD_AT{TOKEN::event, word, u"", start, end};
  return {};
}

WORD_AT word_at(const LSP_GHOST &g, const LSP_PLACE &at) {
  return word_at(line_of(g.files[at.file], at.line), at.character);
}

// The keys a class, a slot or an entry's key asks for.
ARRAYSTR wanted_keys(const WORD_AT &w) {
  // A slot's argument is wrapped as a bracketed key, so parse_key_list reads %[a,b] and an entry's
  // own keys by the same rules.
  if (w.kind == TOKEN::slot) return keys_of(u"\\[" + w.argument + u"]");
  return keys_of(w.text);
}

// Whether an entry is what the word leads to. Values, commands, \set and entry tags have no
// defining entry and give false.
bool defines(const LSP_ENTRY &e, const WORD_AT &w) {
  switch (w.kind) {
  case TOKEN::word_class:
  case TOKEN::slot:
  case TOKEN::key:
    return !texts_for(e, wanted_keys(w)).empty();
  case TOKEN::jump:
    return answers_jump(e, w.argument);
  case TOKEN::event:
    return answers_event(e, w.text);
  default:
    return false;
  }
}

// Covers the first line of the entry alone, even when the entry goes on over more lines.
JSON entry_range(const LSP_GHOST &g, const LSP_ENTRY &e) {
  return range(e.line, 0, length(line_of(g.files[e.file], e.line)));
}

// ---- hover

std::string word_line(const std::string &name, TOOL_LANG lang) {
  const LSP_WORD *w = lsp_word(name);
  if (!w) return "";
  return "**" + name + "** — " + lsp_text(w->meaning, lang) + "\n\n" + lsp_chapter_line(*w, lang);
}

std::string code_text(const std::u16string &text) { return "`" + short_text(text, 60) + "`"; }

// "3 entries: `a`, `b`, `c`, ..." of the texts under the keys asked for.
std::string entries_line(const LSP_GHOST &g, const WORD_AT &w, TOOL_LANG lang) {
  std::vector<std::u16string> texts;
  // Counts texts, not entries: a plain entry with three texts under the keys adds three. All are
  // gathered for the count, and the first five are shown.
  for (const LSP_ENTRY &e : g.entries)
    for (std::u16string &t : texts_for(e, wanted_keys(w)))
      texts.push_back(std::move(t));
  if (texts.empty()) return msg(lang, TOOL_MSG::lsp_no_entry_for_key);
  std::string out =
      msg(lang, texts.size() == 1 ? TOOL_MSG::lsp_entries_one : TOOL_MSG::lsp_entries_many,
          {std::to_string(texts.size())});
  for (size_t i = 0; i < texts.size() && i < 5; ++i)
    out += (i ? ", " : "") + code_text(texts[i]);
  return out + (texts.size() > 5 ? ", ..." : "");
}

std::string answers_line(const LSP_GHOST &g, const WORD_AT &w, TOOL_LANG lang) {
  std::string out;
  int count = 0;
  for (const LSP_ENTRY &e : g.entries) {
    if (!defines(e, w)) continue;
    // The count goes on past five while the list stops, so the heading gives the full number.
    // Lines are shown counting from 1. The third field is shown, or the last one when the response
    // has only its tag and condition.
    if (++count <= 5)
      out += "\n- " + g.files[e.file].relative + ":" + std::to_string(e.line + 1) + " " +
             code_text(e.fields.size() > 2 ? e.fields[2] : e.fields.back());
  }
  const std::string head = msg(lang, TOOL_MSG::lsp_answers, {std::to_string(count)});
  return head + out + (count > 5 ? "\n- ..." : "");
}

std::string hover_text(const LSP_GHOST &g, const WORD_AT &w, TOOL_LANG lang) {
  const std::string name = to_utf8(w.text);
  switch (w.kind) {
  case TOKEN::value:
  case TOKEN::command:
  case TOKEN::set:
  case TOKEN::entry_tag:
    return word_line(name, lang);
  case TOKEN::word_class:
    return word_line(name, lang) + "\n\n" + entries_line(g, w, lang);
  case TOKEN::slot:
    return word_line("%[", lang) + "\n\n" + entries_line(g, w, lang);
  case TOKEN::key: {
    const std::string kind =
        starts_with(lowered(w.text), u"\\e") ? word_line("\\e", lang) + "\n\n" : "";
    return kind + "**" + name + "** — " + entries_line(g, w, lang);
  }
  case TOKEN::jump:
    return word_line("\\rk_jp[", lang) + "\n\n" + answers_line(g, w, lang);
  case TOKEN::event: {
    // An event's meaning comes from the word table, else from the list of known events. A name in
    // neither is shown only if the ghost's own events include it, so an ordinary word such as Once
    // gives no hover by merely beginning with On.
    std::string meaning = word_line(name, lang);
    const auto &known = known_events();
    if (meaning.empty() && std::find(known.begin(), known.end(), name) != known.end())
      meaning = "**" + name + "** — " + msg(lang, TOOL_MSG::lsp_host_event) + "\n\n" +
                msg(lang, TOOL_MSG::lsp_manual, {"10-events.md"});
    if (meaning.empty() && std::find(g.events.begin(), g.events.end(), name) == g.events.end())
      return "";
    return (meaning.empty() ? "**" + name + "**" : meaning) + "\n\n" + answers_line(g, w, lang);
  }
  case TOKEN::none:
    break;
  }
  return "";
}

// ---- diagnostics

// The UTF-16 position of a column lint counts in the engine's characters, where a character
// beyond 16 bits (a surrogate pair here) is one.
int editor_column(const std::u16string &text, int engine_column) {
  int at = 0;
  for (int n = 0; n < engine_column && at < length(text); ++n)
    at += text[at] >= 0xD800 && text[at] < 0xDC00 && at + 1 < length(text) ? 2 : 1;
  return at;
}

// Where a finding is: its columns when lint knows them; else the first text it names found in its
// entry's lines; else its whole first line.
JSON finding_range(const LSP_FILE &f, const LINT_FINDING &finding) {
  const int line = std::max(0, finding.line - 1);
  const std::u16string &text = line_of(f, line);
  if (finding.column > 0) {
    // Columns count from 1 with the end exclusive, so 3 to 6 becomes 2 to 5 in a line without
    // pairs. An end not beyond the start marks up to the end of the line.
    const int start = editor_column(text, finding.column - 1);
    const int end = finding.end_column > finding.column
                        ? editor_column(text, finding.end_column - 1)
                        : length(text);
    return range(line, start, std::max(start, end));
  }
  for (const std::string &arg : finding.args) {
    // An argument ending in "..." may be a shortened text, so only what stands before the dots is
    // searched for.
    std::u16string wanted = to_utf16(arg);
    if (wanted.size() > 3 && wanted.compare(wanted.size() - 3, 3, u"...") == 0)
      wanted.resize(wanted.size() - 3);
    if (wanted.empty()) continue;
    // Follows the entry into its continuation lines, which begin with a space or a tab, for at
    // most 50 lines. An empty or unindented line ends the entry, so the same text in the next
    // entry is not marked by mistake.
    for (int l = line; l < static_cast<int>(f.lines.size()) && l <= line + 50; ++l) {
      if (l > line && (f.lines[l].empty() || (f.lines[l][0] != u' ' && f.lines[l][0] != u'\t')))
        break;
      const size_t p = f.lines[l].find(wanted);
      if (p != std::u16string::npos)
        return range(l, static_cast<int>(p), static_cast<int>(p + wanted.size()));
    }
  }
  return range(line, 0, length(text));
}

// Gives the protocol's numbers: 1 for an error, 2 for a warning, 3 for information.
int severity_number(const LINT_FINDING &f) {
  switch (lint_severity(f)) {
  case LINT_SEVERITY::error:
    return 1;
  case LINT_SEVERITY::warning:
    return 2;
  case LINT_SEVERITY::note:
    return 3;
  }
  return 3;
}

// ---- completion

JSON item(const std::string &label, int kind, const std::string &detail, const JSON &where) {
  // The edit names its range outright, because labels begin with % or a backslash, which an
  // editor's own idea of a word may leave out; the text would then be inserted beside what was
  // typed.
  return {{"label", label},
          {"kind", kind},
          {"detail", detail},
          {"textEdit", {{"range", where}, {"newText", label}}},
          {"filterText", label}};
}

std::string meaning_of(const std::string &name, TOOL_LANG lang) {
  const LSP_WORD *w = lsp_word(name);
  return w ? lsp_text(w->meaning, lang) : "";
}

// The protocol's numbers for kinds of completion items; editors choose the icon by them.
constexpr int ITEM_FUNCTION = 3, ITEM_VARIABLE = 6, ITEM_CLASS = 7, ITEM_CONSTANT = 21,
              ITEM_EVENT = 23;

void value_items(const LSP_GHOST &g, const JSON &where, TOOL_LANG lang, JSON &out) {
  for (const std::string &v : known_values())
    out.push_back(item(v, ITEM_VARIABLE, meaning_of(v, lang), where));
  for (const char *form : {"%get[", "%rand", "%ref0", "%[", "%m?"})
    out.push_back(item(form, ITEM_VARIABLE, meaning_of(form, lang), where));
  for (const std::u16string &key : g.keys) {
    // A key of three characters beginning with %m is offered as it stands; others are offered as a
    // slot, without their leading %, so "%apple" becomes "%[apple]".
    const bool word_class = key.size() == 3 && starts_with(key, u"%m");
    const std::string label =
        word_class ? to_utf8(key) : "%[" + to_utf8(key.substr(key[0] == u'%')) + "]";
    // Goes through all the ghost's entries once for each key to make the detail, so the cost grows
    // with keys times entries.
    out.push_back(item(label, word_class ? ITEM_CLASS : ITEM_CONSTANT,
                       entries_line(g, WORD_AT{TOKEN::key, key, u"", 0, 0}, lang), where));
  }
}

void command_items(const JSON &where, TOOL_LANG lang, JSON &out) {
  for (const std::string &c : known_commands())
    out.push_back(item("\\rk_" + c, ITEM_FUNCTION, meaning_of("\\rk_" + c, lang), where));
  out.push_back(item("\\set[", ITEM_FUNCTION, meaning_of("\\set[", lang), where));
}

void event_items(const LSP_GHOST &g, const JSON &where, TOOL_LANG lang, JSON &out) {
  // The ghost's list may name an event more than once; the first is kept, in the list's order.
  std::vector<std::string> seen;
  for (const std::string &e : g.events) {
    if (std::find(seen.begin(), seen.end(), e) != seen.end()) continue;
    seen.push_back(e);
    out.push_back(item(e, ITEM_EVENT, meaning_of(e, lang), where));
  }
}

} // namespace

JSON file_diagnostics(const LSP_GHOST &g, size_t file, TOOL_LANG lang) {
  JSON out = JSON::array();
  const LSP_FILE &f = g.files[file];
  for (const LINT_FINDING &finding : g.findings) {
    // Findings for all files lie in one list, so each call picks out its own by path.
    if (!same_path(finding.file, f.path)) continue;
    const std::string hint = lint_hint(finding, lang);
    // The protocol has the client hand data back unchanged with a codeAction request, so the code,
    // variant and arguments travel there and need not be read out of the message text.
    out.push_back(
        {{"range", finding_range(f, finding)},
         {"severity", severity_number(finding)},
         {"code", finding.code},
         {"source", "rokusho"},
         {"message", lint_message(finding, lang) + (hint.empty() ? "" : "\n" + hint)},
         {"data", {{"code", finding.code}, {"variant", finding.variant}, {"args", finding.args}}}});
  }
  return out;
}

JSON hover_at(const LSP_GHOST &g, const LSP_PLACE &at, TOOL_LANG lang) {
  const WORD_AT w = word_at(g, at);
  const std::string text = hover_text(g, w, lang);
  // A null result tells the editor to show no hover at all, rather than an empty box.
  if (text.empty()) return nullptr;
  return {{"contents", {{"kind", "markdown"}, {"value", text}}},
          {"range", range(at.line, w.start, w.end)}};
}

JSON completion_at(const LSP_GHOST &g, const LSP_PLACE &at, TOOL_LANG lang) {
  const std::u16string &line = line_of(g.files[at.file], at.line);
  const int end = std::clamp(at.character, 0, length(line));
  int start = end;
  // Walks back over what may belong to a half-typed form, then takes one % or backslash before it.
  // In "say %get[us" with the cursor at 11 it stops at 5 and then takes the % at 4, so the edit
  // replaces 4 to 11.
  while (start > 0 &&
         (is_word_char(line[start - 1]) || line[start - 1] == u'?' || line[start - 1] == u'['))
    --start;
  if (start > 0 && (line[start - 1] == u'%' || line[start - 1] == u'\\')) --start;
  const JSON where = range(at.line, start, end);
  const char16_t lead = start < end ? line[start] : u'\0';
  JSON items = JSON::array();
  // The first character chooses the lists: % gives values and keys, a backslash gives commands,
  // another character gives events, and with nothing typed all three are offered.
  if (lead == u'%' || lead == u'\0') value_items(g, where, lang, items);
  if (lead == u'\\' || lead == u'\0') command_items(where, lang, items);
  if (lead != u'%' && lead != u'\\') event_items(g, where, lang, items);
  // Tells the client the list is complete, so it may narrow it itself as typing goes on without
  // asking again.
  return {{"isIncomplete", false}, {"items", items}};
}

JSON definition_at(const LSP_GHOST &g, const LSP_PLACE &at) {
  const WORD_AT w = word_at(g, at);
  JSON out = JSON::array();
  // A chain's field spelled like a tag, such as \re, is not treated as a key. The throwaway entry
  // holding just that text lets kind_of decide, so the list of tags is not repeated here.
  if (w.kind == TOKEN::key && kind_of(LSP_ENTRY{0, 0, 0, {w.text}}) != KIND::plain) return out;
  for (const LSP_ENTRY &e : g.entries)
    if (defines(e, w)) out.push_back(location(g, e.file, entry_range(g, e)));
  return out;
}

JSON references_at(const LSP_GHOST &g, const LSP_PLACE &at, bool with_declaration) {
  const WORD_AT w = word_at(g, at);
  JSON out = JSON::array();
  if (w.kind == TOKEN::none) return out;
  if (with_declaration) out = definition_at(g, at);
  // Definitions accept entries with more keys than asked for, but a reference must ask for the
  // same keys: from %[a], an entry with a and b is a definition, while %[a,b] is no reference.
  const ARRAYSTR wanted = wanted_keys(w);
  for (size_t file = 0; file < g.files.size(); ++file)
    for (int l = 0; l < static_cast<int>(g.files[file].lines.size()); ++l) {
      const std::u16string &line = g.files[file].lines[l];
      // Tries each character that could begin a form, and the letter O when an event is sought,
      // because events have no mark before them.
      for (size_t p = 0; p < line.size(); ++p) {
        if (line[p] != u'%' && line[p] != u'\\' && !(w.kind == TOKEN::event && line[p] == u'O'))
          continue;
        // Asks at p + 1, so the cursor lies inside the form. The test of the start then drops hits
        // that belong to a form begun further left, so each use is counted once and the On in a
        // longer word is not taken for an event.
        const WORD_AT here = word_at(line, static_cast<int>(p) + 1);
        if (here.start != static_cast<int>(p)) continue;
        bool same = false;
        // Jumps compare the target as written and events the name. For a class, slot or key only
        // classes and slots count as uses; the entries that define the key come in through
        // with_declaration.
        if (w.kind == TOKEN::jump)
          same = here.kind == TOKEN::jump && here.argument == w.argument;
        else if (w.kind == TOKEN::event)
          same = here.kind == TOKEN::event && here.text == w.text;
        else if (here.kind == TOKEN::word_class || here.kind == TOKEN::slot)
          same = !wanted.empty() &&
                 (w.kind == TOKEN::key || w.kind == TOKEN::word_class || w.kind == TOKEN::slot) &&
                 wanted_keys(here) == wanted;
        if (same) out.push_back(location(g, file, range(l, here.start, here.end)));
      }
    }
  return out;
}

JSON document_symbols(const LSP_GHOST &g, size_t file) {
  // The protocol's numbers for kinds of symbols, which differ from those for completion items.
  constexpr int SYMBOL_STRING = 15, SYMBOL_KEY = 20, SYMBOL_STRUCT = 23, SYMBOL_EVENT = 24;
  JSON out = JSON::array();
  for (const LSP_ENTRY &e : g.entries) {
    if (e.file != file || e.fields.empty()) continue;
    const KIND kind = kind_of(e);
    if (kind == KIND::ignored) continue;
    // A tagged entry is named by its tag and second field, since the tag alone would make all
    // responses look alike: \ev,OnBoot,... is listed as "\ev OnBoot".
    std::u16string name = e.fields[0];
    if (kind != KIND::plain && e.fields.size() > 1)
      name = e.fields[0].substr(0, 3) + u" " + e.fields[1];
    const int symbol = kind == KIND::response ? SYMBOL_EVENT
                       : kind == KIND::chain  ? SYMBOL_STRUCT
                       : kind == KIND::news   ? SYMBOL_STRING
                                              : SYMBOL_KEY;
    const LSP_FILE &f = g.files[file];
    // The protocol wants the selection inside the full range, so the length of the first field is
    // cut to that of the first line.
    const int first_length = length(line_of(f, e.line));
    out.push_back(
        {{"name", short_text(name, 60)},
         {"kind", symbol},
         {"range",
          {{"start", position(e.line, 0)},
           {"end", position(e.last_line, length(line_of(f, e.last_line)))}}},
         {"selectionRange", range(e.line, 0, std::min(first_length, length(e.fields[0])))}});
  }
  return out;
}
