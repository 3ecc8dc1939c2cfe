/*
 * Hands directories and requests to the engine's exports in malloc'd blocks and turns the reply to
 * a request into a string.
 */
#include "exports.h"

#include <cstdlib>
#include <cstring>

#include "module/roku.h"

char *host_block(const std::string &bytes) {
  char *h = static_cast<char *>(std::malloc(bytes.size() + 1));
  std::memcpy(h, bytes.data(), bytes.size());
  return h;
}

int load_directory(const std::string &dir) {
  return load(host_block(dir), static_cast<long>(dir.size()));
}

std::string request_bytes(const std::string &bytes, long *len_out) {
  // Goes in as the request's length and comes back as the reply's.
  long len = static_cast<long>(bytes.size());
  char *reply = request(host_block(bytes), &len);
  if (len_out) *len_out = len;
  if (!reply) return "(null)";
  std::string out(reply, static_cast<size_t>(len));
  std::free(reply);
  return out;
}
