/*
 * Wraps the playground functions for callers that speak C. Each call on a handle runs inside
 * guarded, which turns an exception into a JSON error, keeps the answer in the handle and returns
 * a pointer to its text. The caller owns the handle from pg_create until pg_destroy.
 */
#include "playground_api.h"

#include <exception>

#include "playground.h"

namespace {

// The lambdas turn the C strings into std::string when called, so inside the try. Neither pg nor a
// text may be null; an empty prelude is "".
template <typename CALL> const char *guarded(PLAYGROUND *pg, CALL call) {
  try {
    pg->result = call(*pg);
  } catch (const std::exception &e) {
    // These answers carry no "replies" or "output", unlike those built by answer.
    pg->result = json_text({{"ok", false}, {"error", std::string("internal error: ") + e.what()}});
  } catch (...) {
    pg->result = json_text({{"ok", false}, {"error", "internal error"}});
  }
  return pg->result.c_str();
}

} // namespace

extern "C" {

PLAYGROUND *pg_create() { return new PLAYGROUND; }

void pg_destroy(PLAYGROUND *pg) {
  // An exception while closing ends in guarded, so the delete below still happens. Pointers
  // returned earlier die with the handle.
  guarded(pg, [](PLAYGROUND &p) { return playground_close(p); });
  delete pg;
}

const char *pg_open(PLAYGROUND *pg, const char *dir, const char *prelude) {
  return guarded(pg, [dir, prelude](PLAYGROUND &p) { return playground_open(p, dir, prelude); });
}

const char *pg_command(PLAYGROUND *pg, const char *line) {
  return guarded(pg, [line](PLAYGROUND &p) { return playground_command(p, line); });
}

const char *pg_choose(PLAYGROUND *pg, const char *id) {
  return guarded(pg, [id](PLAYGROUND &p) { return playground_choose(p, id); });
}

const char *pg_reload(PLAYGROUND *pg) {
  return guarded(pg, [](PLAYGROUND &p) { return playground_reload(p); });
}

const char *pg_explain(PLAYGROUND *pg) {
  return guarded(pg, [](PLAYGROUND &p) { return playground_explain(p); });
}

const char *pg_read(PLAYGROUND *pg, const char *path) {
  return guarded(pg, [path](PLAYGROUND &p) { return playground_read_file(p, path); });
}

const char *pg_write(PLAYGROUND *pg, const char *path, const char *text) {
  return guarded(pg, [path, text](PLAYGROUND &p) { return playground_write_file(p, path, text); });
}

const char *pg_language(PLAYGROUND *pg, const char *lang) {
  return guarded(pg, [lang](PLAYGROUND &p) { return playground_language(p, lang); });
}

const char *pg_new(PLAYGROUND *pg, const char *dir, const char *lang) {
  return guarded(pg, [dir, lang](PLAYGROUND &p) { return playground_new_ghost(p, dir, lang); });
}
}
