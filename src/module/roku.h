// roku: the engine object of the process and the exported entry points load, request, unload.
#pragma once
#include <string>

#include "talk/engine.h"

// The engine object of the process, constructed on first use.
ROKU &roku();

// load and request on an engine other than the process's, with their catch-all: for tests
// that run two engines side by side. False (no reply) where request would return none.
int engine_load_directory(ROKU &engine, const std::string &ghost_dir);
bool engine_request_bytes(ROKU &engine, const std::string &request, std::string &reply);

// On ELF the shared library exports exactly these (and their aliases); the DLL uses a .def file.
#if defined(__ELF__)
#define ROKU_API __attribute__((visibility("default")))
#else
#define ROKU_API
#endif

extern "C" {
ROKU_API int load(char *h, long len);
ROKU_API char *request(char *h, long *len);
ROKU_API int unload(void);
}
