// engine_host: an engine driven through its three exports, with the memory blocks a host
// hands over: malloc and free on POSIX, GlobalAlloc and GlobalFree on Windows.
#pragma once
#include <string>

#ifdef _WIN32
using ENGINE_BLOCK = void *; // a fixed global memory handle
#else
using ENGINE_BLOCK = char *;
#endif

// The entry points, found in a library or linked into the program.
struct ENGINE {
  int (*load)(ENGINE_BLOCK h, long len) = nullptr;
  ENGINE_BLOCK (*request)(ENGINE_BLOCK h, long *len) = nullptr;
  int (*unload)() = nullptr;
};

struct ENGINE_REPLY {
  bool null = false; // the engine returned no block
  long len = 0;      // what the engine wrote to *len
  std::string bytes; // the len bytes of the block
  std::string fault; // a broken memory contract, when the system can tell ("" when none)
};

// Why a library did not open: the system refused it (detail holds the system's words), or it
// lacks one of the entry points. A tool words it in its own language.
enum class ENGINE_OPEN_FAULT { none, cannot_load, lacks_entry_points };
struct ENGINE_OPEN_ERROR {
  ENGINE_OPEN_FAULT fault = ENGINE_OPEN_FAULT::none;
  std::string detail;
};

// Opens the library and finds load, request and unload, or the names with a leading
// underscore; false (error set) when it cannot be loaded or any is missing.
bool engine_open(const std::string &path, bool underscore, ENGINE &out, ENGINE_OPEN_ERROR &error);
// The error in English, as the test programs print it.
std::string engine_open_text(const std::string &path, bool underscore,
                             const ENGINE_OPEN_ERROR &error);
// Hands the ghost's directory to load, as given (a host ends it with a separator).
int engine_load(const ENGINE &engine, const std::string &ghost_dir);
ENGINE_REPLY engine_request(const ENGINE &engine, const std::string &request);
int engine_unload(const ENGINE &engine);
