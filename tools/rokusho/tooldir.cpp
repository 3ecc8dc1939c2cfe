#include "tooldir.h"

#include <algorithm>
#include <filesystem>
#include <random>
#include <system_error>

#include "console.h"
#include "platform/platform.h"

namespace fs = std::filesystem;

const std::vector<std::string> &ghost_state_files() {
  static const std::vector<std::string> names = {"rkvar.txt", "rkconf.txt", "ai.teach.txt"};
  return names;
}

SCRATCH_DIR::~SCRATCH_DIR() {
  if (path.empty()) return;
  std::error_code ec;
  fs::remove_all(tool_path(path), ec);
}

static void copy_entries(const fs::path &source, const fs::path &dir,
                         const std::vector<std::string> &left_out, std::error_code &ec) {
  for (const fs::directory_entry &entry : fs::directory_iterator(source, ec)) {
    std::string name = path_text(entry.path().filename());
    if (std::find(left_out.begin(), left_out.end(), name) != left_out.end()) continue;
    fs::copy(entry.path(), dir / entry.path().filename(), fs::copy_options::recursive, ec);
    if (ec) return;
  }
}

bool SCRATCH_DIR::make(const std::string &source, const std::vector<std::string> &left_out,
                       std::string &error) {
  std::error_code ec;
  fs::path tmp = fs::temp_directory_path(ec);
  if (ec) {
    error = "no temporary directory for the scratch copy";
    return false;
  }
  std::random_device rd;
  for (int attempt = 0; attempt < 20; ++attempt) {
    fs::path dir = tmp / ("rokusho-" + std::to_string(rd() % 100000000u));
    if (!fs::create_directory(dir, ec)) continue;
    copy_entries(tool_path(source), dir, left_out, ec);
    path = path_text(dir) + plat_path_separator();
    if (ec) {
      error = "cannot copy " + source + " to " + path_text(dir) + ": " + ec.message();
      return false;
    }
    return true;
  }
  error = "cannot create a scratch directory in " + path_text(tmp);
  return false;
}
