/*
 * Makes a temporary copy of a ghost's folder that goes away with its SCRATCH_DIR, and words the
 * notes about the engine's state files: which ones a copy left out, and why state could not be
 * saved in a folder. File system errors are taken as error codes and turned into messages or a
 * false result.
 */
#include "tooldir.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

#include "console.h"
#include "platform/platform.h"

namespace fs = std::filesystem;

const std::vector<std::string> &ghost_state_files() {
  static const std::vector<std::string> names = {"rkvar.txt", "rkconf.txt", "ai.teach.txt"};
  return names;
}

// The name is appended directly, so dir must end with a separator.
std::string state_files_left_out_note(const std::string &dir, TOOL_LANG lang) {
  std::string names;
  std::error_code ec;
  for (const std::string &name : ghost_state_files())
    if (fs::exists(tool_path(dir + name), ec)) names += (names.empty() ? "" : ", ") + name;
  if (names.empty()) return "";
  return msg(lang, TOOL_MSG::state_left_out, {names});
}

// Whether a new file can be made in dir, tried with one that is removed at once.
static bool can_create_in(const fs::path &dir) {
  std::error_code ec;
  for (int attempt = 0; attempt < 20; ++attempt) {
    const fs::path probe = dir / ("rokusho-probe-" + std::to_string(attempt) + ".tmp");
    // A file that already has the probe's name is passed over, since opening it would empty it and
    // the removal would delete it.
    if (fs::exists(probe, ec)) continue;
    // The stream is a temporary, closed by the end of this statement; Windows would not remove the
    // file while it is open.
    if (!std::ofstream(probe, std::ios::binary)) return false;
    fs::remove(probe, ec);
    return true;
  }
  return false;
}

std::string state_unsaved_note(const std::string &dir, TOOL_LANG lang) {
  const fs::path folder = tool_path(dir);
  std::string why = can_create_in(folder) ? "" : msg(lang, TOOL_MSG::folder_unwritable);
  std::error_code ec;
  for (const std::string &name : ghost_state_files()) {
    const fs::path file = folder / tool_path(name);
    // The first reason found is kept, the folder's own before any file's. A missing state file is
    // no obstacle, as the probe has shown that new files can be made.
    if (!why.empty() || !fs::exists(file, ec)) continue;
    if (!fs::is_regular_file(file, ec)) why = msg(lang, TOOL_MSG::state_not_file, {name});
#ifdef _WIN32
    // Windows replaces no read-only file, which POSIX does when its folder can be written.
    else if ((fs::status(file, ec).permissions() & fs::perms::owner_write) == fs::perms::none)
      why = msg(lang, TOOL_MSG::state_read_only, {name});
#endif
  }
  if (why.empty()) return "";
  return msg(lang, TOOL_MSG::state_unsaved, {dir, why});
}

SCRATCH_DIR::~SCRATCH_DIR() {
  if (path.empty()) return;
  // Errors are dropped: a destructor must not throw.
  std::error_code ec;
  fs::remove_all(tool_path(path), ec);
}

static void copy_entries(const fs::path &source, const fs::path &dir,
                         const std::vector<std::string> &left_out, std::error_code &ec) {
  for (const fs::directory_entry &entry : fs::directory_iterator(source, ec)) {
    std::string name = path_text(entry.path().filename());
    // Only names directly in source are compared; a file of the same name in a subfolder is copied
    // with its folder.
    if (std::find(left_out.begin(), left_out.end(), name) != left_out.end()) continue;
    fs::copy(entry.path(), dir / entry.path().filename(), fs::copy_options::recursive, ec);
    if (ec) return;
  }
}

bool SCRATCH_DIR::make(const std::string &source, const std::vector<std::string> &left_out,
                       TOOL_LANG lang, std::string &error) {
  std::error_code ec;
  fs::path tmp = fs::temp_directory_path(ec);
  if (ec) {
    error = msg(lang, TOOL_MSG::no_temporary_dir);
    return false;
  }
  std::random_device rd;
  for (int attempt = 0; attempt < 20; ++attempt) {
    fs::path dir = tmp / ("rokusho-" + std::to_string(rd() % 100000000u));
    // True only when this call created the folder, so one that already exists is never taken over
    // and later deleted; another number is tried instead.
    if (!fs::create_directory(dir, ec)) continue;
    copy_entries(tool_path(source), dir, left_out, ec);
    // Set before the copy's error is looked at, so that the destructor also removes a copy that
    // stopped halfway.
    path = path_text(dir) + plat_path_separator();
    if (ec) {
      error = msg(lang, TOOL_MSG::cannot_copy, {source, path_text(dir), ec.message()});
      return false;
    }
    return true;
  }
  error = msg(lang, TOOL_MSG::cannot_make_scratch, {path_text(tmp)});
  return false;
}
