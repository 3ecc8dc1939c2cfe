/*
 * Finds out when a ghost's files have changed and what a reload changes in it. A WATCHER is
 * started once and then polled; it compares scans of the folder and reports a change once it has
 * settled. A GHOST_VIEW is filled by view_entries and view_lint, and view_changes compares an
 * older view with a newer one to write the report.
 */
#include "watch.h"

#include <algorithm>
#include <iostream>
#include <sstream>
#include <system_error>

#include "console.h"
#include "lint.h"
#include "lint_entries.h"
#include "lint_table.h"
#include "platform/file_names.h"
#include "platform/platform.h"
#include "text/charset.h"

namespace fs = std::filesystem;

namespace {

bool is_watched(const std::string &name) {
  return names_match(name, "ai", ".txt") || names_match(name, "ai", ".dtx") ||
         name == "descript.txt" || name == "ice0.lst" || name == "ice0.dtx" || name == "ice1.lst" ||
         name == "ice1.dtx";
}

WATCHED_FILES scan(const std::string &dir, const std::vector<std::string> &more) {
  WATCHED_FILES files;
  std::error_code ec;
  // Files named by the caller keep their path as given, while those of dir go by bare name. One
  // that is missing is simply not listed, so its appearing or going away shows as a change.
  for (const std::string &path : more) {
    const fs::path file = tool_path(path);
    if (fs::is_regular_file(file, ec))
      files.push_back(WATCHED_FILE{path, fs::last_write_time(file, ec), fs::file_size(file, ec)});
  }
  for (const fs::directory_entry &e : fs::directory_iterator(tool_path(dir), ec)) {
    const std::string name = path_text(e.path().filename());
    if (!is_watched(name) || !e.is_regular_file(ec)) continue;
    files.push_back(WATCHED_FILE{name, e.last_write_time(ec), e.file_size(ec)});
  }
  // same_files compares the lists place by place and needs this order.
  std::sort(files.begin(), files.end(),
            [](const WATCHED_FILE &a, const WATCHED_FILE &b) { return a.name < b.name; });
  return files;
}

bool same_files(const WATCHED_FILES &a, const WATCHED_FILES &b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const WATCHED_FILE &x, const WATCHED_FILE &y) {
                      return x.name == y.name && x.time == y.time && x.size == y.size;
                    });
}

std::vector<std::string> changed_names(const WATCHED_FILES &before, const WATCHED_FILES &after,
                                       TOOL_LANG lang) {
  std::vector<std::string> names;
  auto find = [](const WATCHED_FILES &files, const std::string &name) {
    return std::find_if(files.begin(), files.end(),
                        [&](const WATCHED_FILE &f) { return f.name == name; });
  };
  for (const WATCHED_FILE &f : after) {
    auto old = find(before, f.name);
    // A file is new when it has no old record, and changed when its time or size differs; contents
    // are not read.
    if (old == before.end() || old->time != f.time || old->size != f.size) names.push_back(f.name);
  }
  for (const WATCHED_FILE &f : before)
    if (find(after, f.name) == after.end())
      names.push_back(msg(lang, TOOL_MSG::file_removed, {f.name}));
  return names;
}

// Lint prints to the standard output; its report is read back from there.
struct COUT_CAPTURE {
  std::ostringstream text;
  // Must stay below text, since members are initialised in order and this line already uses its
  // buffer. The destructor puts the old buffer back even when lint throws.
  std::streambuf *saved = std::cout.rdbuf(text.rdbuf());
  ~COUT_CAPTURE() { std::cout.rdbuf(saved); }
};

// A finding without its line number, so that a finding that only moved is not new.
std::string finding_key(const std::string &finding) {
  // "ai.txt:12: message" becomes "ai.txt: message". A finding without two colons is its own key.
  // view_lint takes the folder off first, so the colon of a drive letter in it is not counted.
  const size_t colon = finding.find(':');
  const size_t end = finding.find(':', colon + 1);
  if (colon == std::string::npos || end == std::string::npos) return finding;
  return finding.substr(0, colon) + finding.substr(end);
}

bool loads_by_name(const std::string &name, const char *suffix) {
  // The 4 is the length of both suffixes used, ".dtx" and ".txt". Case counts: "ai.TXT" does not
  // pass.
  return name.size() >= 4 && name.compare(name.size() - 4, 4, suffix) == 0;
}

std::string entry_text(const LINT_ENTRY &e) {
  std::string text;
  for (const std::u16string &field : e.fields) {
    std::string f;
    utf8_encode(f, field);
    text += (text.empty() ? "" : ",") + f;
  }
  return text;
}

using ENTRIES = std::vector<std::pair<std::string, int>>;

// Each entry of after that before lacks (counted, so that a repeated entry counts twice).
ENTRIES missing_from(const ENTRIES &before, const ENTRIES &after) {
  // Each match is struck from the copy, so with one "a" before and two after, the second "a" is
  // extra. Only texts are compared: an entry that moved to another line is not reported, and an
  // extra one keeps its line in after.
  ENTRIES rest = before, extra;
  for (const auto &e : after) {
    auto at =
        std::find_if(rest.begin(), rest.end(), [&](const auto &r) { return r.first == e.first; });
    if (at == rest.end())
      extra.push_back(e);
    else
      rest.erase(at);
  }
  return extra;
}

std::string shown_entry(const std::string &text) {
  constexpr size_t MOST = 96;
  if (text.size() <= MOST) return text;
  // Moves back to the start of a character: when a three-byte one begins at byte 95, byte 96 is
  // inside it and the cut falls at 95.
  size_t cut = MOST;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
    --cut; // not inside a UTF-8 character
  return text.substr(0, cut) + "...";
}

void entry_lines(std::ostringstream &out, char mark, const ENTRIES &entries, TOOL_LANG lang) {
  constexpr size_t SHOWN = 10;
  for (size_t i = 0; i < entries.size() && i < SHOWN; ++i)
    out << "  " << mark << " " << entries[i].second << ": " << shown_entry(entries[i].first)
        << "\n";
  // Of 13 entries, 10 are shown and this line counts the other 3.
  if (entries.size() > SHOWN)
    out << "  " << mark << " "
        << msg(lang, TOOL_MSG::entries_more, {std::to_string(entries.size() - SHOWN)}) << "\n";
}

} // namespace

// The files and language of w must be set beforehand. What is there now counts as already seen and
// is not reported.
void watcher_start(WATCHER &w, const std::string &dir) {
  w.dir = dir;
  w.seen = w.moving = scan(dir, w.files);
}

std::vector<std::string> watcher_poll(WATCHER &w) {
  const WATCHED_FILES now = scan(w.dir, w.files);
  // A change is reported only when two polls in a row find the same files, so that a file still
  // being written is not loaded half done. The first poll after a save stores the new scan in
  // moving and returns nothing; the next finds it unchanged, returns the names and moves seen
  // forward. A change undone before then is never reported.
  const bool still = same_files(now, w.moving);
  w.moving = now;
  if (!still || same_files(now, w.seen)) return {};
  std::vector<std::string> names = changed_names(w.seen, now, w.lang);
  w.seen = now;
  return names;
}

void view_entries(GHOST_VIEW &view, const std::string &dir) {
  view.entries.clear();
  for (const char *suffix : {".dtx", ".txt"})
    for (const std::string &name : plat_find_files(dir, "ai", suffix)) {
      if (!loads_by_name(name, suffix)) continue;
      LINT_ENTRIES entries;
      LINT_LINES lines;      // only the entries are wanted here
      LINT_FINDINGS ignored; // lint itself reports them
      // The name is added directly, so dir must end with a separator. The second argument tells a
      // .dtx file from a .txt one.
      read_lint_entries(dir + name, std::string(suffix) == ".dtx", entries, lines, ignored);
      // Made even when the file has no entries.
      ENTRIES &texts = view.entries[engine_name_text(name)];
      for (const LINT_ENTRY &e : entries)
        texts.emplace_back(entry_text(e), e.line);
    }
}

bool view_lint(GHOST_VIEW &view, const std::string &ghost_dir, TOOL_LANG lang) {
  view.findings.clear();
  view.counts.clear();
  int status = 0;
  std::string report;
  {
    // The block ends the capture before anything else runs, and the report has to be copied out
    // inside it, as the buffer goes with the capture.
    COUT_CAPTURE capture;
    LINT_OPTIONS options;
    options.lang = lang;
    status = lint_main(ghost_dir, options);
    report = capture.text.str();
  }
  // Status 2 means that lint could not do its work; findings then hold whatever it printed.
  view.linted = status != 2;
  std::istringstream in(report);
  // The summary begins with its line of files.
  const std::string files_line = lint_summary_line(LINT_SUMMARY::files, {}, lang);
  // Only the words up to the colon and the character after it are compared, because the numbers
  // behind them differ. The text comes from lint's own summary in the same language, so the two
  // agree in each.
  const std::string summary_start = files_line.substr(0, files_line.find(':') + 2);
  bool summary = false;
  for (std::string line; std::getline(in, line);) {
    if (line.compare(0, ghost_dir.size(), ghost_dir) == 0) line.erase(0, ghost_dir.size());
    // Once the summary has begun, all later lines belong to it. Before that, a line indented by
    // two spaces continues the finding above and is joined to it, so that both are compared and
    // printed as one.
    summary = summary || line.rfind(summary_start, 0) == 0;
    if (summary)
      view.counts.push_back(line);
    else if (line.rfind("  ", 0) == 0 && !view.findings.empty())
      view.findings.back() += "\n" + line;
    else
      view.findings.push_back(line);
  }
  return view.linted;
}

std::string view_changes(const GHOST_VIEW &before, const GHOST_VIEW &after, bool only_new,
                         TOOL_LANG lang) {
  std::ostringstream out;
  std::vector<std::string> known;
  for (const std::string &f : before.findings)
    known.push_back(finding_key(f));
  for (const std::string &f : after.findings) {
    auto at = std::find(known.begin(), known.end(), finding_key(f));
    if (only_new && at != known.end()) {
      // Each old finding excuses one new one: if a message stood once before and stands twice now,
      // the second is printed.
      known.erase(at);
      continue;
    }
    out << f << "\n";
  }
  for (const std::string &line : after.counts)
    out << line << "\n";
  std::vector<std::string> files;
  // Names come from both views, so a file that was deleted still has its entries listed as
  // removed.
  for (const auto *view : {&before, &after})
    for (const auto &[name, entries] : view->entries)
      if (std::find(files.begin(), files.end(), name) == files.end()) files.push_back(name);
  std::sort(files.begin(), files.end(), names_less);
  // Static because entries_of returns a reference, which must outlive the call.
  static const ENTRIES none;
  for (const std::string &name : files) {
    auto entries_of = [&](const GHOST_VIEW &v) -> const ENTRIES & {
      auto at = v.entries.find(name);
      return at == v.entries.end() ? none : at->second;
    };
    // The same comparison both ways round. An edited entry has a new text and so shows as one
    // added and one removed.
    const ENTRIES added = missing_from(entries_of(before), entries_of(after));
    const ENTRIES removed = missing_from(entries_of(after), entries_of(before));
    if (added.empty() && removed.empty()) continue;
    // The wording follows the number added alone: 1 added and 3 removed takes the singular form.
    out << msg(lang,
               added.size() == 1 ? TOOL_MSG::entries_changed_one : TOOL_MSG::entries_changed_many,
               {name, std::to_string(added.size()), std::to_string(removed.size())});
    entry_lines(out, '+', added, lang);
    entry_lines(out, '-', removed, lang);
  }
  return out.str();
}
