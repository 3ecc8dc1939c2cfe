// tracked: guarded raw buffers counted for leak reports; each request names its source unit.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

void *tracked_alloc(const char *unit, int line, size_t n);
void tracked_free(const char *unit, int line, void *p);
void tracked_dump(const std::string &title, const unsigned char *block, uint32_t n);
void tracked_leak_check();
int32_t tracked_outstanding();

// Tests only: make the allocation after the next n succeed fail (negative: never fail).
void tracked_fail_after(int32_t n);
