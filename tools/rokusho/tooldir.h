// tooldir: a scratch copy of a ghost directory, removed when the tool is done with it.
#pragma once
#include <string>
#include <vector>

// The files the engine writes into a ghost's directory as it runs: its variables, settings
// and taught words.
const std::vector<std::string> &ghost_state_files();

struct SCRATCH_DIR {
  std::string path; // ends with a separator; empty until made
  SCRATCH_DIR() = default;
  SCRATCH_DIR(const SCRATCH_DIR &) = delete;
  SCRATCH_DIR &operator=(const SCRATCH_DIR &) = delete;
  ~SCRATCH_DIR();
  // Copies source (a directory ending with a separator) and its subdirectories, leaving out
  // the files of source itself named in left_out.
  bool make(const std::string &source, const std::vector<std::string> &left_out,
            std::string &error);
};
