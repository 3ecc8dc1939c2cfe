#include "lint_entries.h"

#include <algorithm>

#include "lint_names.h"
#include "platform/platform.h"
#include "text/charset.h"
#include "text/lines.h"
#include "text/trim.h"

namespace {

std::string utf8(const std::u16string &text) {
  std::string out;
  utf8_encode(out, text);
  return out;
}

std::u16string lowered(std::u16string text) {
  to_lower_ascii(text);
  return text;
}

bool starts_with(std::u16string_view text, std::u16string_view start) {
  return text.substr(0, start.size()) == start;
}

// The fields of an entry, split as the loader splits them.
std::vector<std::u16string> split_fields(const std::u16string &entry) {
  std::u16string copy = entry;
  FIELD_SPLITTER splitter{copy.data()};
  std::vector<std::u16string> fields;
  while (char16_t *field = next_field(splitter))
    fields.emplace_back(field);
  return fields;
}

struct ENTRY_READER {
  const std::string &path;
  LINT_ENTRIES &out;
  std::u16string entry;
  int entry_line = 0;

  void finish() {
    if (!entry.empty()) out.push_back(LINT_ENTRY{path, entry_line, split_fields(entry)});
    entry.clear();
  }
};

void add(LINT_FINDINGS &out, const LINT_ENTRY &e, bool error, const char *code,
         const std::string &message, const std::string &hint) {
  out.push_back(LINT_FINDING{e.file, e.line, 0, error, code, message, hint});
}

std::string did_you_mean(const std::string &name) {
  return name.empty() ? std::string() : "did you mean \"" + name + "\"?";
}

// The text from at to the first "]" after it, or npos when there is none.
bool closed_after(const std::u16string &text, size_t at) {
  return text.find(u']', at) != std::u16string::npos;
}

// ---- conditions

bool is_operator(char16_t c) { return c == u'&' || c == u'|'; }

// The first mistake of the condition's shape: operators without operands, parentheses that
// do not pair. The engine reads such a condition without a word of complaint.
std::string shape_mistake(const std::u16string &condition) {
  int depth = 0;
  bool operand = false;      // operand text since the last operator or "("
  char16_t last_operator = 0; // the operator still waiting for its right side
  for (char16_t c : condition) {
    if (is_operator(c)) {
      const std::string op(1, static_cast<char>(c));
      if (!operand) return "'" + op + "' has nothing on its left: it is read as part of a word";
      operand = false;
      last_operator = c;
    } else if (c == u'(') {
      ++depth;
      operand = false;
    } else if (c == u')') {
      if (--depth < 0) return "')' has no '(' before it";
      if (last_operator && !operand)
        return "'" + std::string(1, static_cast<char>(last_operator)) +
               "' has nothing on its right: the condition never holds";
    } else if (!is_blank(c)) {
      operand = true;
      last_operator = 0;
    }
  }
  if (depth > 0) return "'(' is not closed: what follows it is not grouped as meant";
  if (last_operator && !operand)
    return "'" + std::string(1, static_cast<char>(last_operator)) +
           "' has nothing on its right: the condition never holds";
  return {};
}

// The operands of a condition, trimmed, as the engine separates them.
std::vector<std::u16string> operands(const std::u16string &condition) {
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

bool is_slot_form(const std::u16string &value) {
  return value.size() == 3 && (value[1] == u'm' || value[1] == u'u');
}

bool is_known_value(const std::u16string &left) {
  for (const std::string &name : known_values())
    if (utf8(left) == name) return true;
  for (std::u16string_view form : {u"%get[", u"%rand", u"%[", u"%ref"})
    if (starts_with(left, form)) return true;
  return is_slot_form(left) || left == u"%d" || left == u"%k" || left == u"%dms";
}

void check_comparison(const LINT_ENTRY &e, const std::u16string &operand, size_t at,
                      size_t length, LINT_FINDINGS &out) {
  std::u16string left = operand.substr(0, at), right = operand.substr(at + length);
  trim_blanks(left);
  trim_blanks(right);
  left = lowered(left);
  const std::string written = utf8(operand);
  if (!left.empty() && left[0] == u'%' && !is_known_value(left))
    add(out, e, false, "unknown-value",
        "'" + utf8(left) + "' is no value the engine knows: in '" + written +
            "' that text itself is compared",
        nearest_name(utf8(left), known_values()).empty()
            ? "a variable is read with %get[NAME]"
            : did_you_mean(nearest_name(utf8(left), known_values())));
  if (right.empty() && left.find(u'%') != std::u16string::npos)
    add(out, e, false, "comparison-empty",
        "'" + written + "' compares with nothing, which counts as 0",
        "write the number to compare with, or \"\" for the empty text");
}

bool matches_a_known_event(const std::u16string &word, const std::vector<std::string> &events) {
  const std::string w = utf8(lowered(word));
  for (const std::string &event : events) {
    std::u16string wide = widen_ascii(event);
    if (utf8(lowered(wide)).find(w) != std::string::npos) return true;
  }
  return false;
}

void check_event_word(const LINT_ENTRY &e, const std::u16string &word, const LINT_NAMES &names,
                      LINT_FINDINGS &out) {
  if (!starts_with(word, u"On") || matches_a_known_event(word, names.events)) return;
  const std::string suggestion = nearest_name(utf8(word), names.events);
  if (suggestion.empty()) return; // an event of the ghost's own, sent by another program
  add(out, e, false, "unknown-event",
      "no host sends the event '" + utf8(word) + "': the entry never answers", did_you_mean(suggestion));
}

void check_condition(const LINT_ENTRY &e, const std::u16string &condition, bool event_list,
                     const LINT_NAMES &names, LINT_FINDINGS &out) {
  const std::string mistake = shape_mistake(condition);
  if (!mistake.empty())
    add(out, e, true, "condition-shape", "in '" + utf8(condition) + "', " + mistake,
        "every '&' and '|' stands between two words or comparisons, every '(' has its ')'");
  for (const std::u16string &operand : operands(condition)) {
    size_t at = 0, length = 0;
    if (find_comparison(operand, at, length))
      check_comparison(e, operand, at, length, out);
    else if (event_list)
      check_event_word(e, operand, names, out);
  }
}

// ---- sentences

void check_slot(const LINT_ENTRY &e, const std::u16string &text, size_t p, const LINT_NAMES &names,
                LINT_FINDINGS &out) {
  for (std::u16string_view value : {u"%minute", u"%month", u"%username"})
    if (starts_with(std::u16string_view(text).substr(p), value)) return;
  if (p + 3 > text.size()) return;
  const std::u16string slot = lowered(text.substr(p, 3));
  if (names.keys.count(slot)) return;
  add(out, e, false, "unknown-slot",
      "no entry has the key '\\" + utf8(slot.substr(1)) + "': the slot " + utf8(slot) +
          " always gives \"？\"",
      "add an entry \\" + utf8(slot.substr(1)) + ",WORD, or write a value the engine knows");
}

void check_command(const LINT_ENTRY &e, const std::u16string &text, size_t p, LINT_FINDINGS &out) {
  const std::u16string rest = text.substr(p + 4);
  for (const std::string &name : known_commands()) {
    if (!starts_with(rest, widen_ascii(name))) continue;
    if (name.back() == '[' && !closed_after(text, p))
      add(out, e, true, "unclosed-bracket",
          "\\rk_" + name + " has no \"]\": the sentence ends where the command begins",
          "close the argument with \"]\"");
    return;
  }
  std::string written = "\\rk_";
  for (size_t i = 0; i < rest.size() && i < 3 && rest[i] < 0x80 && rest[i] != u'\\'; ++i)
    written += static_cast<char>(rest[i]);
  std::string near = nearest_name(written.substr(4), known_commands(), 1);
  add(out, e, false, "unknown-command",
      written + " is no command: it stays in the sentence as written",
      near.empty() ? "the commands are \\rk_ce, st[, cr, tc[, rf[, hl, jp[, tn, nw and nr"
                   : did_you_mean("\\rk_" + near));
}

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
        add(out, e, true, "unclosed-bracket",
            utf8(form) + " has no \"]\": " +
                (form[0] == u'\\' ? "the sentence ends where the command begins"
                                  : "the sentence ends here"),
            "close it with \"]\"");
        return;
      }
    } else if (at[0] == u'%' && at.size() > 1 && (at[1] == u'm' || at[1] == u'u')) {
      check_slot(e, text, p, names, out);
    }
  }
}

// The texts of an entry, by its kind; the condition of a response entry apart.
void check_entry(const LINT_ENTRY &e, const LINT_NAMES &names, LINT_FINDINGS &out) {
  if (e.fields.empty()) return;
  const std::u16string tag = e.fields[0].substr(0, 3);
  const size_t n = e.fields.size();
  if (tag == u"\\ft") return;
  if (tag == u"\\re" || tag == u"\\hl" || tag == u"\\ev" || tag == u"\\id" || tag == u"\\tc") {
    if (n < 3) return;
    check_condition(e, e.fields[1], tag == u"\\ev", names, out);
    check_sentence(e, e.fields[2], names, out);
  } else if (tag == u"\\ch") {
    for (size_t i : {2, 4})
      if (i < n) check_sentence(e, e.fields[i], names, out);
  } else if (tag == u"\\nw") {
    if (n >= 3) check_sentence(e, e.fields[2], names, out);
  } else {
    for (size_t i = 1; i < n; ++i)
      check_sentence(e, e.fields[i], names, out);
  }
}

} // namespace

void read_lint_entries(const std::string &path, bool scrambled, LINT_ENTRIES &out) {
  TEXT_FILE *file = plat_text_open(path);
  if (!file) return;
  std::string buffer(LINE_BUFFER_SIZE, '\0');
  LINE_READER lines{file, scrambled, buffer.data(), {}, {}, {}};
  charset_file_opened(lines.charset);
  ENTRY_READER r{path, out, {}, 0};
  bool block_comment = false, at_line_start = true;
  int number = 0;
  std::u16string line;
  while (read_piece(lines)) {
    if (at_line_start) ++number;
    const size_t n = std::char_traits<char>::length(lines.buffer);
    at_line_start = scrambled || (n > 0 && lines.buffer[n - 1] == '\n');
    std::string declared;
    if (lines.buffer[0] == '#') {
      read_declaration(lines, declared);
      continue;
    }
    piece_text(lines, line);
    if (starts_with(line, u"//")) continue;
    if (starts_with(line, u"/*")) block_comment = true;
    if (starts_with(line, u"*/")) block_comment = false;
    if (block_comment || starts_with(line, u"*/")) continue;
    if (!line.empty() && (line[0] == u' ' || line[0] == u'\t')) {
      trim_blanks(line);
      if (r.entry.empty()) r.entry_line = number;
      r.entry += line;
    } else if (!line.empty() && line[0] == u'\\') {
      r.finish();
      r.entry = trim_blanks(line);
      r.entry_line = number;
    } else {
      r.finish();
    }
  }
  r.finish();
  plat_text_close(file);
}

void collect_entry_names(const LINT_ENTRIES &entries, LINT_NAMES &names) {
  names.events = known_events();
  for (const LINT_ENTRY &e : entries)
    for (const std::u16string &field : e.fields)
      for (size_t p = field.find(u"\\rk_"); p != std::u16string::npos;
           p = field.find(u"\\rk_", p + 1)) {
        const size_t open = p + 7, close = field.find(u']', open);
        if (close == std::u16string::npos || field[p + 6] != u'[') continue;
        const std::u16string argument = field.substr(open, close - open);
        if (field.compare(p, 6, u"\\rk_jp") == 0) names.events.push_back(utf8(argument));
        if (field.compare(p, 6, u"\\rk_tc") == 0) names.keys.insert(lowered(u"%" + argument));
      }
}

void check_entries(const LINT_ENTRIES &entries, const LINT_NAMES &names, LINT_FINDINGS &out) {
  for (const LINT_ENTRY &e : entries)
    check_entry(e, names, out);
}
