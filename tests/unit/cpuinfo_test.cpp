// Processor, OS and memory facts turned into the texts sentences show.
#include <gtest/gtest.h>

#include <array>
#include <map>

#include "environment/cpuinfo.h"
#include "platform/platform.h"
#include "test_support.h"
#include "text/tracked.h"

namespace {

// Four characters as a register holds them, the first in the least significant byte.
uint32_t chars(const char *four) {
  // Going from the last character to the first leaves the first in the low byte: "Genu" gives
  // 0x756E6547, with 'G' (0x47) lowest. The unsigned cast keeps a negative char from setting the
  // higher bits.
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i)
    v = (v << 8) | static_cast<unsigned char>(four[i]);
  return v;
}

using LEAVES = std::map<uint32_t, std::array<uint32_t, 4>>;

// The map is captured by value, so the returned function stays usable after a temporary argument
// is gone. A leaf that is not in the map answers with four zeros.
CPUID_FN cpuid_of(const LEAVES &leaves) {
  return [leaves](uint32_t leaf, uint32_t regs[4]) {
    auto it = leaves.find(leaf);
    for (int i = 0; i < 4; ++i)
      regs[i] = it == leaves.end() ? 0 : it->second[i];
  };
}

// An Intel-like processor: vendor, leaf 1 with an extended family, extended leaves and a
// name that starts with blanks and whose first piece ends with one.
LEAVES full_processor() {
  // Registers are listed as EAX, EBX, ECX, EDX, so the vendor text is stored out of reading order:
  // EBX, EDX, ECX spell GenuineIntel. In 0x0FF03F29 the low digits give stepping 9, model 2,
  // family 15 and type 3. The extended family 0xFF is set as well, and the expected "15" shows
  // that it is not added. The blanks that end the second name piece must vanish too, which
  // trimming the joined name would not achieve.
  return {
      {0x0, {0xD, chars("Genu"), chars("ntel"), chars("ineI")}},
      {0x1, {0x0FF03F29, 0, 0, (1u << 23) | (1u << 26)}},
      {0x80000000, {0x80000004, 0, 0, 0}},
      {0x80000001, {0, 0, 0, (1u << 31) | (1u << 22)}},
      {0x80000002, {chars("   I"), chars("ntel"), chars("(R) "), chars("Pent")}},
      {0x80000003, {chars("ium("), chars("R) 4"), chars(" CPU"), chars("    ")}},
      {0x80000004, {chars("3.00"), chars("GHz\0"), 0, 0}},
  };
}

TEST(CpuinfoTest, OsVersionAndFamilyName) {
  struct Case {
    PLAT_OS_VERSION v;
    std::u16string version, build, name;
  };
  // The first number selects the platform and the next two the version. The build keeps the low 16
  // bits: 0x040A0AAE gives 0x0AAE, which is 2734. Versions without a name of their own fall back
  // per platform, so 4.3 on platform 1 becomes Windows and 6.1 on platform 2 becomes WindowsNT.
  const std::vector<Case> cases = {
      {{0, 3, 10, 0}, u"3.10", u"0", u"Win32S"},
      {{1, 4, 0, 950}, u"4.0", u"950", u"Windows95"},
      {{1, 4, 10, 0x040A0AAE}, u"4.10", u"2734", u"Windows98"},
      {{1, 4, 90, 3000}, u"4.90", u"3000", u"WindowsME"},
      {{1, 4, 3, 0}, u"4.3", u"0", u"Windows"},
      {{2, 4, 0, 1381}, u"4.0", u"1381", u"WindowsNT"},
      {{2, 3, 51, 0}, u"3.51", u"0", u"WindowsNT"},
      {{2, 5, 0, 2195}, u"5.0", u"2195", u"Windows2000"},
      {{2, 5, 1, 2600}, u"5.1", u"2600", u"WindowsXP"},
      {{2, 5, 2, 3790}, u"5.2", u"3790", u"WindowsNT"},
      {{2, 6, 1, 7601}, u"6.1", u"7601", u"WindowsNT"},
      {{7, 6, 1, 0}, u"6.1", u"0", u"Unknown"},
  };
  for (const Case &c : cases) {
    CPUINFO cpu;
    read_os_version_from(cpu, c.v);
    EXPECT_EQ(cpu.os_version, c.version);
    EXPECT_EQ(cpu.os_build, c.build);
    EXPECT_EQ(cpu.os_name, c.name) << U8(c.version);
  }
}

TEST(CpuinfoTest, ProcessorIdentification) {
  // Both variants lower just the reported highest leaf and leave the other leaves in the map, so
  // reading past that limit would bring in values the rows do not expect.
  LEAVES no_extended = full_processor();
  no_extended[0x80000000] = {0x80000000, 0, 0, 0};
  LEAVES no_standard = full_processor();
  no_standard[0x0] = {0, 0, 0, 0};
  struct Case {
    const char *what;
    bool available;
    LEAVES leaves;
    uint32_t processor_type;
    std::u16string name, vendor, count, family, model, stepping, type;
    std::u16string mmx, sse, sse2, mmx_ext, now3d, now3d_ext;
  };
  // Without CPUID the name comes from the processor type and the count stays empty, even though
  // the system info holds 4. Without extended leaves the type again supplies the name, here 486.
  // Without standard leaves the name still comes from the extended ones, but the vendor, family
  // and MMX to SSE2 fields keep their defaults.
  const std::vector<Case> cases = {
      {"no CPUID", false, full_processor(), 586, u"Pentium", u"Unknown", u"", u"0", u"0", u"0", u"",
       u"NotReady", u"NotReady", u"NotReady", u"NotReady", u"NotReady", u"NotReady"},
      {"full", true, full_processor(), 586, u"Intel(R) Pentium(R) 4 CPU3.00GHz", u"GenuineIntel",
       u"4", u"15", u"2", u"9", u"3", u"Ready", u"NotReady", u"Ready", u"Ready", u"Ready",
       u"NotReady"},
      {"no extended leaves", true, no_extended, 486, u"486", u"GenuineIntel", u"4", u"15", u"2",
       u"9", u"3", u"Ready", u"NotReady", u"Ready", u"NotReady", u"NotReady", u"NotReady"},
      {"no standard leaves", true, no_standard, 386, u"Intel(R) Pentium(R) 4 CPU3.00GHz",
       u"Unknown", u"4", u"0", u"0", u"0", u"", u"NotReady", u"NotReady", u"NotReady", u"Ready",
       u"Ready", u"NotReady"},
  };
  for (const Case &c : cases) {
    CPUINFO cpu;
    identify_processor_from(cpu, PLAT_SYSTEM_INFO{c.processor_type, 4}, c.available,
                            cpuid_of(c.leaves));
    SCOPED_TRACE(c.what);
    EXPECT_EQ(U8(cpu.cpu_name), U8(c.name));
    EXPECT_EQ(cpu.cpu_vendor, c.vendor);
    EXPECT_EQ(cpu.cpu_count, c.count);
    EXPECT_EQ(cpu.cpu_family, c.family);
    EXPECT_EQ(cpu.cpu_model, c.model);
    EXPECT_EQ(cpu.cpu_stepping, c.stepping);
    EXPECT_EQ(cpu.cpu_type, c.type);
    EXPECT_EQ(cpu.mmx, c.mmx);
    EXPECT_EQ(cpu.sse, c.sse);
    EXPECT_EQ(cpu.sse2, c.sse2);
    EXPECT_EQ(cpu.mmx_ext, c.mmx_ext);
    EXPECT_EQ(cpu.now3d, c.now3d);
    EXPECT_EQ(cpu.now3d_ext, c.now3d_ext);
  }
}

TEST(CpuinfoTest, MissingBlocksLeaveVendorOrNameAndNothingElse) {
  struct Case {
    uint32_t leaf_before_failure; // the block taken right after this leaf cannot be had
    std::u16string vendor, name;
  };
  // A failed name block leaves an empty name, not the "Pentium" that the processor type would
  // give.
  const std::vector<Case> cases = {
      {0x0, u"Unknown", u"Intel(R) Pentium(R) 4 CPU3.00GHz"},
      {0x80000001, u"GenuineIntel", u""},
  };
  for (const Case &c : cases) {
    CPUINFO cpu;
    CPUID_FN leaves = cpuid_of(full_processor());
    // The real answer is filled in first and the failure armed afterwards, so the registers are
    // good and it is the next tracked block that fails.
    CPUID_FN failing = [&](uint32_t leaf, uint32_t regs[4]) {
      leaves(leaf, regs);
      if (leaf == c.leaf_before_failure) tracked_fail_after(0);
    };
    identify_processor_from(cpu, PLAT_SYSTEM_INFO{586, 2}, true, failing);
    // Failing is switched off before the checks and before the next row. The family must still be
    // read, and no tracked block may remain held after the failure.
    tracked_fail_after(-1);
    EXPECT_EQ(cpu.cpu_vendor, c.vendor);
    EXPECT_EQ(cpu.cpu_name, c.name);
    EXPECT_EQ(cpu.cpu_family, u"15");
    EXPECT_EQ(tracked_outstanding(), 0);
  }
}

TEST(CpuinfoTest, MemoryStatusInMebibytesAndLoad) {
  // Multiples up to 3 * GiB fit in 32 bits; 4 * GiB would wrap to zero, hence 0xFFFFFFFF as the
  // largest amount below.
  const uint32_t GiB = 1u << 30;
  struct Case {
    PLAT_MEMORY_STATUS m;
    std::u16string load, phys_total, phys_avail;
  };
  // A reported load from 1 to 100 is kept, as the 37 and 100 rows show; 0 or 150 is replaced by
  // the used share. For 2048 and 512 that is 1536 / 2048, or 75. Used bytes times 100 exceed 32
  // bits in that row, so a narrow product would give a wrong load. With a total of zero the load
  // must come out as 0 without a division.
  const std::vector<Case> cases = {
      {{37, 2 * GiB, GiB, 0, 0, 0, 0}, u"37", u"2048", u"1024"},
      {{0, 2 * GiB, GiB / 2, 0, 0, 0, 0}, u"75", u"2048", u"512"}, // load derived
      {{150, 4000000000u, 1000000000u, 0, 0, 0, 0}, u"75", u"3814", u"953"},
      {{0, 0, 0, 0, 0, 0, 0}, u"0", u"0", u"0"},
      {{100, 0xFFFFFFFFu, 0xFFFFFFFFu, 0, 0, 0, 0}, u"100", u"4095", u"4095"},
  };
  for (const Case &c : cases) {
    CPUINFO cpu;
    read_memory_status_from(cpu, c.m);
    EXPECT_EQ(cpu.mem_load, c.load) << U8(c.phys_total);
    EXPECT_EQ(cpu.phys_total, c.phys_total);
    EXPECT_EQ(cpu.phys_avail, c.phys_avail);
  }
  CPUINFO cpu;
  // The last amount is 1024.5 MiB, chosen so that rounding up and cutting off give different
  // texts.
  read_memory_status_from(cpu, {50, 0, 0, 3 * GiB, 2 * GiB, 2 * GiB, GiB + (1u << 19)});
  EXPECT_EQ(cpu.page_total, u"3072");
  EXPECT_EQ(cpu.page_avail, u"2048");
  EXPECT_EQ(cpu.virt_total, u"2048");
  EXPECT_EQ(cpu.virt_avail, u"1024"); // truncated, not rounded
}

TEST(CpuinfoTest, MemoryFieldsAreEmptyUntilRead) {
  CPUINFO cpu;
  EXPECT_TRUE(cpu.mem_load.empty());
  EXPECT_TRUE(cpu.phys_total.empty());
  // This reads the real machine, whose figures are unknown here, so the test asks merely for some
  // text. An empty field means not read yet, which differs from a reading of "0".
  read_memory_status(cpu);
  EXPECT_FALSE(cpu.mem_load.empty());
}

} // namespace
