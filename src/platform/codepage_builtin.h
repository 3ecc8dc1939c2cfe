// codepage_builtin: code-page tables packed into the library's own data, for a platform whose
// C library has no converter for them (Emscripten). tools/codepage_gen.cpp writes the packed
// tables from the POSIX ones at build time; unpacking gives those tables back exactly.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/codepage.h"

// The units of one lead byte's trail bytes first_trail .. first_trail + count - 1, from
// CP_PACKED::units[offset]; CP_PACKED_NONE where the pair is no character.
struct CP_PACKED_LEAD {
  uint8_t lead, first_trail;
  uint16_t count;
  uint32_t offset;
};
constexpr uint16_t CP_PACKED_NONE = 0xFFFF;

// A unit whose bytes are not those of its first decoding (singles first, then pairs in byte
// order): len 0 when the unit has no bytes at all.
struct CP_PACKED_ENCODING {
  uint16_t unit;
  uint8_t len, b0, b1;
};

struct CP_PACKED {
  const int32_t *single; // 256 entries: a unit, CP_NO_CHAR or CP_LEAD_BYTE
  const CP_PACKED_LEAD *leads;
  size_t lead_count;
  const uint16_t *units;
  const CP_PACKED_ENCODING *encodings;
  size_t encoding_count;
};

// The generated tables (codepage_tables.cpp in the build).
extern const CP_PACKED CP_PACKED_932, CP_PACKED_949;

CP_TABLES cp_unpack(const CP_PACKED &packed);
// Gives every unit the bytes of its first decoding; the encodings of CP_PACKED are what
// differs from this.
void cp_first_decodings(CP_TABLES &t);
