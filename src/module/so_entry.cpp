// The POSIX shared library's exports: the three entry points and their underscore aliases.
#include "module/roku.h"

#define ROKU_EXPORT extern "C" __attribute__((visibility("default")))

ROKU_EXPORT int _load(char *h, long len) { return load(h, len); }
ROKU_EXPORT char *_request(char *h, long *len) { return request(h, len); }
ROKU_EXPORT int _unload(void) { return unload(); }
