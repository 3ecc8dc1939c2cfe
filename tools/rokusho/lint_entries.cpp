#include "lint_entries.h"

#include <algorithm>

#include "dictionary/loader.h"
#include "dictionary/records.h"
#include "lint_check.h"
#include "lint_conditions.h"
#include "lint_ime.h"
#include "lint_names.h"
#include "lint_sentences.h"
#include "platform/platform.h"
#include "text/lines.h"

namespace {

// The fields of an entry, split as the loader splits them.
std::vector<std::u16string> split_fields(const std::u16string &entry) {
  // The splitter takes a mutable pointer, so it works on a copy, and each field becomes a string
  // of its own because the copy dies on return.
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

  // Does nothing when no text is gathered, so it can be called at every possible boundary.
  void finish() {
    if (!entry.empty()) out.push_back(LINT_ENTRY{path, entry_line, split_fields(entry)});
    entry.clear();
  }
};

// A response or news entry keeps its third field alone: text after a further comma is lost.
void check_extra_fields(const LINT_ENTRY &e, LINT_FINDINGS &out) {
  for (size_t i = 3; i < e.fields.size(); ++i) {
    if (e.fields[i].empty()) continue;
    add_finding(out, e, "text-cut-by-comma", {shortened(e.fields[i], 40)});
    return;
  }
}

bool is_site_list_condition(const std::u16string &condition) {
  const std::u16string c = lowered(condition);
  return c.find(u"recommendsites") != std::u16string::npos ||
         c.find(u"portalsites") != std::u16string::npos;
}

// A site's address is found by "http:": an https address stays in the site's name.
void check_site(const LINT_ENTRY &e, LINT_FINDINGS &out) {
  if (!is_site_list_condition(e.fields[1]) || e.fields[2].find(u"https:") == std::u16string::npos)
    return;
  add_finding(out, e, "site-https", {});
}

// Random talk is what the loader puts with it (a key beginning with "\e" or holding "%e") and
// its draw finds (the key %e): "\eat" is put there and never said, "\E" is never put there.
void check_random_talk_key(const LINT_ENTRY &e, LINT_FINDINGS &out) {
  const std::u16string &key = e.fields[0];
  ARRAYSTR keys;
  parse_key_list(key, keys);
  const bool drawn = std::find(keys.begin(), keys.end(), u"%e") != keys.end();
  const bool put = is_random_talk_key(key);
  if (put && !drawn)
    add_finding(out, e, "random-talk-key", {utf8(key)});
  else if (drawn && !put)
    add_finding(out, e, "random-talk-key", {utf8(key)}, "not-random");
}

// "\ch,\ms,apple,\mc": a third field after the tag is the cue, which a key written there
// becomes; the second text was meant to follow it.
void check_chain_cue(const LINT_ENTRY &e, LINT_FINDINGS &out) {
  if (e.fields.size() != 4 || e.fields[3].empty()) return;
  const char16_t c = e.fields[3][0];
  if (c == u'\\' || c == u'%') add_finding(out, e, "chain-cue", {utf8(e.fields[3])});
}

// A key such as "\event" or "\ftp": its first three letters are a tag, which decides the kind.
void check_reserved_prefix(const LINT_ENTRY &e, LINT_FINDINGS &out) {
  const std::u16string &key = e.fields[0];
  if (key.size() < 4 || key[0] != u'\\' || !(is_ascii_alnum(key[3]) || key[3] == u'_')) return;
  const std::u16string tag = key.substr(0, 3);
  const char *variant =
      tag == u"\\ft"   ? "ignored"
      : tag == u"\\ch" ? "chain"
      : tag == u"\\nw" ? "news"
      : tag == u"\\re" || tag == u"\\hl" || tag == u"\\ev" || tag == u"\\id" || tag == u"\\tc"
          ? ""
          : nullptr;
  if (variant) add_finding(out, e, "reserved-prefix", {utf8(key), utf8(tag)}, variant);
}

// The texts of an entry, by its kind; the condition of a response entry apart.
void check_entry(const LINT_ENTRY &e, const LINT_NAMES &names, LINT_FINDINGS &out) {
  if (e.fields.empty()) return;
  const std::u16string tag = e.fields[0].substr(0, 3);
  const size_t n = e.fields.size();
  check_reserved_prefix(e, out);
  if (tag == u"\\ft") return;
  check_ime_in_key(e, out);
  if (tag == u"\\re" || tag == u"\\hl" || tag == u"\\ev" || tag == u"\\id" || tag == u"\\tc") {
    if (n < 3) return;
    check_condition(e, e.fields[1], tag == u"\\ev", names, out);
    check_sentence(e, e.fields[2], names, out);
    check_extra_fields(e, out);
    if (tag == u"\\id") check_site(e, out);
  } else if (tag == u"\\ch") {
    check_chain_cue(e, out);
    for (size_t i : {2, 4})
      if (i < n) check_sentence(e, e.fields[i], names, out);
  } else if (tag == u"\\nw") {
    if (n < 3) return;
    check_sentence(e, e.fields[2], names, out);
    check_extra_fields(e, out);
  } else {
    check_random_talk_key(e, out);
    for (size_t i = 1; i < n; ++i)
      check_sentence(e, e.fields[i], names, out);
  }
}

// The jump targets and taught classes of the commands in a field.
void collect_command_names(const std::u16string &field, LINT_NAMES &names) {
  for (size_t p = field.find(u"\\rk_"); p != std::u16string::npos;
       p = field.find(u"\\rk_", p + 1)) {
    const size_t open = p + 7, close = field.find(u']', open);
    if (close == std::u16string::npos || field[p + 6] != u'[') continue;
    const std::u16string argument = field.substr(open, close - open);
    if (field.compare(p, 6, u"\\rk_jp") == 0) names.events.push_back(utf8(argument));
    if (field.compare(p, 6, u"\\rk_tc") == 0) names.keys.insert(lowered(u"%" + argument));
  }
}

// The names the field's "\set[" assign, lowered as the engine stores them.
void collect_assigned_names(const std::u16string &field, LINT_NAMES &names) {
  for (size_t p = field.find(u"\\set["); p != std::u16string::npos;
       p = field.find(u"\\set[", p + 1)) {
    const size_t open = p + 5, equals = field.find_first_of(u"=]", open);
    if (equals != std::u16string::npos && field[equals] == u'=')
      names.assigned.insert(lowered(field.substr(open, equals - open)));
  }
}

// A piece of a physical line as an editor shows it: without its line end.
void remember_piece(const std::u16string &piece, std::u16string &line) {
  size_t end = piece.size();
  while (end > 0 && (piece[end - 1] == u'\n' || piece[end - 1] == u'\r'))
    --end;
  line.append(piece, 0, end);
}

} // namespace

void read_lint_entries(const std::string &path, bool scrambled, LINT_ENTRIES &out, LINT_LINES &text,
                       LINT_FINDINGS &findings) {
  TEXT_FILE *file = plat_text_open(path);
  if (!file) return;
  std::string buffer(LINE_BUFFER_SIZE, '\0');
  LINE_READER lines{file, scrambled, buffer.data(), {}, {}, {}};
  charset_file_opened(lines.charset);
  ENTRY_READER r{path, out, {}, 0};
  bool block_comment = false, at_line_start = true;
  int number = 0;
  std::u16string line;
  std::vector<std::u16string> &shown = text[path];
  while (read_piece(lines)) {
    if (at_line_start) ++number;
    shown.resize(static_cast<size_t>(number));
    const size_t n = std::char_traits<char>::length(lines.buffer);
    at_line_start = scrambled || (n > 0 && lines.buffer[n - 1] == '\n');
    std::string declared;
    if (lines.buffer[0] == '#') {
      read_declaration(lines, declared);
      continue;
    }
    piece_text(lines, line);
    remember_piece(line, shown.back());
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
      check_ime_line(path, number, line, findings);
      r.finish();
    }
  }
  r.finish();
  plat_text_close(file);
}

void collect_entry_names(const LINT_ENTRIES &entries, LINT_NAMES &names) {
  names.events = known_events();
  for (const LINT_ENTRY &e : entries)
    for (const std::u16string &field : e.fields) {
      collect_command_names(field, names);
      collect_assigned_names(field, names);
    }
}

void check_entries(const LINT_ENTRIES &entries, const LINT_NAMES &names, LINT_FINDINGS &out) {
  for (const LINT_ENTRY &e : entries)
    check_entry(e, names, out);
}
