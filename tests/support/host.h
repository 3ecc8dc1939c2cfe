// A host for protocol tests: the built shared library opened with dlopen and driven through
// its exported functions with malloc'd blocks, as a POSIX host does.
#pragma once
#include <initializer_list>
#include <string>

#include "engine_host.h"

struct Host {
  // The exports, or their names with a leading underscore; aborts the test binary when the
  // library or one of them is missing.
  explicit Host(bool underscore = false);
  int load(const std::string &ghost_dir);
  // Sends request bytes; returns the reply bytes (null reply: returns "" and sets null_reply).
  std::string request(const std::string &bytes);
  int unload();
  bool null_reply = false;
  long reply_len = 0;
  ENGINE engine;
};

// The CRLF form of a request: each line given ends with CR LF, then an empty line.
std::string crlf_request(std::initializer_list<std::string> lines);
