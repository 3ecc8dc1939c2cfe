/*
 * Loads replacement lists of pattern and replacement pairs and runs them over text. Loading takes
 * each line from the file through field splitting into one list entry, and reports lines that give
 * no usable pair. Applying runs a list's entries in order over a segment, each on the result of
 * the one before, under a shared length limit. A sentence is first cut at its scope switches, so
 * that each part meets the list of its own character.
 */
#include "dictionary/ice.h"

#include <algorithm>

#include "dictionary/dictionary.h"
#include "dictionary/loader.h"
#include "platform/platform.h"
#include "text/charset.h"
#include "text/lines.h"
#include "text/log.h"
#include "text/tracked.h"
#include "text/trim.h"

namespace {

struct ICE_READER {
  const DICTIONARY &dict;
  const std::string &path;
  LINE_READER lines;
  int line_number = 0;
};

// Counts before reading, so diagnostics number lines from 1.
bool read_line(ICE_READER &r) {
  ++r.line_number;
  return read_piece(r.lines);
}

// The line still carries its line break here, so a blank line begins with one.
bool is_skipped_line(const std::u16string &line) {
  if (!line.empty() && line[0] == u'\n') return true;
  return line.size() > 1 && line[0] == u'/' && line[1] == u'/';
}

// Splits one line into an entry. False when the copy's block cannot be had.
bool add_entry(ICE_READER &r, const std::u16string &line, ARRAYICE &list) {
  auto *copy = static_cast<char16_t *>(tracked_alloc("ice", __LINE__, (line.size() + 1) * 2));
  if (!copy) return false;
  std::copy(line.begin(), line.end(), copy);
  FIELD_SPLITTER splitter{copy};
  char16_t *pattern = next_field(splitter);
  char16_t *replacement = pattern ? next_field(splitter) : nullptr;
  if (!replacement) {
    if (pattern && *pattern)
      report_diagnostic(
          r.dict, r.path, r.line_number,
          DIAGNOSTIC{"", 0, true, "list line skipped: it has no replacement", "ice-line", "", {}});
  } else if (!*pattern) {
    // An empty pattern would match at every position: such an entry is never kept.
    report_diagnostic(r.dict, r.path, r.line_number,
                      DIAGNOSTIC{"",
                                 0,
                                 true,
                                 "list line skipped: its pattern is empty",
                                 "ice-line",
                                 "empty-pattern",
                                 {}});
  } else {
    // The entry's strings copy both fields, so it outlives the block freed below.
    list.push_back(ICE{pattern, replacement});
  }
  tracked_free("ice", __LINE__, copy);
  return true;
}

void read_ice_file(ICE_READER &r, ARRAYICE &list) {
  charset_file_opened(r.lines.charset);
  while (read_line(r)) {
    // Tested on the raw bytes, before conversion to text: a declaration never becomes an entry.
    if (r.lines.buffer[0] == '#') {
      std::string declared;
      read_declaration(r.lines, declared);
      continue;
    }
    std::u16string line;
    piece_text(r.lines, line);
    if (is_skipped_line(line)) continue;
    // Without memory the reading ends, and the entries added so far stay.
    if (!add_entry(r, line, list)) return;
  }
}

// Replacements may grow a segment by this much: lists whose entries feed each other ("a,aa"
// ten times) would otherwise double the text at every entry.
const size_t GROWTH_LIMIT = size_t{1} << 16;

// Returns how many times the pattern was replaced.
int32_t replace_all(std::u16string &segment, const ICE &entry, size_t limit) {
  size_t at = segment.find(entry.pattern);
  if (at == std::u16string::npos) return 0;
  // Building a new text keeps this linear; the search resumes after each replacement.
  std::u16string out;
  size_t from = 0;
  int32_t count = 0;
  for (; at != std::u16string::npos; at = segment.find(entry.pattern, from)) {
    // Checks the length before each replacement, still counting the pattern in the rest. With
    // "abab", "a" to "xyz" and a limit of 8, the first check gives 7 and passes, the second 9 and
    // stops: "xyzbab", count 1.
    if (out.size() + (at - from) + entry.replacement.size() + (segment.size() - at) > limit)
      break; // the rest stays as it stands
    out.append(segment, from, at - from);
    out += entry.replacement;
    // Skips the pattern in the old text, so an entry never rereads its own output: "a" to "aa"
    // makes "aa" into "aaaa".
    from = at + entry.pattern.size();
    ++count;
  }
  out.append(segment, from, std::u16string::npos);
  segment = std::move(out);
  return count;
}

void apply_list(const ARRAYICE &list, std::u16string &segment, int scope, ICE_APPLIED *applied) {
  // Taken once, so all entries share the allowance: 100 characters may become at most 65636.
  const size_t limit = segment.size() + GROWTH_LIMIT;
  for (const ICE &entry : list) {
    // An empty pattern would not move the search in replace_all forward.
    if (entry.pattern.empty()) continue;
    const int32_t count = replace_all(segment, entry, limit);
    // The trace points into the list, so it holds only while the list is unchanged.
    if (count && applied) applied->replaced.push_back(ICE_REPLACED{scope, &entry, count});
  }
}

// 0 for "\h" and "\0", 1 for "\u" and "\1", -1 when no scope switch begins at i.
int scope_switch_at(const std::u16string &s, size_t i) {
  if (s[i] != u'\\' || i + 1 >= s.size()) return -1;
  char16_t c = s[i + 1];
  if (c == u'h' || c == u'0') return 0;
  if (c == u'u' || c == u'1') return 1;
  return -1;
}

} // namespace

// The ".dtx" file wins over the ".lst" file; with neither, the list ends up empty.
void load_ice_list(DICTIONARY &dict, const std::string &name, ARRAYICE &list) {
  list.clear();
  uint32_t start = plat_tick();
  std::string scrambled_path = dict.ghost_dir + name + ".dtx";
  std::string plain_path = dict.ghost_dir + name + ".lst";
  bool scrambled = true;
  TEXT_FILE *file = plat_text_open(scrambled_path);
  if (!file) {
    scrambled = false;
    file = plat_text_open(plain_path);
  }
  if (!file) {
    log_line_bytes(">cannot load ice: ", plain_path);
    log_elapsed(start);
    return;
  }
  const std::string &path = scrambled ? scrambled_path : plain_path;
  log_line_bytes(">load ice: ", path);
  auto *buffer = static_cast<char *>(tracked_alloc("ice", __LINE__, LINE_BUFFER_SIZE));
  if (!buffer) {
    plat_text_close(file);
    log_elapsed(start);
    return;
  }
  ICE_READER reader{dict, path, {file, scrambled, buffer, {}, {}, {}}};
  read_ice_file(reader, list);
  tracked_free("ice", __LINE__, buffer);
  plat_text_close(file);
  log_elapsed(start);
}

// Takes the whole text as one segment, scope switches included.
void apply_ice(const ARRAYICE &list, std::u16string &segment) {
  apply_list(list, segment, 0, nullptr);
}

void apply_scope_ice(const DICTIONARY &dict, std::u16string &sentence, ICE_APPLIED *applied) {
  std::u16string result, segment;
  int scope = 0;
  for (size_t i = 0; i < sentence.size(); ++i) {
    int next = scope_switch_at(sentence, i);
    if (next >= 0) {
      apply_list(dict.ice[scope], segment, scope, applied);
      result += segment;
      segment.clear();
      scope = next;
    }
    segment += sentence[i];
  }
  if (!segment.empty()) {
    apply_list(dict.ice[scope], segment, scope, applied);
    result += segment;
  }
  // If the replacements leave nothing, the sentence keeps its old text.
  if (!result.empty()) sentence = std::move(result);
}
