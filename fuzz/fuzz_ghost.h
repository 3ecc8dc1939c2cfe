// fuzz_ghost: what the fuzz targets share: a small ghost in a temporary directory, a fixed
// clock, calls through the exported functions with the engine's invariants asserted.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

struct ROKU;

// Writes the small ghost once per process (directory ends with "/"), fixes the clock and
// points the host executable at that directory, so the log file there is used.
const std::string &fuzz_ghost_dir();
// The same ghost's dictionary text, for targets that replace it.
const std::string &fuzz_ghost_dictionary();

// load() through the exported function with a malloc'd block, as a host does.
int fuzz_load(const std::string &dir);
// Loads the small ghost into roku() and remembers the loaded engine and its files.
void fuzz_load_ghost();
// Puts the engine, the module-level event state, the generator and the ghost's files back as
// fuzz_load_ghost left them, so every input starts alike and taught words do not pile up.
void fuzz_restore_ghost();

// request() through the exported function. Aborts unless the reply is a whole SHIORI/2.6
// reply with a known status and no zero byte, and the tracked-block count is back where it
// started. host_only: the ghost's files are trusted, so the reply's lines must be framed too.
std::string fuzz_request(const std::string &bytes, bool host_only = false);
// Asserts that the loaded engine still answers a plain request.
void fuzz_expect_alive();

// Fuzz bytes as wide text: UTF-8 where it is well formed, any other byte as itself.
std::u16string fuzz_wide(const uint8_t *data, size_t size);
std::u16string fuzz_wide(const std::string &bytes);

// Prints a message and aborts, so libFuzzer records the input.
[[noreturn]] void fuzz_fail(const char *what, const std::string &detail = std::string());

void fuzz_write_file(const std::string &path, const std::string &bytes);
std::string fuzz_read_file(const std::string &path); // "" when missing
void fuzz_remove_file(const std::string &path);
// Keeps the log file beside the ghost from growing without bound.
void fuzz_trim_log();

// Texts whose plain and scrambled forms must load alike: no CR, no end-of-file byte, no zero
// byte, every line ended, every line short enough for one record.
bool scrambles_cleanly(const std::string &text);
