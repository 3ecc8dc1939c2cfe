// A host for protocol tests: loads the shared library with dlopen and talks to it through
// the exported functions with malloc'd blocks, as a POSIX host does.
#pragma once
#include <string>

struct Host {
  Host(); // dlopen of the built library; aborts the test binary when it cannot
  int load(const std::string &ghost_dir);
  // Sends request bytes; returns the reply bytes (null reply: returns "" and sets null_reply).
  std::string request(const std::string &bytes);
  int unload();
  bool null_reply = false;
  long reply_len = 0;

  void *handle = nullptr;
  int (*load_fn)(char *, long) = nullptr;
  char *(*request_fn)(char *, long *) = nullptr;
  int (*unload_fn)() = nullptr;
};

// The CRLF form of a request: each line given ends with CR LF, then an empty line.
std::string crlf_request(std::initializer_list<std::string> lines);
