// tooldir: a scratch copy of a ghost directory, removed when the tool is done with it.
#pragma once
#include <string>

struct SCRATCH_DIR {
  std::string path; // ends with a separator; empty until made
  SCRATCH_DIR() = default;
  SCRATCH_DIR(const SCRATCH_DIR &) = delete;
  SCRATCH_DIR &operator=(const SCRATCH_DIR &) = delete;
  ~SCRATCH_DIR();
  // Copies source (a directory ending with a separator) and its subdirectories.
  bool make(const std::string &source, std::string &error);
};
