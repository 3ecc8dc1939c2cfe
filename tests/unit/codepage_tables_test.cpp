// The code-page tables built into the WebAssembly build (tools/codepage_gen.cpp packs them,
// codepage_builtin.cpp unpacks them) convert exactly as the POSIX platform does: every byte
// and byte pair, every BMP unit, both directions, characters the code page lacks included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/codepage_builtin.h"
#include "platform/platform.h"

namespace {

struct CODE_PAGE {
  int cp;
  const CP_PACKED &packed;
  std::u16string sample; // a text of the code page's own script
};

const CODE_PAGE CODE_PAGES[] = {
    {PLAT_CP_JAPANESE, CP_PACKED_932, u"あア亜・ｱ①￢"},
    {PLAT_CP_KOREAN, CP_PACKED_949, u"가각힣\uE000"},
};

// What a conversion gave: its result and its text, as bytes for the report.
std::string outcome(bool ok, const std::u16string &wide) {
  std::string s = ok ? "ok" : "fail";
  for (char16_t u : wide)
    s += " " + std::to_string(u);
  return s;
}

std::string outcome(bool ok, const std::string &bytes) {
  std::string s = ok ? "ok" : "fail";
  for (unsigned char c : bytes)
    s += " " + std::to_string(c);
  return s;
}

// The first few inputs on which the two differ, each with both outcomes.
struct MISMATCHES {
  std::vector<std::string> shown;
  size_t count = 0;
  void add(const std::string &input, const std::string &posix, const std::string &builtin) {
    if (posix == builtin) return;
    if (++count <= 8) shown.push_back(input + ": posix " + posix + ", built in " + builtin);
  }
};

std::string hex(unsigned n) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04X", n);
  return buf;
}

} // namespace

TEST(BuiltinCodePages, BytesDecodeAsPosix) {
  for (const CODE_PAGE &page : CODE_PAGES) {
    const CP_TABLES builtin = cp_unpack(page.packed);
    MISMATCHES m;
    std::u16string a, b;
    for (unsigned lead = 0; lead < 256; ++lead) {
      // Alone, then before every trail byte, then cut short inside a text.
      std::vector<std::string> inputs{std::string(1, static_cast<char>(lead)),
                                      "x" + std::string(1, static_cast<char>(lead))};
      for (unsigned trail = 0; trail < 256; ++trail)
        inputs.push_back({static_cast<char>(lead), static_cast<char>(trail), 'y'});
      for (const std::string &in : inputs) {
        bool ok_posix = plat_mb_to_wide(page.cp, in, a);
        bool ok_builtin = cp_mb_to_wide(builtin, in, b);
        m.add(std::to_string(page.cp) + " bytes " +
                  hex(static_cast<unsigned char>(in[0]) * 256u +
                      (in.size() > 1 ? static_cast<unsigned char>(in[1]) : 0u)),
              outcome(ok_posix, a), outcome(ok_builtin, b));
      }
    }
    EXPECT_EQ(m.count, 0u) << testing::PrintToString(m.shown);
  }
}

TEST(BuiltinCodePages, UnitsEncodeAsPosix) {
  for (const CODE_PAGE &page : CODE_PAGES) {
    const CP_TABLES builtin = cp_unpack(page.packed);
    MISMATCHES m;
    std::string a, b;
    for (unsigned u = 0; u < 0x10000; ++u) {
      const char16_t unit = static_cast<char16_t>(u);
      const std::string label = std::to_string(page.cp) + " U+" + hex(u);
      bool ok_posix = plat_wide_unit_to_mb(page.cp, unit, a);
      bool ok_builtin = cp_wide_unit_to_mb(builtin, unit, b);
      m.add(label, outcome(ok_posix, a), outcome(ok_builtin, b));
      // Inside a text, where a unit without bytes is left out and the rest converted.
      const std::u16string text = u"a" + std::u16string(1, unit) + u"b";
      ok_posix = plat_wide_to_mb(page.cp, text, a);
      ok_builtin = cp_wide_to_mb(builtin, text, b);
      m.add(label + " in a text", outcome(ok_posix, a), outcome(ok_builtin, b));
    }
    EXPECT_EQ(m.count, 0u) << testing::PrintToString(m.shown);
  }
}

// The build machine's iconv had the code pages: the tables are more than ASCII.
TEST(BuiltinCodePages, HoldTheirScripts) {
  for (const CODE_PAGE &page : CODE_PAGES) {
    const CP_TABLES builtin = cp_unpack(page.packed);
    std::string bytes;
    std::u16string back;
    ASSERT_TRUE(cp_wide_to_mb(builtin, page.sample, bytes)) << page.cp;
    EXPECT_EQ(bytes.size(), 2 * page.sample.size() - (page.cp == PLAT_CP_JAPANESE ? 1 : 0));
    ASSERT_TRUE(cp_mb_to_wide(builtin, bytes, back)) << page.cp;
    EXPECT_EQ(back, page.sample);
  }
}
