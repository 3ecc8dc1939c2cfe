/*
 * Wraps an opened engine library for tests: the constructor fills engine or aborts, so load,
 * request and unload can use it without checking.
 */
#include "host.h"

#include <cstdio>
#include <cstdlib>

Host::Host(bool underscore) {
  ENGINE_OPEN_ERROR error;
  if (!engine_open(ROKUSHO_LIBRARY, underscore, engine, error)) {
    std::fprintf(stderr, "%s\n", engine_open_text(ROKUSHO_LIBRARY, underscore, error).c_str());
    std::abort();
  }
}

int Host::load(const std::string &ghost_dir) { return engine_load(engine, ghost_dir); }

std::string Host::request(const std::string &bytes) {
  ENGINE_REPLY reply = engine_request(engine, bytes);
  // Set anew by each request, so both fields describe the latest reply.
  null_reply = reply.null;
  reply_len = reply.len;
  return reply.bytes;
}

int Host::unload() { return engine_unload(engine); }

std::string crlf_request(std::initializer_list<std::string> lines) {
  std::string out;
  for (const auto &l : lines)
    out += l + "\r\n";
  return out + "\r\n";
}
