// Placeholder bodies until the unit is written.
#include "text/tracked.h"

#include "module/roku.h"
void *tracked_alloc(const char *, int, size_t) { return nullptr; }
void tracked_free(const char *, int, void *) {}
void tracked_dump(const std::string &, const unsigned char *, uint32_t) {}
void tracked_leak_check() {}
int32_t tracked_outstanding() { return 0; }
void tracked_fail_after(int32_t) {}
