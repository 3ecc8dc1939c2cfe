#include "module/roku.h"

#include <cstring>

#include "platform/platform.h"
#include "protocol/dispatch.h"
#include "talk/load.h"
#include "text/charset.h"
#include "text/log.h"
#include "text/tracked.h"
#include "variables/values.h"

ROKU &roku() {
  static ROKU engine;
  return engine;
}

namespace {

// Copies a host block into out as a zero-terminated text (a zero byte inside ends it early),
// then releases the host block, whatever happened. False when no copy buffer could be had.
bool take_host_block(char *h, long len, std::string &out) {
  // A negative length cannot describe any bytes; it is taken as an empty block.
  size_t n = len > 0 ? static_cast<size_t>(len) : 0;
  char *copy = static_cast<char *>(tracked_alloc("roku", __LINE__, n + 1));
  bool copied = copy != nullptr;
  if (copied) {
    if (h && n) std::memcpy(copy, h, n);
    copy[n] = '\0';
    try {
      out = copy;
    } catch (...) {
      tracked_free("roku", __LINE__, copy);
      if (h) plat_global_free(h);
      throw;
    }
    tracked_free("roku", __LINE__, copy);
  }
  if (h) plat_global_free(h);
  return copied;
}

void log_oops() {
  try {
    log_line_bytes("OOPS!");
  } catch (...) {
    // Even the log entry failed; there is no one else to tell.
  }
}

// The assignments of a request cut short by an error reach the file as if it had ended.
void save_after_error(ROKU &engine) {
  try {
    save_changed_variables(engine.values);
  } catch (...) {
    // They stay in memory, as when the file cannot be written.
  }
}

void load_directory(ROKU &engine) {
  log_line(u"----------");
  select_charset(".ocp");
  log_line_bytes("load: ", engine.ghost_dir);
  load_ghost(engine);
}

int load_steps(ROKU &engine, char *h, long len) {
  if (!take_host_block(h, len, engine.ghost_dir)) return 0;
  load_directory(engine);
  return 1;
}

char *request_steps(ROKU &engine, char *h, long *len) {
  std::string request_bytes, reply_bytes;
  if (!take_host_block(h, *len, request_bytes)) return nullptr;
  dispatch(engine, request_bytes, reply_bytes);
  char *block = static_cast<char *>(plat_global_alloc(reply_bytes.size()));
  if (!block) {
    *len = 0;
    return nullptr;
  }
  std::memcpy(block, reply_bytes.data(), reply_bytes.size());
  *len = static_cast<long>(reply_bytes.size());
  return block;
}

} // namespace

int load(char *h, long len) {
  try {
    return load_steps(roku(), h, len);
  } catch (...) {
    log_oops();
    return 0;
  }
}

char *request(char *h, long *len) {
  try {
    if (!len) {
      // Without a length the request cannot be read nor the reply described.
      if (h) plat_global_free(h);
      return nullptr;
    }
    return request_steps(roku(), h, len);
  } catch (...) {
    log_oops();
    save_after_error(roku());
    return nullptr;
  }
}

int unload(void) {
  try {
    log_line_bytes("unload");
    tracked_leak_check();
  } catch (...) {
    log_oops();
  }
  return 1;
}

int engine_load_directory(ROKU &engine, const std::string &ghost_dir) {
  try {
    engine.ghost_dir = ghost_dir;
    load_directory(engine);
    return 1;
  } catch (...) {
    log_oops();
    return 0;
  }
}

bool engine_request_bytes(ROKU &engine, const std::string &request, std::string &reply) {
  reply.clear();
  try {
    // As from a host's block: a zero byte ends the request.
    dispatch(engine, std::string(request.c_str()), reply);
    return true;
  } catch (...) {
    log_oops();
    save_after_error(engine);
    return false;
  }
}
