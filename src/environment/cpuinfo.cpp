// Placeholder bodies until the unit is written.
#include "environment/cpuinfo.h"

#include "module/roku.h"
CPUINFO::CPUINFO() { read_os_version(*this); identify_processor(*this); }
void read_os_version(CPUINFO &) {}
void identify_processor(CPUINFO &) {}
void read_memory_status(CPUINFO &) {}
