/*
 * Packs a ghost into one archive or writes its two update lists. pack_main scans the ghost's
 * folder into a GHOST_ROOT, runs lint unless the contents are merely listed, and hands the scan to
 * write_archive or write_updates. Both walk the same root.files, where an empty reason means the
 * file goes in. Their output is gathered in memory and reaches the disk through write_whole. The
 * exit status is 0 on success, 1 when lint errors stop the run and 2 for other failures.
 */
#include "pack.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <system_error>

#include "console.h"
#include "host.h"
#include "lint.h"
#include "md5.h"
#include "platform/platform.h"
#include "text/charset.h"
#include "zip.h"

namespace fs = std::filesystem;

namespace {

int fail(const std::string &message) {
  std::cerr << "rokusho: pack: " << message << "\n";
  return 2;
}

// ok tells a file that can't be opened from an empty one: with no bytes to copy it is s that
// fails, not in, so an empty file gives an empty string and ok true.
std::string read_all(const fs::path &path, bool &ok) {
  std::ifstream in(path, std::ios::binary);
  ok = bool(in);
  std::ostringstream s;
  s << in.rdbuf();
  ok = ok && !in.bad();
  return s.str();
}

// Written beside the target and renamed, so a failed run never leaves half a file.
bool write_whole(const std::string &target, const std::string &bytes, TOOL_LANG lang,
                 std::string &error) {
  const fs::path path = tool_path(target);
  fs::path partial = path;
  // Appended to the file name, as in momo.nar.partial, so both lie in one folder and the rename
  // doesn't have to cross file systems.
  partial += ".partial";
  std::error_code ec;
  {
    // The inner scope closes the stream before the rename, which Windows would refuse for an open
    // file.
    std::ofstream out(partial, std::ios::binary);
    if (!out || !out.write(bytes.data(), std::streamsize(bytes.size())) || !out.flush()) {
      out.close();
      fs::remove(partial, ec);
      error = msg(lang, TOOL_MSG::cannot_write, {target});
      return false;
    }
  }
  fs::rename(partial, path, ec);
  if (ec) {
    fs::remove(partial, ec);
    error = msg(lang, TOOL_MSG::cannot_write, {target});
    return false;
  }
  return true;
}

// key,value lines, in Shift_JIS unless "charset,UTF-8" comes first; values in UTF-8.
std::map<std::string, std::string> install_fields(const std::string &bytes) {
  std::map<std::string, std::string> fields;
  std::istringstream in(bytes);
  // A byte-order mark settles the encoding at once; without it the values are taken as Shift_JIS
  // until a charset line says UTF-8. Once set, utf8 stays set.
  bool utf8 = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (utf8 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
    // Split at the first comma: "name,a,b" gives the key name and the value "a,b".
    const size_t comma = line.find(',');
    if (comma == std::string::npos) continue;
    const std::string key = line.substr(0, comma);
    std::string value = line.substr(comma + 1);
    if (key == "charset") utf8 = utf8 || value == "UTF-8" || value == "utf-8";
    if (!utf8) {
      std::u16string wide;
      plat_mb_to_wide(PLAT_CP_JAPANESE, value, wide);
      value.clear();
      utf8_encode(value, wide);
    }
    // emplace keeps the first value when a key comes twice.
    fields.emplace(key, value);
  }
  return fields;
}

// What a host needs of install.txt to put the ghost in a folder of its own.
bool check_install(const std::string &bytes, TOOL_LANG lang, std::string &error) {
  std::map<std::string, std::string> f = install_fields(bytes);
  if (f["type"] != "ghost") {
    error = f.count("type") ? msg(lang, TOOL_MSG::install_type, {f["type"]})
                            : msg(lang, TOOL_MSG::install_no_type);
  } else if (f["name"].empty()) {
    error = msg(lang, TOOL_MSG::install_no_name);
  } else if (f["directory"].empty()) {
    error = msg(lang, TOOL_MSG::install_no_directory);
  } else if (f["directory"] == "." || f["directory"] == ".." ||
             f["directory"].find_first_of("\\/:*?\"<>|") != std::string::npos) {
    // The directory has to be one plain folder name: ".", ".." or "a/b" would lead somewhere else,
    // and Windows bars the other characters in names.
    error = msg(lang, TOOL_MSG::install_bad_directory, {f["directory"]});
  } else {
    return true;
  }
  return false;
}

// install.txt as written, or made from the ghost's descript.txt.
bool install_member(const GHOST_ROOT &root, std::string &bytes, bool &made, std::string &error) {
  bool ok = false;
  bytes = read_all(tool_path(root.dir + "install.txt"), ok);
  made = !ok;
  if (made) {
    DESCRIPT d;
    read_descript(root.dir + "ghost/master/descript.txt", d);
    if (d.name.empty()) {
      error = msg(root.lang, TOOL_MSG::install_no_name_anywhere);
      return false;
    }
    // The charset line comes first so that check_install reads the UTF-8 name and directory
    // without converting them.
    bytes = "charset,UTF-8\r\ntype,ghost\r\nname," + d.name + "\r\ndirectory," + root.name + "\r\n";
  }
  return check_install(bytes, root.lang, error);
}

bool read_member(const GHOST_ROOT &root, const SHIP_FILE &f, std::string &bytes,
                 std::string &error) {
  bool ok = false;
  bytes = read_all(tool_path(root.dir + f.path), ok);
  if (!ok) error = msg(root.lang, TOOL_MSG::cannot_read, {f.path});
  return ok;
}

void say_left_out(const GHOST_ROOT &root, bool updates) {
  for (const SHIP_FILE &f : root.files) {
    const std::string &why = updates ? f.why_no_update : f.why_no_nar;
    if (!why.empty()) std::cout << msg(root.lang, TOOL_MSG::list_left_out, {f.path, why});
  }
}

std::string default_archive(const std::string &dir) {
  std::string d = dir;
  // "momo/" must give "momo.nar", not "momo/.nar". The size test keeps a lone "/" from becoming
  // empty.
  while (d.size() > 1 && (d.back() == '/' || d.back() == plat_path_separator()))
    d.pop_back();
  return d + ".nar";
}

// The descript.txt's shiori names the module a host loads: it must be in the archive.
void warn_missing_shiori(const GHOST_ROOT &root) {
  // A warning, not an error. A module that was found but left out of the archive counts as
  // missing.
  DESCRIPT d;
  read_descript(root.dir + "ghost/master/descript.txt", d);
  if (d.shiori.empty()) return;
  for (const SHIP_FILE &f : root.files)
    if (f.path == "ghost/master/" + d.shiori && f.why_no_nar.empty()) return;
  std::cout << msg(root.lang, TOOL_MSG::warning_line,
                   {msg(root.lang, TOOL_MSG::module_not_packed, {d.shiori})});
}

int write_archive(const GHOST_ROOT &root, const PACK_OPTIONS &o, const std::string &target) {
  // The first slot is kept for install.txt, which may have been made rather than read; the loop
  // below skips the file of that name so that it isn't added twice.
  std::vector<ZIP_MEMBER> members(1);
  bool made = false;
  std::string error;
  members[0].name = "install.txt";
  if (!install_member(root, members[0].bytes, made, error)) return fail(error);
  if (o.list)
    std::cout << msg(o.lang, made ? TOOL_MSG::list_in_made : TOOL_MSG::list_in, {"install.txt"});
  for (const SHIP_FILE &f : root.files) {
    if (!f.why_no_nar.empty() || f.path == "install.txt") continue;
    if (o.list) {
      std::cout << msg(o.lang, TOOL_MSG::list_in, {f.path});
      continue;
    }
    members.push_back(ZIP_MEMBER{f.path, ""});
    if (!read_member(root, f, members.back().bytes, error)) return fail(error);
  }
  // Both notices come whether or not o.list is set; a list run ends right after them, with nothing
  // written.
  say_left_out(root, false);
  warn_missing_shiori(root);
  if (o.list) return 0;
  std::string archive;
  if (!zip_archive(members, o.lang, archive, error) || !write_whole(target, archive, o.lang, error))
    return fail(error);
  std::cout << msg(
      o.lang, members.size() == 1 ? TOOL_MSG::packed_one : TOOL_MSG::packed_many,
      {std::to_string(members.size()), made ? msg(o.lang, TOOL_MSG::packed_made) : "", target});
  return 0;
}

// One line per file: its path, 0x01, its MD5, 0x01, "size=" and its length, 0x01, CR LF.
int write_updates(const GHOST_ROOT &root, const PACK_OPTIONS &o) {
  std::string dau, txt, error;
  int count = 0;
  for (const SHIP_FILE &f : root.files) {
    if (!f.why_no_update.empty()) continue;
    ++count;
    if (o.list) {
      std::cout << msg(o.lang, TOOL_MSG::list_in, {f.path});
      continue;
    }
    std::string bytes, name;
    if (!read_member(root, f, bytes, error)) return fail(error);
    // The lists carry names in Shift_JIS, so a path that can't be spelled in it stops the run
    // before either list is written.
    if (!shift_jis_name(f.path, name))
      return fail(msg(o.lang, TOOL_MSG::update_name_unspellable, {f.path}));
    const std::string line =
        name + "\x01" + md5_hex(bytes) + "\x01size=" + std::to_string(bytes.size()) + "\x01\r\n";
    dau += line;
    txt += "file," + line;
  }
  say_left_out(root, true);
  DESCRIPT d;
  read_descript(root.dir + "ghost/master/descript.txt", d);
  if (d.homeurl.empty())
    std::cout << msg(o.lang, TOOL_MSG::warning_line, {msg(o.lang, TOOL_MSG::no_homeurl)});
  if (o.list) return 0;
  if (!write_whole(root.dir + "updates2.dau", dau, o.lang, error) ||
      !write_whole(root.dir + "updates.txt", txt, o.lang, error))
    return fail(error);
  std::cout << msg(o.lang, count == 1 ? TOOL_MSG::wrote_updates_one : TOOL_MSG::wrote_updates_many,
                   {std::to_string(count)});
  return 0;
}

} // namespace

int pack_main(const PACK_OPTIONS &o) {
  const std::string target = o.out.empty() ? default_archive(o.root) : o.out;
  SHIP_RULES rules = o.rules;
  rules.lang = o.lang;
  // o.out may lie inside the ghost's folder, so the scan is told to skip the archive's own path.
  if (!o.updates) rules.skip = target;
  GHOST_ROOT root;
  std::string error;
  if (!read_ghost_root(o.root, rules, root, error)) return fail(error);
  for (const std::string &w : root.warnings)
    std::cout << msg(o.lang, TOOL_MSG::warning_line, {w});
  if (!o.list) {
    LINT_OPTIONS lint_options;
    lint_options.lang = o.lang;
    const int lint = lint_main(o.root, lint_options);
    // Status 2 from lint ends the run even with force, which overrides status 1 alone.
    if (lint == 2) return 2;
    if (lint == 1 && !o.force) {
      std::cerr << "rokusho: " << msg(o.lang, TOOL_MSG::lint_stops_pack) << "\n";
      return 1;
    }
  }
  return o.updates ? write_updates(root, o) : write_archive(root, o, target);
}
