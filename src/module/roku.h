// roku: the engine object of the process and the exported entry points load, request, unload.
#pragma once
#include "talk/engine.h"

// The engine object of the process, constructed on first use.
ROKU &roku();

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
