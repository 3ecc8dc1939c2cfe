// codepage: the exact tables behind the code-page conversions, for the platforms whose own
// converter cannot serve them (posix.cpp reads them off iconv, emscripten.cpp unpacks the
// tables built into the library).
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t CP_NO_CHAR = -1;
constexpr int32_t CP_LEAD_BYTE = -2;

// Wide unit -> bytes (only units whose bytes decode back to the same unit) and bytes -> wide
// unit for single bytes and lead/trail pairs.
struct CP_TABLES {
  std::array<int32_t, 256> single{};       // a unit, CP_NO_CHAR or CP_LEAD_BYTE
  std::vector<int32_t> pair;               // lead * 256 + trail -> unit or CP_NO_CHAR
  std::vector<uint8_t> enc_len;            // 0: no character for the unit
  std::vector<std::array<uint8_t, 2>> enc; // the bytes of a unit
};

// The tables of PLAT_CP_JAPANESE or PLAT_CP_KOREAN, made once; each platform has its own.
const CP_TABLES &cp_tables(int cp);

// The tables of an iconv code page ("CP932", "CP949") with the Windows mappings glibc lacks;
// ASCII alone when iconv has no such code page.
CP_TABLES cp_tables_from_iconv(const char *name);

// The conversions of platform.h through a code page's tables.
bool cp_mb_to_wide(const CP_TABLES &t, const std::string &in, std::u16string &out);
bool cp_wide_to_mb(const CP_TABLES &t, const std::u16string &in, std::string &out);
bool cp_wide_unit_to_mb(const CP_TABLES &t, char16_t unit, std::string &out);
