// cpuinfo: processor, OS and memory facts as ready-made texts for the "%" variables.
#include "environment/cpuinfo.h"

#include <cstring>

#include "platform/platform.h"
#include "text/tracked.h"
#include "text/trim.h"

namespace {

const char16_t *const READY = u"Ready";
const char16_t *const NOT_READY = u"NotReady";

// Tests a single bit by moving it down to bit 0, so bit must lie in 0 to 31.
const char16_t *feature(uint32_t reg, int bit) { return (reg >> bit) & 1 ? READY : NOT_READY; }

// The cast keeps values up to 0x7FFFFFFF. Memory sizes arrive here already shifted right by 20, so
// they are at most 4095.
std::u16string unsigned_text(uint32_t n) { return int_text(static_cast<int32_t>(n)); }

// The build number plays no part. Under platform 2, versions other than 5.0 and 5.1 fall back to
// WindowsNT, and a platform outside 0 to 2 gives Unknown.
const char16_t *family_name(const PLAT_OS_VERSION &v) {
  switch (v.platform) {
  case 0:
    return u"Win32S";
  case 1:
    if (v.major == 4 && v.minor == 0) return u"Windows95";
    if (v.major == 4 && v.minor == 10) return u"Windows98";
    if (v.major == 4 && v.minor == 90) return u"WindowsME";
    return u"Windows";
  case 2:
    if (v.major == 5 && v.minor == 0) return u"Windows2000";
    if (v.major == 5 && v.minor == 1) return u"WindowsXP";
    return u"WindowsNT";
  default:
    return u"Unknown";
  }
}

const char16_t *processor_type_name(uint32_t type) {
  switch (type) {
  case 386:
    return u"386";
  case 486:
    return u"486";
  case 586:
    return u"Pentium";
  default:
    return u"Unknown";
  }
}

// The registers' bytes, least significant first, as text up to the first zero byte.
std::u16string register_text(char *block, const uint32_t *regs, int count) {
  // block must have room for count * 4 + 1 bytes. Taking the low byte first turns 0x756E6547 into
  // 47 65 6E 75, which reads "Genu".
  for (int r = 0; r < count; ++r)
    for (int b = 0; b < 4; ++b)
      block[r * 4 + b] = static_cast<char>((regs[r] >> (8 * b)) & 0xFF);
  // The registers may hold no zero byte at all, so this terminator is what stops the loop below.
  block[count * 4] = 0;
  std::u16string text;
  // Going through unsigned char keeps a byte such as 0x80 from being sign-extended to 0xFF80.
  for (const char *p = block; *p; ++p)
    text += static_cast<char16_t>(static_cast<unsigned char>(*p));
  return text;
}

// Without a block the vendor keeps the text the caller set before.
void read_vendor(CPUINFO &cpu, const uint32_t leaf0[4]) {
  char *block = static_cast<char *>(tracked_alloc("cpuinfo", __LINE__, 26));
  if (!block) return;
  // CPUID leaf 0 spreads the twelve vendor letters over the registers in this order; plain
  // register order would scramble them.
  const uint32_t order[3] = {leaf0[1], leaf0[3], leaf0[2]}; // EBX, EDX, ECX
  cpu.cpu_vendor = register_text(block, order, 3);
  tracked_free("cpuinfo", __LINE__, block);
}

// Only valid when leaf 0 reported a highest leaf of at least 1. EAX packs the numbers in bit
// fields: 0x000306A9 gives stepping 9, model 10, family 6 and type 0.
void read_signature(CPUINFO &cpu, const CPUID_FN &cpuid) {
  uint32_t regs[4] = {};
  cpuid(1, regs);
  const uint32_t eax = regs[0], edx = regs[3];
  cpu.mmx = feature(edx, 23);
  cpu.sse = feature(edx, 25);
  cpu.sse2 = feature(edx, 26);
  cpu.cpu_type = unsigned_text((eax >> 12) & 3);
  cpu.cpu_family = unsigned_text((eax >> 8) & 15);
  cpu.cpu_model = unsigned_text((eax >> 4) & 15);
  cpu.cpu_stepping = unsigned_text(eax & 15);
}

// Replaces the name taken from the processor type. The clearing comes first, so the name ends up
// empty when no block can be had.
void read_extended_name(CPUINFO &cpu, const CPUID_FN &cpuid) {
  cpu.cpu_name.clear();
  char *block = static_cast<char *>(tracked_alloc("cpuinfo", __LINE__, 34));
  if (!block) return;
  // Each of the three leaves gives 16 bytes, so the name has at most 48 characters. The one block
  // is reused and needs 17 bytes per pass.
  for (uint32_t leaf = 0x80000002u; leaf <= 0x80000004u; ++leaf) {
    uint32_t regs[4] = {};
    cpuid(leaf, regs);
    cpu.cpu_name += register_text(block, regs, 4);
    trim_blanks(cpu.cpu_name);
  }
  tracked_free("cpuinfo", __LINE__, block);
}

} // namespace

// The memory texts stay empty until read_memory_status is called.
CPUINFO::CPUINFO() {
  read_os_version(*this);
  identify_processor(*this);
}

void read_os_version(CPUINFO &cpu) { read_os_version_from(cpu, plat_os_version()); }

void read_os_version_from(CPUINFO &cpu, const PLAT_OS_VERSION &v) {
  cpu.os_version = unsigned_text(v.major) + u"." + unsigned_text(v.minor);
  // Windows 9x puts the version in the high word of the build number: 0x040A08AE must give 2222,
  // its low word 0x08AE.
  cpu.os_build = unsigned_text(v.build & 0xFFFF);
  cpu.os_name = family_name(v);
}

void identify_processor(CPUINFO &cpu) {
  identify_processor_from(cpu, plat_system_info(), plat_cpuid_available(), plat_cpuid);
}

void identify_processor_from(CPUINFO &cpu, const PLAT_SYSTEM_INFO &info, bool cpuid_available,
                             const CPUID_FN &cpuid) {
  // Every processor text gets a default before the first return, so a second call on the same
  // object leaves nothing from the first.
  cpu.cpu_name = processor_type_name(info.processor_type);
  cpu.cpu_vendor = u"Unknown";
  for (std::u16string *f :
       {&cpu.mmx, &cpu.sse, &cpu.sse2, &cpu.mmx_ext, &cpu.now3d, &cpu.now3d_ext})
    *f = NOT_READY;
  cpu.cpu_family = cpu.cpu_model = cpu.cpu_stepping = u"0";
  cpu.cpu_type.clear(); // empty until leaf 1 is read
  cpu.cpu_count.clear();
  if (!cpuid_available) return;
  cpu.cpu_count = unsigned_text(info.processor_count);

  uint32_t regs[4] = {};
  cpuid(0, regs);
  // Leaf 0 returns the highest basic leaf in EAX; with 0 there is no leaf 1 to read.
  if (regs[0] != 0) {
    read_vendor(cpu, regs);
    read_signature(cpu, cpuid);
  }
  cpuid(0x80000000u, regs);
  // EAX now holds the highest extended leaf. A value not above 0x80000000 means there are none,
  // and the name from the processor type stays.
  if (regs[0] <= 0x80000000u) return;
  cpuid(0x80000001u, regs);
  cpu.mmx_ext = feature(regs[3], 22);
  cpu.now3d = feature(regs[3], 31);
  cpu.now3d_ext = feature(regs[3], 30);
  read_extended_name(cpu, cpuid);
}

void read_memory_status(CPUINFO &cpu) { read_memory_status_from(cpu, plat_memory_status()); }

void read_memory_status_from(CPUINFO &cpu, const PLAT_MEMORY_STATUS &m) {
  // Shifting by 20 gives whole megabytes, rounded down; a saturated count of 0xFFFFFFFF shows as
  // 4095.
  cpu.phys_total = unsigned_text(m.phys_total >> 20);
  cpu.phys_avail = unsigned_text(m.phys_avail >> 20);
  cpu.page_total = unsigned_text(m.page_total >> 20);
  cpu.page_avail = unsigned_text(m.page_avail >> 20);
  cpu.virt_total = unsigned_text(m.virt_total >> 20);
  cpu.virt_avail = unsigned_text(m.virt_avail >> 20);
  // A load of 0 or above 100 is worked out from the physical counts instead: 1000 total with 250
  // available gives 100 - 25 = 75. This needs phys_avail no larger than phys_total; a total of 0
  // skips the division and keeps the given load.
  uint32_t load = m.load;
  // Wide product: avail * 100 overflows 32 bits once more than 42 MB are free.
  if ((load == 0 || load > 100) && m.phys_total != 0)
    load = 100u - static_cast<uint32_t>(uint64_t{m.phys_avail} * 100u / m.phys_total);
  cpu.mem_load = unsigned_text(load);
}
