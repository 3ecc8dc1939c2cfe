/*
 * Drives an engine library through its three exports, with one set of library and memory helpers
 * for Windows and one for other systems. Opening fills a table of function pointers, which the
 * load, request and unload calls then go through, so it has to succeed first unless the table was
 * filled otherwise. Text going in is copied into a fresh block that the engine receives; a reply
 * block is copied out and freed here.
 */
#include "engine_host.h"

#include <cstdlib>
#include <cstring>
#include <new>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

#ifdef _WIN32

void *open_library(const std::string &path, std::string &detail) {
  HMODULE m = LoadLibraryA(path.c_str());
  if (!m) detail = "error " + std::to_string(GetLastError());
  return m;
}

void *find_symbol(void *library, const std::string &name) {
  return reinterpret_cast<void *>(GetProcAddress(static_cast<HMODULE>(library), name.c_str()));
}

// GMEM_FIXED makes the handle the memory's own address, so host_block can copy straight into it.
ENGINE_BLOCK new_block(size_t size) { return GlobalAlloc(GMEM_FIXED, size); }
void free_block(ENGINE_BLOCK h) { GlobalFree(h); }

// The block holds the reply and nothing more.
std::string check_size(ENGINE_BLOCK h, long len) {
  SIZE_T size = GlobalSize(h);
  if (size == static_cast<SIZE_T>(len)) return "";
  return "a reply of " + std::to_string(len) + " bytes came in a block of " + std::to_string(size);
}

#else

void *open_library(const std::string &path, std::string &detail) {
  // RTLD_NOW makes an unresolved symbol fail here, not at a later call; RTLD_LOCAL keeps common
  // names such as load from serving libraries opened afterwards.
  void *h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!h) detail = dlerror();
  return h;
}

void *find_symbol(void *library, const std::string &name) { return dlsym(library, name.c_str()); }

ENGINE_BLOCK new_block(size_t size) { return static_cast<char *>(std::malloc(size)); }
void free_block(ENGINE_BLOCK h) { std::free(h); }
std::string check_size(ENGINE_BLOCK, long) { return ""; } // malloc keeps no size to ask

#endif

// A block holding the bytes; never of size 0, which an allocator may answer with null.
ENGINE_BLOCK host_block(const std::string &bytes) {
  ENGINE_BLOCK h = new_block(bytes.empty() ? 1 : bytes.size());
  if (!h) throw std::bad_alloc();
  std::memcpy(static_cast<char *>(h), bytes.data(), bytes.size());
  return h;
}

} // namespace

// On failure out is left as it was, since the pointers are stored only after all three are found.
bool engine_open(const std::string &path, bool underscore, ENGINE &out, ENGINE_OPEN_ERROR &error) {
  error = ENGINE_OPEN_ERROR{};
  void *library = open_library(path, error.detail);
  if (!library) {
    error.fault = ENGINE_OPEN_FAULT::cannot_load;
    return false;
  }
  const std::string prefix = underscore ? "_" : "";
  void *load = find_symbol(library, prefix + "load");
  void *request = find_symbol(library, prefix + "request");
  void *unload = find_symbol(library, prefix + "unload");
  if (!load || !request || !unload) {
    error.fault = ENGINE_OPEN_FAULT::lacks_entry_points;
    return false;
  }
  out.load = reinterpret_cast<decltype(out.load)>(load);
  out.request = reinterpret_cast<decltype(out.request)>(request);
  out.unload = reinterpret_cast<decltype(out.unload)>(unload);
  return true;
}

std::string engine_open_text(const std::string &path, bool underscore,
                             const ENGINE_OPEN_ERROR &error) {
  const std::string prefix = underscore ? "_" : "";
  switch (error.fault) {
  case ENGINE_OPEN_FAULT::cannot_load:
    return "cannot load " + path + ": " + error.detail;
  case ENGINE_OPEN_FAULT::lacks_entry_points:
    return path + " lacks " + prefix + "load, " + prefix + "request or " + prefix + "unload";
  default:
    return "";
  }
}

int engine_load(const ENGINE &engine, const std::string &ghost_dir) {
  // The block is not freed here: it passes to the engine. An empty directory still gets a one-byte
  // block, with length 0.
  return engine.load(host_block(ghost_dir), static_cast<long>(ghost_dir.size()));
}

ENGINE_REPLY engine_request(const ENGINE &engine, const std::string &request) {
  ENGINE_REPLY r;
  r.len = static_cast<long>(request.size());
  // r.len goes in as the request's size and comes back as the reply's.
  ENGINE_BLOCK h = engine.request(host_block(request), &r.len);
  r.null = h == nullptr;
  if (r.null) return r;
  // A mismatch, say length 20 in a block of 24, is only noted; the bytes are still copied.
  r.fault = check_size(h, r.len);
  r.bytes.assign(static_cast<const char *>(h), static_cast<size_t>(r.len));
  free_block(h);
  return r;
}

int engine_unload(const ENGINE &engine) { return engine.unload(); }
