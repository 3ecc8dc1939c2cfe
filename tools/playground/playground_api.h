// playground_api: the playground's C entry points, as the page's JavaScript calls them: UTF-8 text
// in, the JSON of playground.h out, valid until the next call on the same handle. No
// exception leaves them.
#pragma once

struct PLAYGROUND;

extern "C" {
PLAYGROUND *pg_create();
void pg_destroy(PLAYGROUND *pg);
const char *pg_open(PLAYGROUND *pg, const char *dir, const char *prelude);
const char *pg_command(PLAYGROUND *pg, const char *line);
const char *pg_choose(PLAYGROUND *pg, const char *id);
const char *pg_reload(PLAYGROUND *pg);
const char *pg_explain(PLAYGROUND *pg);
const char *pg_read(PLAYGROUND *pg, const char *path);
const char *pg_write(PLAYGROUND *pg, const char *path, const char *text);
const char *pg_new(PLAYGROUND *pg, const char *dir, const char *lang);
const char *pg_language(PLAYGROUND *pg, const char *lang);
}
