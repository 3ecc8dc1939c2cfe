#include "tooldir.h"

#include <filesystem>
#include <random>
#include <system_error>

#include "platform/platform.h"

namespace fs = std::filesystem;

SCRATCH_DIR::~SCRATCH_DIR() {
  if (path.empty()) return;
  std::error_code ec;
  fs::remove_all(fs::path(path), ec);
}

bool SCRATCH_DIR::make(const std::string &source, std::string &error) {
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
    fs::copy(fs::path(source), dir, fs::copy_options::recursive, ec);
    path = dir.string() + plat_path_separator();
    if (ec) {
      error = "cannot copy " + source + " to " + dir.string() + ": " + ec.message();
      return false;
    }
    return true;
  }
  error = "cannot create a scratch directory in " + tmp.string();
  return false;
}
