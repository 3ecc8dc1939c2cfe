// Writes every mapping of a code page as the platform layer sees it, so the parity run can
// compare the POSIX tables with the Windows conversions entry by entry.
//   codepage_dump CODEPAGE OUT
#include "platform/platform.h"

#include <cstdio>
#include <cstdlib>

namespace {

void dump_bytes(FILE *f, int cp) {
  for (int lead = 0; lead < 256; ++lead) {
    std::u16string wide;
    if (plat_mb_to_wide(cp, std::string(1, static_cast<char>(lead)), wide)) {
      std::fprintf(f, "%02X %04X\n", lead, static_cast<unsigned>(wide[0]));
      continue;
    }
    for (int trail = 0; trail < 256; ++trail) {
      std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
      if (plat_mb_to_wide(cp, pair, wide))
        std::fprintf(f, "%02X%02X %04X\n", lead, trail, static_cast<unsigned>(wide[0]));
    }
  }
}

void dump_units(FILE *f, int cp) {
  for (unsigned unit = 0; unit < 0x10000; ++unit) {
    std::string bytes;
    if (!plat_wide_unit_to_mb(cp, static_cast<char16_t>(unit), bytes)) continue;
    std::fprintf(f, "U+%04X", unit);
    for (unsigned char b : bytes)
      std::fprintf(f, " %02X", b);
    std::fprintf(f, "\n");
  }
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: codepage_dump CODEPAGE OUT\n");
    return 2;
  }
  FILE *f = std::fopen(argv[2], "wb");
  if (!f) return 1;
  int cp = std::atoi(argv[1]);
  dump_bytes(f, cp);
  dump_units(f, cp);
  return std::fclose(f) == 0 ? 0 : 1;
}
