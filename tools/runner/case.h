// case: one protocol case run against one engine library, its results left in a work
// directory for a comparison with another platform's run.
//
//   run LIBRARY CASE_DIR FIXTURES_DIR WORK_DIR
//
// A case is a directory:
//   requests.txt   the requests, as the host reads them (drive.h)
//   ghost          the name of a fixture directory in FIXTURES_DIR, or "-" for a ghost
//                  directory that does not exist
//   host-options   options for the host (drive.h), on one line
//   expect         UTF-8 lines that must appear in the replies, in this order
//   expect-wine    the same for the Windows replies alone; expect-native for the native ones
//   log            "SHIORI.log" or "SHIORI_U.log": that file is created empty beside the
//                  host, and the engine must write its run to it
//   expect-log     UTF-8 lines that must appear in that log, in this order; a line that
//                  begins with "!" must appear nowhere in it
//   windows-only   the native host cannot run it (the file says why)
//   expect-wasm    expectations of the WebAssembly build's replies alone
// LIBRARY may be the WebAssembly build's rokusho.js: the host is then rokusho_wasm_host.js,
// beside this program, run by Node.js (NODE_PATH finding nativeshiori); a case whose host
// opens other programs is not run there, since the module sees none.
// Without a "log" file the host may write no log.
//
// WORK_DIR is made afresh. ghost/ is the engine's directory, a copy of the fixture; host/
// holds a copy of this program, which drives the engine from there because the log goes
// beside the host program; replies holds the replies and replies.txt them as UTF-8 text.
// What must be the same on every platform goes into compare/: replies (and replies.txt) with
// the facts that differ on purpose blanked, log (and log.txt) normalised, files (the names
// below ghost/).
#pragma once
#include <string>
#include <vector>

// Exit codes of a run besides 0 (passed) and 1 (failed).
constexpr int CASE_NOT_HERE = 77; // the case is for another system
constexpr int CASE_BROKEN = 2;    // the case or the work directory is unusable

// args: what follows "run" on the command line. The exit code.
int case_main(const std::vector<std::string> &args);
