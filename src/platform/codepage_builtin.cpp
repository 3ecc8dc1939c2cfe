// Unpacking the code-page tables built into the library.
#include "platform/codepage_builtin.h"

void cp_first_decodings(CP_TABLES &t) {
  t.enc_len.assign(65536, 0);
  t.enc.assign(65536, {0, 0});
  auto give = [&](int32_t unit, uint8_t len, uint8_t b0, uint8_t b1) {
    // The negative markers must be turned away before they index the tables. A nonzero length
    // means an earlier code has the unit, so the first one wins.
    if (unit < 0 || t.enc_len[unit]) return;
    t.enc_len[unit] = len;
    t.enc[unit] = {b0, b1};
  };
  for (int b = 0; b < 256; ++b)
    give(t.single[b], 1, static_cast<uint8_t>(b), 0);
  for (int code = 0; code < 65536; ++code)
    give(t.pair[code], 2, static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code & 0xFF));
}

CP_TABLES cp_unpack(const CP_PACKED &packed) {
  CP_TABLES t;
  for (int b = 0; b < 256; ++b)
    t.single[b] = packed.single[b];
  t.pair.assign(65536, CP_NO_CHAR);
  for (size_t i = 0; i < packed.lead_count; ++i) {
    const CP_PACKED_LEAD &lead = packed.leads[i];
    for (uint16_t k = 0; k < lead.count; ++k) {
      uint16_t unit = packed.units[lead.offset + k];
      // Lead 0x81, first trail 0x40 and k 2 fill entry 0x8142.
      if (unit != CP_PACKED_NONE) t.pair[lead.lead * 256 + lead.first_trail + k] = unit;
    }
  }
  // Needs single and pair complete, and must precede the exceptions below, which overwrite its
  // choices; a length of 0 there takes a unit's bytes away.
  cp_first_decodings(t);
  for (size_t i = 0; i < packed.encoding_count; ++i) {
    const CP_PACKED_ENCODING &e = packed.encodings[i];
    t.enc_len[e.unit] = e.len;
    t.enc[e.unit] = {e.b0, e.b1};
  }
  return t;
}
