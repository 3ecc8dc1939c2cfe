/*
 * Looks at the file names of a ghost and at descript.txt, and gathers what its shells define.
 * check_ghost_files runs the file checks one after another; they share nothing but the findings
 * list they append to, so their order only sets the order of the findings. read_shells stands
 * apart: it adds surface numbers and collision names to LINT_NAMES and reports nothing. Names are
 * compared in lower case but reported as written. Folders are opened with an error_code, so a
 * missing one reads as empty instead of throwing.
 */
#include "lint_files.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <system_error>

#include "console.h"
#include "host.h"
#include "lint_encoding.h"
#include "lint_entries.h"
#include "lint_names.h"
#include "text/trim.h"

namespace fs = std::filesystem;

namespace {

// Only A to Z change, so the bytes of UTF-8 characters beyond ASCII pass through whole.
std::string lowered(std::string s) {
  for (char &c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

bool begins(const std::string &s, const char *start) { return s.rfind(start, 0) == 0; }

bool ends(const std::string &s, const char *end) {
  const size_t n = std::char_traits<char>::length(end);
  // The size test must come first: a name shorter than the ending would wrap the subtraction, and
  // compare would throw.
  return s.size() >= n && s.compare(s.size() - n, n, end) == 0;
}

bool is_dictionary_name(const std::string &lower) {
  return (begins(lower, "ai") || begins(lower, "dic")) &&
         (ends(lower, ".txt") || ends(lower, ".dtx"));
}

bool is_list_name(const std::string &lower) {
  return begins(lower, "ice") && (ends(lower, ".lst") || ends(lower, ".dtx"));
}

void add(LINT_FINDINGS &out, const std::string &file, const char *code, const char *variant,
         std::vector<std::string> args = {}) {
  out.push_back(LINT_FINDING{file, 0, 0, code, variant, std::move(args)});
}

// Files named like dictionaries or lists in a folder the engine does not read: below
// ghost/master, or beside it in the ghost's folders above.
void check_elsewhere(const LINT_GHOST &g, LINT_FINDINGS &out) {
  std::error_code ec;
  fs::path master = tool_path(g.dir);
  // dir ends with a separator, which makes filename() empty; without this step the first
  // parent_path() below would give ghost/master itself, not ghost.
  if (master.filename().empty()) master = master.parent_path();
  fs::recursive_directory_iterator it(master, fs::directory_options::skip_permission_denied, ec);
  for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    // A folder at depth 4 is not entered, so the deepest file looked at lies four folders below
    // ghost/master.
    if (it.depth() > 3) it.disable_recursion_pending();
    // Depth 0 is ghost/master itself, which check_names covers; reporting its files here would
    // flag the dictionaries in use.
    if (it.depth() == 0 || !it->is_regular_file(ec)) continue;
    const std::string name = lowered(path_text(it->path().filename()));
    if (is_dictionary_name(name) || is_list_name(name))
      add(out, g.dir + path_text(it->path().lexically_relative(master)), "file-not-loaded",
          "elsewhere");
  }
  if (!g.whole_ghost) return;
  // The ghost folder and the one above it, each without its subfolders; a recursive walk would
  // meet ghost/master again.
  for (const fs::path &above : {master.parent_path(), master.parent_path().parent_path()}) {
    for (const fs::directory_entry &e : fs::directory_iterator(above, ec)) {
      const std::string name = lowered(path_text(e.path().filename()));
      if (e.is_regular_file(ec) && (is_dictionary_name(name) || is_list_name(name)))
        add(out, path_text(e.path()), "file-not-loaded", "elsewhere");
    }
  }
}

// In ghost/master: dic*.txt, and lists other than ice0 and ice1.
void check_names(const LINT_GHOST &g, LINT_FINDINGS &out) {
  std::error_code ec;
  for (const fs::directory_entry &e : fs::directory_iterator(tool_path(g.dir), ec)) {
    if (!e.is_regular_file(ec)) continue;
    const std::string written = path_text(e.path().filename()), name = lowered(written);
    // The suggested name keeps all after the first three letters as written: "dic01.txt" gives
    // "ai01.txt".
    if (begins(name, "dic") && (ends(name, ".txt") || ends(name, ".dtx")))
      add(out, g.dir + written, "file-not-loaded", "dic-name", {"ai" + written.substr(3)});
    else if (is_list_name(name) && name != "ice0.lst" && name != "ice1.lst" && name != "ice0.dtx" &&
             name != "ice1.dtx")
      add(out, g.dir + written, "file-not-loaded", "ice-name");
  }
}

// "ai - コピー.txt" beside "ai.txt": the names file managers give a copy.
void check_copies(const LINT_GHOST &g, LINT_FINDINGS &out) {
  // Group 1 is the stem and group 9 the extension, so a new group before the extension shifts the
  // 9 used below. Group 1 is lazy so that "ai - コピー (2).txt" gives "ai" and not "ai - コピー".
  static const std::regex copy(
      "(.+?)(( - (コピー|Copy|copy))( \\([0-9]+\\))?|( ?のコピー)( [0-9]+)?| (copy|\\(copy\\)|"
      "\\(another copy\\))| \\([0-9]+\\))(\\.(txt|dtx))");
  for (const std::string &name : g.dictionaries) {
    std::smatch m;
    if (!std::regex_match(name, m, copy)) continue;
    const std::string original = m[1].str() + m[9].str();
    // The name alone proves nothing: "ai (2).txt" is reported only when "ai.txt" is among the
    // dictionaries too.
    if (std::find(g.dictionaries.begin(), g.dictionaries.end(), original) != g.dictionaries.end())
      add(out, g.dir + name, "file-copy", "", {original});
  }
}

std::string file_text(const fs::path &path, bool &ok) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  // The state of the input stream is what counts: an empty file sets the fail bit of s, not of in,
  // and so still reads as ok with no bytes.
  ok = static_cast<bool>(in);
  return s.str();
}

// The shiori line names the module the host loads from ghost/master.
void check_descript_shiori(const LINT_GHOST &g, const std::string &path, const DESCRIPT &d,
                           LINT_FINDINGS &out) {
  std::error_code ec;
  std::vector<std::string> modules;
  for (const fs::directory_entry &e : fs::directory_iterator(tool_path(g.dir), ec)) {
    const std::string name = path_text(e.path().filename());
    if (ends(lowered(name), ".dll")) modules.push_back(name);
  }
  if (d.shiori.empty()) {
    add(out, path, "descript-shiori", "no-line");
    return;
  }
  // Any DLL that matches the line, whatever its case, ends the check without a finding.
  for (const std::string &m : modules)
    if (lowered(m) == lowered(d.shiori)) return;
  // With no DLL in the folder and the line naming rokusho.dll, the line is right and the file is
  // what is missing, so this is a finding of its own.
  if (modules.empty() && lowered(d.shiori) == "rokusho.dll") {
    add(out, path, "module-missing", "");
    return;
  }
  // The candidates are the DLLs present plus rokusho.dll, so there is one to offer even in a
  // folder without modules.
  const std::string near = nearest_name(lowered(d.shiori), [&] {
    std::vector<std::string> lower;
    for (const std::string &m : modules)
      lower.push_back(lowered(m));
    lower.push_back("rokusho.dll");
    return lower;
  }());
  add(out, path, "descript-shiori", "", {d.shiori, near.empty() ? "rokusho.dll" : near});
}

// descript.txt is Shift_JIS unless a "charset,UTF-8" line says otherwise.
void check_descript_charset(const std::string &path, const std::string &bytes, const DESCRIPT &d,
                            LINT_FINDINGS &out) {
  // A file of ASCII alone passes both tests, since it reads the same either way and text_is_utf8
  // wants text beyond ASCII.
  if (d.utf8 && !is_valid_utf8(bytes)) add(out, path, "descript-charset", "");
  if (!d.utf8 && text_is_utf8(bytes)) add(out, path, "descript-charset", "undeclared");
}

void check_descript(const LINT_GHOST &g, LINT_FINDINGS &out) {
  const std::string path = g.dir + "descript.txt";
  bool ok = false;
  // The raw bytes are kept beside the parsed form because the character set check needs them
  // unconverted.
  const std::string bytes = file_text(tool_path(path), ok);
  DESCRIPT d;
  if (!ok || !read_descript(path, d)) {
    add(out, path, "descript-missing", "");
    return;
  }
  check_descript_shiori(g, path, d, out);
  check_descript_charset(path, bytes, d, out);
}

// "surface0,1,5-7" and "surface.append10": the surfaces a surfaces.txt block defines.
void add_surface_list(const std::string &list, std::unordered_set<int> &out) {
  std::istringstream items(list);
  std::string item;
  while (std::getline(items, item, ',')) {
    int from = 0, to = 0;
    char dash = 0;
    std::istringstream range(item);
    if (!(range >> from)) continue;
    // A lone number is a range of one. "5-7" reads 5, the dash and 7 and adds 5, 6 and 7; "7-5"
    // adds nothing.
    to = from;
    if (range >> dash >> to && dash != '-') to = from;
    // The cap keeps a mistyped range from filling memory: "0-99999999" adds only 0 to 9999.
    for (int n = from; n <= to && n - from < 10000; ++n)
      out.insert(n);
  }
}

void read_surfaces_txt(const fs::path &path, LINT_NAMES &names) {
  // The brace is optional, as it may stand on the next line. Group 2 is the number list given to
  // add_surface_list.
  static const std::regex surface("surface(\\.append)?([0-9][0-9,\\- ]*)\\s*\\{?\\s*");
  // The name is the last field here, "collision0,10,20,30,40,Head", but the first after the number
  // in the collisionex form; each pattern holds it in group 1, so one insert serves both.
  static const std::regex collision("collision[0-9]+,.*,([^,]*)");
  static const std::regex collision_ex("collisionex[0-9]+,([^,]*),.*");
  std::ifstream in(path, std::ios::binary);
  std::string line;
  // Set before any line is read, so a file that defines no collisions still counts as one that
  // could.
  names.has_collisions = true;
  while (std::getline(in, line)) {
    line.erase(0, line.find_first_not_of(" \t"));
    line.erase(line.find_last_not_of(" \t\r") + 1);
    std::smatch m;
    if (std::regex_match(line, m, surface))
      add_surface_list(m[2].str(), names.surfaces);
    else if (std::regex_match(line, m, collision) || std::regex_match(line, m, collision_ex))
      names.collisions.insert(widen_ascii(lowered(m[1].str())));
  }
}

} // namespace

void read_shells(const LINT_GHOST &ghost, LINT_NAMES &names) {
  if (!ghost.whole_ghost) return;
  fs::path master = tool_path(ghost.dir);
  if (master.filename().empty()) master = master.parent_path();
  std::error_code ec;
  // At most nine digits are captured after the leading zeros, which keeps std::stoi within int.
  // "surface0010.png" gives 10, and "surface0000.png" gives 0 because the pattern leaves one digit
  // to the group.
  static const std::regex picture("surface0*([0-9]{1,9})\\.png");
  // The results of the shells are merged: a surface or collision name found in one shell counts
  // for the whole ghost.
  for (const fs::directory_entry &shell :
       fs::directory_iterator(master.parent_path().parent_path() / "shell", ec)) {
    if (!shell.is_directory(ec)) continue;
    for (const fs::directory_entry &f : fs::directory_iterator(shell.path(), ec)) {
      const std::string name = lowered(path_text(f.path().filename()));
      std::smatch m;
      if (name == "surfaces.txt" || (begins(name, "surfaces") && ends(name, ".txt"))) {
        names.has_shell = true;
        read_surfaces_txt(f.path(), names);
      } else if (std::regex_match(name, m, picture)) {
        names.has_shell = true;
        names.surfaces.insert(std::stoi(m[1].str()));
      }
    }
  }
}

void check_ghost_files(const LINT_GHOST &ghost, LINT_FINDINGS &out) {
  check_elsewhere(ghost, out);
  check_names(ghost, out);
  check_copies(ghost, out);
  // A folder of dictionaries alone is one being written; a ghost's ghost/master is what a
  // host loads.
  if (ghost.whole_ghost) check_descript(ghost, out);
}
