// tooldir: a scratch copy of a ghost directory, removed when the tool is done with it.
#pragma once
#include <string>
#include <vector>

#include "messages.h"

// The files the engine writes into a ghost's directory as it runs: its variables, settings
// and taught words.
const std::vector<std::string> &ghost_state_files();
// The note naming the state files of dir that a scratch copy left out; "" when it held none.
std::string state_files_left_out_note(const std::string &dir, TOOL_LANG lang);
// The note that the engine's state cannot be saved in dir (read-only, or a state file that
// cannot be replaced); "" when it can.
std::string state_unsaved_note(const std::string &dir, TOOL_LANG lang);

struct SCRATCH_DIR {
  std::string path; // ends with a separator; empty until made
  SCRATCH_DIR() = default;
  SCRATCH_DIR(const SCRATCH_DIR &) = delete;
  SCRATCH_DIR &operator=(const SCRATCH_DIR &) = delete;
  ~SCRATCH_DIR();
  // Copies source (a directory ending with a separator) and its subdirectories, leaving out
  // the files of source itself named in left_out.
  bool make(const std::string &source, const std::vector<std::string> &left_out, TOOL_LANG lang,
            std::string &error);
};
