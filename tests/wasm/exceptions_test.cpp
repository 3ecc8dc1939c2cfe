// The WebAssembly build's exceptions: an error inside load or request is caught by the
// exported function's catch-all, as natively, and the next request is served. Built by the
// WebAssembly build (cmake/wasm.cmake) and run under Node.js by scripts/wasm.sh, in the
// module's own file system.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "module/roku.h"
#include "platform/platform.h"

namespace {

const char GHOST_DIR[] = "/ghost/";
const char HOST_DIR[] = "/host/";
const std::string VERSION = "GET Version SHIORI/2.0\r\n\r\n";

int passed = 0, failed = 0;

void check(bool ok, const char *what) {
  std::printf("%s: %s\n", ok ? "ok" : "FAIL", what);
  ++(ok ? passed : failed);
}

void write_file(const std::string &path, const std::string &bytes) {
  FILE *f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

std::string read_file(const std::string &path) {
  std::string bytes;
  if (FILE *f = std::fopen(path.c_str(), "rb")) {
    for (int c; (c = std::fgetc(f)) != EOF;)
      bytes += static_cast<char>(c);
    std::fclose(f);
  }
  return bytes;
}

char *host_block(const std::string &bytes) {
  char *h = static_cast<char *>(std::malloc(bytes.size() + 1));
  std::memcpy(h, bytes.data(), bytes.size());
  return h;
}

int load_ghost() { return load(host_block(GHOST_DIR), static_cast<long>(std::strlen(GHOST_DIR))); }

// The reply, or "(null)".
std::string send(const std::string &bytes) {
  long len = static_cast<long>(bytes.size());
  char *reply = request(host_block(bytes), &len);
  if (!reply) return "(null)";
  std::string out(reply, static_cast<size_t>(len));
  std::free(reply);
  return out;
}

bool logged_oops() {
  return read_file(std::string(HOST_DIR) + "SHIORI.log").find("\nOOPS!\n") != std::string::npos;
}

uint32_t throwing_tick() { throw std::runtime_error("tick"); }
int64_t throwing_clock() { throw std::runtime_error("clock"); }

} // namespace

int main() {
  std::filesystem::create_directories(GHOST_DIR);
  std::filesystem::create_directories(HOST_DIR);
  write_file(std::string(GHOST_DIR) + "ai.txt", "\\re,hello,\\h\\s[0]Hi.\n");
  write_file(std::string(HOST_DIR) + "SHIORI.log", "");
  plat_seam().host_exe_path = std::string(HOST_DIR) + "host";

  plat_seam().tick = throwing_tick; // the dictionary loader times its files
  check(load_ghost() == 0 && logged_oops(), "an error inside load is caught");
  plat_seam().tick = nullptr;
  check(load_ghost() == 1, "the next load loads");

  plat_seam().tick = throwing_tick;
  check(send(VERSION) == "(null)" && logged_oops(), "an error inside a request is caught");
  plat_seam().tick = nullptr;
  check(send(VERSION).rfind("SHIORI/2.6 200 OK\r\n", 0) == 0, "the next request is served");

  const std::string communicate = "COMMUNICATE Sentence SHIORI/2.2\r\nSentence: hello\r\n\r\n";
  plat_seam().now = throwing_clock; // the expansion reads the local time
  check(send(communicate) == "(null)", "an error inside a handler is caught");
  plat_seam().now = nullptr;
  check(send(communicate) ==
            "SHIORI/2.6 200 OK\r\nSentence: \\h\\s[0]Hi.\\e\r\nCharset: Shift_JIS\r\n\r\n",
        "the next one is answered");
  unload();
  std::printf("%d passed, %d failed\n", passed, failed);
  return failed ? 1 : 0;
}
