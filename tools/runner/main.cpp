// The protocol case runner: runs a case directory against the engine library through its
// exported functions, as a desktop-mascot host drives it (case.h), or acts as that host
// alone (drive.h).
//
//   rokusho_runner run LIBRARY CASE_DIR FIXTURES_DIR WORK_DIR
//   rokusho_runner host LIBRARY GHOSTDIR REQUESTS OUT [host options]
#include <cstdio>
#include <string>
#include <vector>

#include "case.h"
#include "drive.h"

int main(int argc, char **argv) {
  std::string mode = argc > 1 ? argv[1] : "";
  std::vector<std::string> args(argv + (argc > 1 ? 2 : 1), argv + argc);
  if (mode == "run") return case_main(args);
  if (mode == "host") return drive_main(args);
  std::fprintf(stderr, "usage: rokusho_runner run LIBRARY CASE_DIR FIXTURES_DIR WORK_DIR\n"
                       "       rokusho_runner host LIBRARY GHOSTDIR REQUESTS OUT [options]\n");
  return CASE_BROKEN;
}
