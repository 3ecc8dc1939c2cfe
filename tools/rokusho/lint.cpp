/*
 * Loads a ghost through the engine, then reads its dictionaries and ICE lists again with the
 * tool's own checks and merges both sets of findings into one list. lint_ghost_findings runs the
 * stages in a fixed order: load, encoding and entry checks, placing, suppressing, renaming,
 * sorting. Until the renaming, findings are matched to files by the engine's spelling of the path;
 * after it, by the UTF-8 one. lint_main counts the result, prints it in the chosen format, unloads
 * the ghost and turns the counts into the exit status.
 */
#include "lint.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

#include "console.h"
#include "host.h"
#include "lint_encoding.h"
#include "lint_entries.h"
#include "lint_files.h"
#include "lint_report.h"
#include "lint_suppress.h"
#include "module/author.h"
#include "platform/platform.h"
#include "text/charset.h"
#include "text/scramble.h"
#include "text/trim.h"

namespace {

// The engine's findings carry their code: the message and hint come from the table.
LINT_FINDING from_engine(const DIAGNOSTIC &d) {
  // Column 0 marks the place as unknown, which lets place_finding search for it later.
  return LINT_FINDING{d.file, d.line, 0, d.code, d.variant, d.args};
}

// Binary mode keeps the CR and 0x1A bytes that check_encoding reports on. A file that cannot be
// opened yields no bytes and no error here.
std::string file_bytes(const std::string &path, bool scrambled) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return scrambled ? scramble_decode_file(s.str()) : s.str();
}

// Compares exactly the last four bytes, case included, so suffix must be four characters long:
// "ai.txtx" ends in "txtx" and fails for ".txt".
bool has_suffix(const std::string &name, const char *suffix) {
  return name.size() >= 4 && name.compare(name.size() - 4, 4, suffix) == 0;
}

struct GHOST_FILES {
  std::vector<std::string> dictionaries; // names, scrambled first, as the loader reads them
  std::vector<std::string> lists;        // the ICE lists the loader reads
};

// The dictionary names the platform's search gives but the loader skips are findings.
GHOST_FILES ghost_files(const std::string &dir, LINT_FINDINGS &out) {
  GHOST_FILES files;
  for (const char *suffix : {".dtx", ".txt"})
    for (const std::string &name : plat_find_files(dir, "ai", suffix)) {
      // The search may be looser than this comparison; a name such as "ai.TXT", if returned, is
      // reported instead of listed.
      if (has_suffix(name, suffix)) {
        files.dictionaries.push_back(name);
        continue;
      }
      out.push_back(LINT_FINDING{dir + name, 1, 0, "file-not-loaded", "", {}});
    }
  for (const char *list : {"ice0", "ice1"}) {
    for (const char *suffix : {".dtx", ".lst"}) {
      std::ifstream probe(dir + list + suffix);
      if (!probe) continue;
      files.lists.push_back(std::string(list) + suffix);
      // The first suffix that opens wins, so ice0.dtx hides an ice0.lst beside it.
      break;
    }
  }
  return files;
}

LINT_NAMES ghost_names(const LINT_GHOST &ghost, const LINT_ENTRIES &entries) {
  LINT_NAMES names;
  names.keys = author_loaded_keys();
  read_shells(ghost, names);
  collect_entry_names(entries, names);
  return names;
}

// The engine's findings in a file that is no text repeat that it is none.
void drop_findings_in(const std::vector<std::string> &files, LINT_FINDINGS &out) {
  out.erase(std::remove_if(out.begin(), out.end(),
                           [&](const LINT_FINDING &f) {
                             // These two codes are the ones check_encoding gives when it rejects a
                             // file, so the reason itself survives.
                             return f.code != "utf16-file" && f.code != "binary-file" &&
                                    std::find(files.begin(), files.end(), f.file) != files.end();
                           }),
            out.end());
}

// The tool's own checks over the ghost's files.
void check_ghost(const std::string &dir, const GHOST_FILES &files, const LINT_GHOST &ghost,
                 LINT_LINES &lines, LINT_FINDINGS &out) {
  LINT_ENTRIES entries;
  std::vector<std::string> no_text;
  for (const std::string &name : files.dictionaries) {
    const bool scrambled = has_suffix(name, ".dtx");
    // The engine writes its teach file in the system code page, which reads it back right.
    const ENCODING_CHECK kind{scrambled, engine_name_text(name) != "ai.teach.txt"};
    // False means UTF-16 or binary content, which is not parsed for entries. Other encoding
    // findings still return true, and the dictionary is read as usual.
    if (check_encoding(dir + name, file_bytes(dir + name, scrambled), kind, out))
      read_lint_entries(dir + name, scrambled, entries, lines, out);
    else
      no_text.push_back(dir + name);
  }
  for (const std::string &name : files.lists) {
    const bool scrambled = has_suffix(name, ".dtx");
    if (!check_encoding(dir + name, file_bytes(dir + name, scrambled), {scrambled, false}, out))
      no_text.push_back(dir + name);
  }
  drop_findings_in(no_text, out);
  // Runs after the loop over the dictionaries, so the names are collected from the entries of all
  // readable ones together.
  check_entries(entries, ghost_names(ghost, entries), out);
}

bool ends_with_master(const std::string &dir) {
  // The tail includes the closing separator, so a directory passed without one does not match.
  const char s = plat_path_separator();
  const std::string tail = std::string("ghost") + s + "master" + s;
  return dir.size() >= tail.size() && dir.compare(dir.size() - tail.size(), tail.size(), tail) == 0;
}

// The ghost around the dictionaries, in UTF-8.
LINT_GHOST lint_ghost(const TOOL_HOST &host, const GHOST_FILES &files) {
  LINT_GHOST g{host.ghost_dir, ends_with_master(host.ghost_dir), {}};
  for (const std::string &name : files.dictionaries)
    g.dictionaries.push_back(engine_name_text(name));
  return g;
}

std::u16string lowered(std::u16string text) {
  to_lower_ascii(text);
  return text;
}

size_t characters(std::u16string_view text) {
  size_t n = 0;
  for (char16_t c : text)
    n += c < 0xDC00 || c > 0xDFFF; // the second half of a pair is no character of its own
  return n;
}

// Where the text a finding is about stands: from its entry's first line on, over the lines
// that continue it. The line moves to where it is found.
void place_finding(const std::vector<std::u16string> &lines, LINT_FINDING &f) {
  std::u16string span;
  utf8_decode(span, lint_span(f));
  if (span.empty() || f.column || f.line < 1) return;
  const std::u16string lower_span = lowered(span);
  for (size_t i = static_cast<size_t>(f.line) - 1; i < lines.size() && i < size_t(f.line) + 50;
       ++i) {
    // A backslash at the start of a later line begins another entry, where a match would be the
    // wrong text. The entry's own first line is exempt.
    if (i >= static_cast<size_t>(f.line) && !lines[i].empty() && lines[i][0] == u'\\') return;
    size_t at = lines[i].find(span);
    // The exact spelling is tried first. The offset from the lowered copy is then used on the
    // original line, so lowering must keep every unit in its position.
    if (at == std::u16string::npos) at = lowered(lines[i]).find(lower_span);
    if (at == std::u16string::npos) continue;
    f.line = static_cast<int>(i + 1);
    // Columns are 1-based and count characters, not UTF-16 units: "%x" after a surrogate pair and
    // one letter is at offset 3, giving column 3 and end column 5, one past the text.
    f.column = static_cast<int>(characters(std::u16string_view(lines[i]).substr(0, at)) + 1);
    f.end_column = f.column + static_cast<int>(characters(span));
    return;
  }
}

void place_findings(const LINT_LINES &lines, LINT_FINDINGS &found) {
  for (LINT_FINDING &f : found) {
    // Looks up the path as the engine spells it, so this must run before the files are renamed to
    // UTF-8.
    auto file = lines.find(f.file);
    if (file != lines.end()) place_finding(file->second, f);
  }
}

// File by file in the order the engine reads them, then in the order the others were first
// named; by line within a file.
// The findings name their files in UTF-8 already, as those found beside the engine's do.
void sort_findings(const std::string &dir, const GHOST_FILES &files, LINT_FINDINGS &found) {
  std::vector<std::string> file_order;
  for (const auto *names : {&files.dictionaries, &files.lists})
    for (const std::string &name : *names)
      file_order.push_back(dir + engine_name_text(name));
  for (const LINT_FINDING &f : found)
    if (std::find(file_order.begin(), file_order.end(), f.file) == file_order.end())
      file_order.push_back(f.file);
  // Each finding's file is in file_order by now, so the search succeeds; the stable sort keeps
  // findings on the same line in the order they were found.
  auto rank = [&](const LINT_FINDING &f) {
    return std::find(file_order.begin(), file_order.end(), f.file) - file_order.begin();
  };
  std::stable_sort(found.begin(), found.end(), [&](const LINT_FINDING &a, const LINT_FINDING &b) {
    return rank(a) != rank(b) ? rank(a) < rank(b) : a.line < b.line;
  });
}

struct LINT_COUNTS {
  int errors = 0, warnings = 0, notes = 0, suppressed = 0;
};

std::string number(size_t n) { return std::to_string(n); }

void print_summary(const std::string &dir, const LINT_COUNTS &c, TOOL_LANG lang) {
  // Asked for while the ghost is still loaded, since lint_main unloads it after printing.
  const LOAD_SUMMARY e = author_load_summary();
  std::string names;
  int files = 0;
  for (const char *suffix : {".dtx", ".txt"})
    for (const std::string &name : plat_find_files(dir, "ai", suffix))
      if (has_suffix(name, suffix)) {
        // The same suffix test as in ghost_files keeps skipped files out of both the names and the
        // count.
        names += (names.empty() ? "" : ", ") + engine_name_text(name);
        ++files;
      }
  using S = LINT_SUMMARY;
  auto line = [&](S which, const std::vector<std::string> &args) {
    std::cout << lint_summary_line(which, args, lang) << "\n";
  };
  line(S::files, {number(files), names});
  line(S::entries, {number(e.words), number(e.random_talk), number(e.chains), number(e.news)});
  line(S::responses, {number(e.ev), number(e.re), number(e.hl), number(e.id), number(e.tc)});
  line(S::ice, {number(e.ice0), number(e.ice1)});
  if (c.notes) line(S::notes, {number(c.notes), c.notes == 1 ? "note" : "notes"});
  if (c.suppressed) line(S::suppressed, {number(c.suppressed)});
  line(S::counts, {number(c.errors), c.errors == 1 ? "error" : "errors", number(c.warnings),
                   c.warnings == 1 ? "warning" : "warnings"});
}

} // namespace

bool lint_ghost_findings(const std::string &ghost, TOOL_HOST &host, LINT_FINDINGS &found,
                         std::string &error) {
  if (!resolve_ghost_dir(ghost, host, error)) return false;
  // The callback holds a reference to found, so it is removed right after the load, before a
  // failure can return.
  author_watch_loads([&](const DIAGNOSTIC &d) { found.push_back(from_engine(d)); });
  bool loaded = host_load(host, error);
  author_watch_loads(nullptr);
  if (!loaded) return false;
  // The files are read by the names the engine read them by; they are shown in UTF-8.
  const std::string &dir = host.engine_dir;
  const GHOST_FILES files = ghost_files(dir, found);
  const LINT_GHOST around = lint_ghost(host, files);
  LINT_LINES lines;
  check_ghost(dir, files, around, lines, found);
  // Placing may move a finding to a continuation line, so it comes first and suppress_findings
  // sees the final line.
  place_findings(lines, found);
  check_ghost_files(around, found);
  suppress_findings(dir, lines, found);
  // Swaps the engine's directory prefix for the UTF-8 one and converts the rest of the name; paths
  // outside that directory stay as they are. sort_findings compares against these new names.
  for (LINT_FINDING &f : found)
    if (f.file.compare(0, dir.size(), dir) == 0)
      f.file = host.ghost_dir + engine_name_text(f.file.substr(dir.size()));
  sort_findings(host.ghost_dir, files, found);
  return true;
}

int lint_main(const std::string &ghost, const LINT_OPTIONS &options) {
  TOOL_HOST host;
  host.lang = options.lang;
  LINT_FINDINGS found;
  std::string error;
  if (!lint_ghost_findings(ghost, host, found, error)) {
    std::cerr << "rokusho: lint: " << error << "\n";
    return 2;
  }
  const std::string &dir = host.engine_dir;
  LINT_COUNTS counts;
  // Counted before the suppressed findings are erased, so the summary can still give their number.
  // A suppressed error counts as suppressed alone, not as an error.
  for (const LINT_FINDING &f : found) {
    const LINT_SEVERITY severity = lint_severity(f);
    (f.suppressed                         ? counts.suppressed
     : severity == LINT_SEVERITY::error   ? counts.errors
     : severity == LINT_SEVERITY::warning ? counts.warnings
                                          : counts.notes) += 1;
  }
  if (!options.show_suppressed)
    found.erase(std::remove_if(found.begin(), found.end(),
                               [](const LINT_FINDING &f) { return f.suppressed; }),
                found.end());
  switch (options.format) {
  case LINT_FORMAT::json:
    print_json(std::cout, found, options.lang);
    break;
  case LINT_FORMAT::github:
    print_github(std::cout, found, options.lang);
    break;
  case LINT_FORMAT::msvc:
    print_msvc(std::cout, found, options.lang);
    break;
  default:
    print_plain(std::cout, found, options.lang);
    print_summary(dir, counts, options.lang);
  }
  host_unload(host);
  // Suppressed findings and notes do not affect the status: two warnings and no errors give 0, or
  // 1 when strict.
  return counts.errors || (options.strict && counts.warnings) ? 1 : 0;
}
