/*
 * Lists the contents of a ghost's top folder and gives each listed path two reasons for staying
 * behind, one for the archive and one for the update files; an empty reason means the file goes
 * in. read_ghost_root checks the folder, reads developer_options.txt and finds where the archive
 * being written lies, then puts these into a WALK. walk recurses through the folders and asks
 * judge about each entry, with ship_pattern_matches behind the pattern rules. Paths are UTF-8 with
 * "/" between folders throughout, and comparisons depend on that form.
 */
#include "shipping.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "console.h"
#include "platform/platform.h"
#include "text/charset.h"

namespace fs = std::filesystem;

namespace {

// ASCII letters only: the bytes of a multibyte UTF-8 character pass through unchanged, so accented
// letters keep their case.
char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool same_text(const std::string &a, const std::string &b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return lower(x) == lower(y); });
}

bool ends_with(const std::string &text, const std::string &end) {
  return text.size() >= end.size() && same_text(text.substr(text.size() - end.size()), end);
}

// "*" matches any run of characters, letters without case.
bool wildcard_matches(const char *pattern, const char *text) {
  // The whole text must be used up. A "*" first stands for nothing, then takes one byte more at
  // each try: for "a*c" and "abc" it fails on "b", takes it, and "c" then matches.
  if (*pattern == '\0') return *text == '\0';
  if (*pattern == '*')
    return wildcard_matches(pattern + 1, text) || (*text && wildcard_matches(pattern, text + 1));
  return *text && lower(*pattern) == lower(*text) && wildcard_matches(pattern + 1, text + 1);
}

// Empty and "." parts are dropped, so "./shell//master/" gives "shell", "master"; ".." stays as a
// part. The "/" added at the end is what pushes the last part out.
std::vector<std::string> split_path(const std::string &path) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : path + "/") {
    if (c != '/') {
      part += c;
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
      part.clear();
    } else {
      part.clear();
    }
  }
  return parts;
}

// The leaving-out rules every ghost gets, by a file's or folder's own name.
struct DEFAULT_RULE {
  TOOL_MSG reason;
  bool (*matches)(const std::string &name);
};

// Holds the same names as ghost_state_files in tooldir.cpp; a state file added to one list belongs
// in the other too.
bool is_engine_state(const std::string &name) {
  for (const char *state : {"rkvar.txt", "rkconf.txt", "ai.teach.txt"})
    // The engine replaces its files through a ".tmp" beside them.
    if (same_text(name, state) || same_text(name, std::string(state) + ".tmp")) return true;
  return false;
}
bool is_engine_log(const std::string &name) {
  return same_text(name, "SHIORI.log") || same_text(name, "SHIORI_U.log");
}
// The name must not be empty, since back() is read without a test; names from a folder listing
// never are. The size test keeps a file called just "#" from counting as both ends of "#name#".
bool is_editor_copy(const std::string &name) {
  return ends_with(name, ".bak") || name.back() == '~' ||
         (name.size() > 1 && name.front() == '#' && name.back() == '#') ||
         wildcard_matches("* - コピー*", name.c_str()) ||
         wildcard_matches("* - Copy*", name.c_str());
}
bool is_system_litter(const std::string &name) {
  return same_text(name, "Thumbs.db") || same_text(name, "desktop.ini") ||
         same_text(name, ".DS_Store");
}
bool is_version_control(const std::string &name) {
  for (const char *entry : {".git", ".svn", ".hg", ".bzr", "CVS", ".gitignore", ".gitattributes",
                            ".gitmodules", ".hgignore"})
    if (same_text(name, entry)) return true;
  return false;
}

const DEFAULT_RULE DEFAULT_RULES[] = {
    {TOOL_MSG::why_state, is_engine_state},
    {TOOL_MSG::why_log, is_engine_log},
    {TOOL_MSG::why_editor_copy, is_editor_copy},
    {TOOL_MSG::why_system, is_system_litter},
    {TOOL_MSG::why_version_control, is_version_control},
};

// The first rule that matches gives the reason, so the order of the table decides which one is
// shown.
std::string default_reason(const std::string &name, TOOL_LANG lang) {
  for (const DEFAULT_RULE &rule : DEFAULT_RULES)
    if (rule.matches(name)) return msg(lang, rule.reason);
  return "";
}

const char DEVELOPER_OPTIONS[] = "developer_options.txt";

struct DEVELOPER_OPTION {
  std::string pattern;
  bool no_nar = false, no_update = false;
};

std::string read_all(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Lines "PATH,OPTION[,OPTION]" in Shift_JIS, or UTF-8 after "charset,UTF-8".
std::vector<DEVELOPER_OPTION> read_developer_options(const fs::path &file, TOOL_LANG lang,
                                                     std::vector<std::string> &warnings) {
  std::vector<DEVELOPER_OPTION> options;
  std::istringstream in(read_all(file));
  bool utf8 = false;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    // Counted before blank and comment lines are skipped, so that a warning names the line an
    // editor shows.
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string text = line;
    // Decoded before the pattern is used: the second byte of a Shift_JIS character can be 0x5C,
    // which ship_pattern_matches would take for a "\" between folders.
    if (!utf8) {
      std::u16string wide;
      plat_mb_to_wide(PLAT_CP_JAPANESE, line, wide);
      text.clear();
      utf8_encode(text, wide);
    }
    const size_t first = text.find_first_not_of(" \t"), last = text.find_last_not_of(" \t");
    text = first == std::string::npos ? "" : text.substr(first, last - first + 1);
    if (text.empty() || text.rfind("//", 0) == 0) continue;
    // The text is not empty here, so there is at least one field and fields[0] can be read; a lone
    // "," gives one empty field, a pattern that matches nothing.
    std::vector<std::string> fields;
    std::istringstream parts(text);
    for (std::string f; std::getline(parts, f, ',');)
      fields.push_back(f);
    if (same_text(fields[0], "charset")) {
      // Takes effect from the next line on; a charset line with any other name goes back to
      // Shift_JIS.
      utf8 = fields.size() > 1 && same_text(fields[1], "UTF-8");
      continue;
    }
    DEVELOPER_OPTION o;
    o.pattern = fields[0];
    for (size_t i = 1; i < fields.size(); ++i) {
      if (same_text(fields[i], "nonar"))
        o.no_nar = true;
      else if (same_text(fields[i], "noupdate"))
        o.no_update = true;
      else
        warnings.push_back(msg(lang, TOOL_MSG::developer_option_unknown,
                               {DEVELOPER_OPTIONS, std::to_string(number), fields[i]}));
    }
    options.push_back(o);
  }
  return options;
}

bool any_matches(const std::vector<std::string> &patterns, const std::string &path) {
  return std::any_of(patterns.begin(), patterns.end(),
                     [&](const std::string &p) { return ship_pattern_matches(p, path); });
}

// Holds references to the caller's rules and result, so it must not outlive the read_ghost_root
// call that makes it.
struct WALK {
  const SHIP_RULES &rules;
  std::vector<DEVELOPER_OPTION> options;
  std::string skip; // the archive being written, relative to the top folder
  GHOST_ROOT &out;
  std::string error;
};

// The reasons a file (or a whole folder) stays out of the archive and of the update files.
void judge(const WALK &w, const std::string &path, const std::string &name, SHIP_FILE &f) {
  // Comes first, so an include pattern overrides everything below, the noupdate option and the
  // rule for the update files as well; both reasons stay empty.
  if (any_matches(w.rules.include, path)) return;
  const TOOL_LANG lang = w.rules.lang;
  std::string why = default_reason(name, lang);
  if (why.empty() && path == DEVELOPER_OPTIONS) why = msg(lang, TOOL_MSG::why_packing_options);
  if (why.empty() && path == "ghost/master/lint-ignore.txt")
    why = msg(lang, TOOL_MSG::why_lint_settings);
  // The tests run only while no reason is found, so the earliest one is reported. An empty skip
  // equals no path, as an entry's path is never empty.
  if (why.empty() && same_text(path, w.skip)) why = msg(lang, TOOL_MSG::why_archive_written);
  if (why.empty() && any_matches(w.rules.exclude, path)) why = "--exclude";
  f.why_no_nar = f.why_no_update = why;
  if (!why.empty()) return;
  // Every matching line counts: one with nonar and another with noupdate together keep a file out
  // of both.
  for (const DEVELOPER_OPTION &o : w.options) {
    if (!ship_pattern_matches(o.pattern, path)) continue;
    if (o.no_nar) f.why_no_nar = std::string(DEVELOPER_OPTIONS) + ": nonar";
    if (o.no_update) f.why_no_update = std::string(DEVELOPER_OPTIONS) + ": noupdate";
  }
  // The update files describe the others and so are not listed in themselves, but they still go
  // into the archive. Only those directly in the top folder are meant.
  if (path == "updates2.dau" || path == "updates.txt")
    f.why_no_update = msg(lang, TOOL_MSG::why_update_files);
}

void walk(WALK &w, const fs::path &dir, const std::string &prefix) {
  std::error_code ec;
  std::vector<std::pair<std::string, fs::directory_entry>> named;
  fs::directory_iterator it(dir, ec), end;
  for (; !ec && it != end; it.increment(ec))
    named.emplace_back(path_text(it->path().filename()), *it);
  // Also reached when the listing breaks off halfway. A failure in a subfolder does not stop the
  // folders above it, but the error it leaves makes read_ghost_root fail at the end.
  if (ec) { // a folder that cannot be read would be missing from the archive
    w.error = msg(w.rules.lang, TOOL_MSG::folder_unreadable,
                  {prefix.empty() ? std::string(".") : prefix, ec.message()});
    return;
  }
  // A directory iterator gives names in no particular order; sorting each folder makes the result
  // the same on each run.
  std::sort(named.begin(), named.end(),
            [](const auto &a, const auto &b) { return a.first < b.first; });
  for (const auto &[name, entry] : named) {
    const std::string path = prefix + name;
    SHIP_FILE f;
    f.path = path;
    if (entry.is_directory(ec)) {
      judge(w, path, name, f);
      // A folder out of both is said once; else its files are judged one by one.
      if (f.why_no_nar.empty() || f.why_no_update.empty()) {
        // The folder's own reasons are dropped here. Nothing is lost for a pattern such as "psd/"
        // with nonar, because it matches each path below the folder too. A folder with nothing in
        // it leaves no entry.
        walk(w, entry.path(), path + "/");
        continue;
      }
      f.path += "/";
      f.folder = true;
      w.out.files.push_back(f);
      continue;
    }
    judge(w, path, name, f);
    w.out.files.push_back(f);
  }
}

} // namespace

bool ship_pattern_matches(const std::string &raw, const std::string &path) {
  std::string pattern = raw;
  std::replace(pattern.begin(), pattern.end(), '\\', '/');
  const std::vector<std::string> want = split_path(pattern), have = split_path(path);
  // A pattern such as "", "/" or "." has no parts and would otherwise match every path.
  if (want.empty()) return false;
  // Compares the pattern's parts with as many parts of the path from start on. Parts left over in
  // the path do not matter, which is how a folder's pattern covers everything in it.
  auto from = [&](size_t start) {
    if (start + want.size() > have.size()) return false;
    for (size_t i = 0; i < want.size(); ++i)
      if (!wildcard_matches(want[i].c_str(), have[start + i].c_str())) return false;
    return true;
  };
  const bool anywhere = pattern.find('/') == std::string::npos ||
                        (want.size() == 1 && pattern.back() == '/' && pattern.front() != '/');
  if (!anywhere) return from(0);
  for (size_t start = 0; start < have.size(); ++start)
    if (from(start)) return true;
  return false;
}

bool read_ghost_root(const std::string &dir, const SHIP_RULES &rules, GHOST_ROOT &out,
                     std::string &error) {
  std::error_code ec;
  const fs::path root = tool_path(dir);
  if (!fs::is_directory(root, ec)) {
    error = msg(rules.lang, TOOL_MSG::not_a_folder, {dir});
    return false;
  }
  if (!fs::is_regular_file(root / "ghost" / "master" / "descript.txt", ec)) {
    error = msg(rules.lang, TOOL_MSG::no_ghost_root, {dir});
    return false;
  }
  // Cleared only after both checks, so a folder that is refused leaves the caller's result as it
  // was.
  out = GHOST_ROOT{};
  out.lang = rules.lang;
  out.dir = dir;
  if (out.dir.back() != '/' && out.dir.back() != plat_path_separator())
    out.dir += plat_path_separator();
  const fs::path absolute = fs::absolute(root, ec).lexically_normal();
  // A path that ends with a separator has an empty filename: "/ghosts/taro/" takes "taro" from its
  // parent path. Going through the absolute path gives "." a real name as well.
  out.name = path_text(absolute.filename().empty() ? absolute.parent_path().filename()
                                                   : absolute.filename());
  WALK w{rules, {}, "", out, ""};
  if (fs::is_regular_file(root / DEVELOPER_OPTIONS, ec))
    w.options = read_developer_options(root / DEVELOPER_OPTIONS, rules.lang, out.warnings);
  if (!rules.skip.empty()) {
    const fs::path skip = fs::absolute(tool_path(rules.skip), ec).lexically_normal();
    const fs::path relative = skip.lexically_relative(absolute);
    // An archive outside the top folder has a relative path that starts with "..", or none at all
    // on another drive; skip then stays empty and leaves nothing out.
    if (!relative.empty() && path_text(relative).rfind("..", 0) != 0) w.skip = path_text(relative);
    std::replace(w.skip.begin(), w.skip.end(), '\\', '/');
  }
  walk(w, root, "");
  error = w.error;
  return error.empty();
}
