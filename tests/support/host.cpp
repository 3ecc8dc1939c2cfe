#include "host.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>

Host::Host() {
  handle = dlopen(ROKUSHO_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    std::fprintf(stderr, "cannot load %s: %s\n", ROKUSHO_LIBRARY, dlerror());
    std::abort();
  }
  load_fn = reinterpret_cast<int (*)(char *, long)>(dlsym(handle, "load"));
  request_fn = reinterpret_cast<char *(*)(char *, long *)>(dlsym(handle, "request"));
  unload_fn = reinterpret_cast<int (*)()>(dlsym(handle, "unload"));
  if (!load_fn || !request_fn || !unload_fn) {
    std::fprintf(stderr, "missing exports in %s\n", ROKUSHO_LIBRARY);
    std::abort();
  }
}

static char *copy_block(const std::string &bytes) {
  char *h = static_cast<char *>(std::malloc(bytes.size() ? bytes.size() : 1));
  std::memcpy(h, bytes.data(), bytes.size());
  return h;
}

int Host::load(const std::string &ghost_dir) {
  return load_fn(copy_block(ghost_dir), static_cast<long>(ghost_dir.size()));
}

std::string Host::request(const std::string &bytes) {
  long len = static_cast<long>(bytes.size());
  char *reply = request_fn(copy_block(bytes), &len);
  null_reply = reply == nullptr;
  reply_len = len;
  if (!reply) return {};
  std::string out(reply, static_cast<size_t>(len));
  std::free(reply);
  return out;
}

int Host::unload() { return unload_fn(); }

std::string crlf_request(std::initializer_list<std::string> lines) {
  std::string out;
  for (const auto &l : lines) out += l + "\r\n";
  return out + "\r\n";
}
