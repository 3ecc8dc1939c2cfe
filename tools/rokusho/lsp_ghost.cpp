/*
 * Keeps the ghost's files in memory and checks them in a scratch copy. ghost_find sets the
 * folders, ghost_file and ghost_file_changed keep the file list current, and ghost_refresh does
 * the work: it copies the ghost when needed, writes the changed texts into the copy, runs lint
 * there and rebuilds findings, keys, events and entries. Three flags carry the state between
 * calls: changed on a file means the copy lacks its text, rescan asks for a new copy, and stale
 * marks results older than the texts. ghost_find must succeed before ghost_refresh can.
 */
#include "lsp_ghost.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "console.h"
#include "host.h"
#include "lint.h"
#include "module/author.h"
#include "platform/platform.h"
#include "text/scramble.h"

namespace fs = std::filesystem;

namespace {

std::string lowered_name(std::string name) {
  for (char &c : name)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

// Only the name is lowered, so prefix and suffix must be given in lower case. The length test
// keeps the two from overlapping: "ai.txt" just fits "ai" and ".txt".
bool name_is(const std::string &name, const char *prefix, const char *suffix) {
  const std::string n = lowered_name(name);
  const std::string p = prefix, s = suffix;
  return n.size() >= p.size() + s.size() && n.compare(0, p.size(), p) == 0 &&
         n.compare(n.size() - s.size(), s.size(), s) == 0;
}

// The files of the ghost's folder the server follows: the dictionaries, the ICE lists and
// descript.txt.
bool followed(const std::string &name) {
  return name_is(name, "ai", ".txt") || name_is(name, "ai", ".dtx") ||
         name_is(name, "ice", ".lst") || name_is(name, "ice", ".dtx") ||
         lowered_name(name) == "descript.txt";
}

bool is_dictionary(const LSP_FILE &f) {
  // Without a slash rfind gives npos, and npos + 1 is 0, so the whole relative path is taken as
  // the name.
  const std::string name = f.relative.substr(f.relative.rfind('/') + 1);
  return name_is(name, "ai", ".txt") || name_is(name, "ai", ".dtx");
}

// A file that cannot be opened reads as empty, with no error to the caller.
std::string disk_bytes(const std::string &path) {
  std::ifstream in(tool_path(path), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Empty means outside the ghost, and so does the top folder itself. top ends with a separator, so
// a sibling such as "/w/cat2/" does not pass for a part of "/w/cat/".
std::string relative_of(const LSP_GHOST &g, const std::string &path) {
  if (g.top.empty() || path.size() <= g.top.size() ||
      !same_path(path.substr(0, g.top.size()), g.top))
    return "";
  std::string rel = path.substr(g.top.size());
  for (char &c : rel)
    if (c == '\\') c = '/';
  return rel;
}

// Replaces the text and its form, so for a file open in the editor it would discard the unsaved
// text. Callers check open or clear it first.
void read_from_disk(LSP_FILE &f) {
  std::string bytes = disk_bytes(f.path);
  if (f.scrambled) bytes = scramble_decode_file(bytes);
  f.text = decode_file_text(bytes, f.form);
  f.changed = true;
}

bool write_scratch(const LSP_GHOST &g, const LSP_FILE &f) {
  const fs::path copy = tool_path(g.scratch->path + f.relative);
  std::error_code ec;
  // A file that findings name without its being there (descript.txt missing) stays missing.
  if (!f.open && !fs::exists(tool_path(f.path), ec)) {
    fs::remove(copy, ec);
    return true;
  }
  // The editor's text goes back to bytes in the file's own form, so lint reads the charset and
  // line ends the file has on disk. A scrambled file is copied byte for byte, even when open.
  const std::string bytes =
      f.open && !f.scrambled ? encode_file_text(f.text, f.form) : disk_bytes(f.path);
  std::ofstream out(copy, std::ios::binary | std::ios::trunc);
  out << bytes;
  return bool(out);
}

// Every followed file of the ghost's folder, as it is on disk unless the editor holds it.
void scan_files(LSP_GHOST &g) {
  std::error_code ec;
  for (const fs::directory_entry &entry : fs::directory_iterator(tool_path(g.master), ec)) {
    const std::string name = path_text(entry.path().filename());
    if (followed(name) && entry.is_regular_file(ec)) ghost_file(g, g.master + name);
  }
  // Files that are neither open nor on disk are dropped. This shifts the indexes that LSP_ENTRY
  // holds, which stay wrong until read_entries runs.
  g.files.erase(std::remove_if(g.files.begin(), g.files.end(),
                               [](const LSP_FILE &f) {
                                 std::error_code e;
                                 return !f.open && !fs::exists(tool_path(f.path), e);
                               }),
                g.files.end());
  for (LSP_FILE &f : g.files) {
    if (!f.open) read_from_disk(f);
    // The scratch copy is new and was made from disk, so the texts of open files must be written
    // into it again.
    f.changed = true;
  }
}

int entry_end(const std::vector<std::u16string> &lines, int line) {
  int last = line;
  while (last + 1 < static_cast<int>(lines.size()) && !lines[last + 1].empty() &&
         (lines[last + 1][0] == u' ' || lines[last + 1][0] == u'\t'))
    ++last;
  return last;
}

void read_entries(LSP_GHOST &g) {
  g.entries.clear();
  LINT_ENTRIES found;
  for (size_t i = 0; i < g.files.size(); ++i) {
    LSP_FILE &f = g.files[i];
    // Set for every file, before dictionaries are singled out, because fixes look up text in the
    // other files too.
    f.lines = text_lines(f.text);
    if (!is_dictionary(f)) continue;
    std::string engine_form;
    if (!engine_path(g.scratch->path + f.relative, engine_form)) continue;
    LINT_ENTRIES here;
    LINT_FINDINGS dropped;
    LINT_LINES lines;
    // Reads the scratch copy, so write_scratch must have run first. The findings made here are
    // dropped, as ghost_refresh has its own from lint_ghost_findings.
    read_lint_entries(engine_form, f.scrambled, here, lines, dropped);
    for (LINT_ENTRY &e : here) {
      const int line = std::max(0, e.line - 1);
      g.entries.push_back(LSP_ENTRY{i, line, entry_end(f.lines, line), e.fields});
      found.push_back(std::move(e));
    }
  }
  LINT_NAMES names;
  collect_entry_names(found, names);
  g.events = names.events;
}

} // namespace

bool same_path(const std::string &a, const std::string &b) {
#ifdef _WIN32
  return lowered_name(a) == lowered_name(b);
#else
  return a == b;
#endif
}

bool ghost_find(LSP_GHOST &g, const std::string &folder) {
  TOOL_HOST host;
  host.lang = g.lang;
  std::string error;
  if (!resolve_ghost_dir(folder, host, error)) return false;
  g.master = host.ghost_dir;
  const char s = plat_path_separator();
  const std::string tail = std::string("ghost") + s + "master" + s;
  // The path must be longer than the tail, or top would become empty, which elsewhere means that
  // no ghost was found. "/w/cat/ghost/master/" gives "/w/cat/".
  const bool in_ghost = g.master.size() > tail.size() &&
                        g.master.compare(g.master.size() - tail.size(), tail.size(), tail) == 0;
  g.top = in_ghost ? g.master.substr(0, g.master.size() - tail.size()) : g.master;
  g.rescan = true;
  return true;
}

// The pointer goes into g.files, so it holds only until a file is added or removed.
LSP_FILE *ghost_file(LSP_GHOST &g, const std::string &path) {
  for (LSP_FILE &f : g.files)
    if (same_path(f.path, path)) return &f;
  const std::string rel = relative_of(g, path);
  if (rel.empty()) return nullptr;
  LSP_FILE f;
  f.path = path;
  f.relative = rel;
  f.scrambled = name_is(rel.substr(rel.rfind('/') + 1), "", ".dtx");
  read_from_disk(f);
  g.files.push_back(std::move(f));
  return &g.files.back();
}

void ghost_file_changed(LSP_GHOST &g, const std::string &path, bool removed) {
  const std::string rel = relative_of(g, path);
  if (rel.empty()) return;
  const std::string name = rel.substr(rel.rfind('/') + 1);
  // The name alone is not enough: an "ai.txt" in another folder of the ghost is not one of the
  // followed files, so it leads to a new copy.
  if (!followed(name) || !same_path(g.master + name, path)) {
    g.rescan = true;
    return;
  }
  g.stale = true;
  if (removed) {
    g.files.erase(
        std::remove_if(g.files.begin(), g.files.end(),
                       [&](const LSP_FILE &f) { return !f.open && same_path(f.path, path); }),
        g.files.end());
    std::error_code ec;
    if (g.scratch) fs::remove(tool_path(g.scratch->path + rel), ec);
    return;
  }
  LSP_FILE *f = ghost_file(g, path);
  if (f && !f->open) read_from_disk(*f);
}

void ghost_file_closed(LSP_GHOST &g, LSP_FILE &f) {
  f.open = false;
  read_from_disk(f);
  g.stale = true;
}

bool ghost_refresh(LSP_GHOST &g, std::string &error) {
  if (g.top.empty()) {
    error = msg(g.lang, TOOL_MSG::lsp_no_ghost_folder);
    return false;
  }
  if (g.rescan || !g.scratch) {
    // The new copy is held apart until it is made, so a failure leaves the old one in place and
    // rescan still set.
    auto scratch = std::make_unique<SCRATCH_DIR>();
    if (!scratch->make(g.top, {}, g.lang, error)) return false;
    g.scratch = std::move(scratch);
    scan_files(g);
    g.rescan = false;
  }
  for (LSP_FILE &f : g.files) {
    if (!f.changed) continue;
    if (!write_scratch(g, f))
      std::cerr << "rokusho lsp: " << msg(g.lang, TOOL_MSG::lsp_copy_unwritable, {f.path}) << "\n";
    // Cleared even when the write failed, so it is tried again only after the text changes or the
    // ghost is copied again.
    f.changed = false;
  }
  TOOL_HOST host;
  host.lang = g.lang;
  LINT_FINDINGS found;
  const bool checked = lint_ghost_findings(g.scratch->path, host, found, error);
  g.keys.clear();
  if (checked) {
    // The keys belong to the loaded ghost, so they are taken before host_unload. After a failed
    // check the list stays empty.
    for (const std::u16string &key : author_loaded_keys())
      g.keys.push_back(key);
    std::sort(g.keys.begin(), g.keys.end());
    host_unload(host);
  }
  const std::string &copy = g.scratch->path;
  // Lint names files in the copy; the same rest of the path behind top names the real one.
  // Findings outside the copy keep their name.
  for (LINT_FINDING &f : found)
    if (f.file.compare(0, copy.size(), copy) == 0) f.file = g.top + f.file.substr(copy.size());
  g.findings = std::move(found);
  read_entries(g);
  // Also cleared after a failed check, whose findings are kept.
  g.stale = false;
  return checked;
}

std::string file_uri(const LSP_FILE &f) { return f.uri.empty() ? path_to_uri(f.path) : f.uri; }
