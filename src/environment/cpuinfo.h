// cpuinfo: processor, OS and memory facts as ready-made texts for the "%" variables.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

struct CPUINFO {
  std::u16string os_version, os_build, os_name;
  std::u16string cpu_name, cpu_count;
  std::u16string mmx, sse, sse2, mmx_ext, now3d, now3d_ext;
  std::u16string cpu_vendor, cpu_type, cpu_family, cpu_model, cpu_stepping;
  std::u16string mem_load, phys_total, phys_avail, page_total, page_avail, virt_total, virt_avail;

  CPUINFO(); // read_os_version, then identify_processor
};

void read_os_version(CPUINFO &cpu);
void identify_processor(CPUINFO &cpu);
void read_memory_status(CPUINFO &cpu);

// The same from facts given by the caller (this machine's come from the platform layer),
// so that other systems and processors can be described.
struct PLAT_OS_VERSION;
struct PLAT_SYSTEM_INFO;
struct PLAT_MEMORY_STATUS;
using CPUID_FN = std::function<void(uint32_t leaf, uint32_t regs[4])>;
void read_os_version_from(CPUINFO &cpu, const PLAT_OS_VERSION &version);
void identify_processor_from(CPUINFO &cpu, const PLAT_SYSTEM_INFO &info, bool cpuid_available,
                             const CPUID_FN &cpuid);
void read_memory_status_from(CPUINFO &cpu, const PLAT_MEMORY_STATUS &status);
