// Code-page tables read off the C library's iconv. iconv is too slow to call for every
// character the engine checks, and it maps some units to bytes that read back as another unit,
// so each code page is turned once into exact tables.
#include "platform/codepage.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace {

// Converts in with cd; true when all of it converted. out receives the result.
bool iconv_all(iconv_t cd, const char *in, size_t len, char *out, size_t cap, size_t &out_len) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char *ip = const_cast<char *>(in);
  char *op = out;
  size_t il = len, ol = cap;
  size_t r = iconv(cd, &ip, &il, &op, &ol);
  out_len = cap - ol;
  if (r == static_cast<size_t>(-1)) return false;
  return il == 0;
}

int32_t decode_one(iconv_t cd, const char *bytes, size_t len, bool &incomplete) {
  char out[8];
  size_t out_len = 0;
  incomplete = false;
  errno = 0;
  if (iconv_all(cd, bytes, len, out, sizeof out, out_len) && out_len == 2)
    return static_cast<uint8_t>(out[0]) | (static_cast<uint8_t>(out[1]) << 8);
  incomplete = errno == EINVAL;
  return CP_NO_CHAR;
}

void build_decode(CP_TABLES &t, iconv_t to_wide) {
  t.pair.assign(65536, CP_NO_CHAR);
  for (int b = 0; b < 256; ++b) {
    char byte = static_cast<char>(b);
    bool incomplete = false;
    int32_t unit = decode_one(to_wide, &byte, 1, incomplete);
    t.single[b] = unit != CP_NO_CHAR ? unit : incomplete ? CP_LEAD_BYTE : CP_NO_CHAR;
    if (t.single[b] != CP_LEAD_BYTE) continue;
    for (int trail = 0; trail < 256; ++trail) {
      char two[2] = {byte, static_cast<char>(trail)};
      t.pair[b * 256 + trail] = decode_one(to_wide, two, 2, incomplete);
    }
  }
}

int32_t decode_bytes(const CP_TABLES &t, const uint8_t *b, size_t len) {
  if (len == 1) return t.single[b[0]] >= 0 ? t.single[b[0]] : CP_NO_CHAR;
  if (len == 2 && t.single[b[0]] == CP_LEAD_BYTE) return t.pair[b[0] * 256 + b[1]];
  return CP_NO_CHAR;
}

void build_encode(CP_TABLES &t, iconv_t to_bytes) {
  t.enc_len.assign(65536, 0);
  t.enc.assign(65536, {0, 0});
  for (uint32_t u = 0; u < 65536; ++u) {
    if (u >= 0xD800 && u <= 0xDFFF) continue; // a lone surrogate is no character
    char in[2] = {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
    char out[8];
    size_t out_len = 0;
    if (!iconv_all(to_bytes, in, 2, out, sizeof out, out_len)) continue;
    if (out_len < 1 || out_len > 2) continue;
    const uint8_t *b = reinterpret_cast<const uint8_t *>(out);
    if (decode_bytes(t, b, out_len) != static_cast<int32_t>(u)) continue; // best fit only
    t.enc_len[u] = static_cast<uint8_t>(out_len);
    t.enc[u] = {b[0], out_len == 2 ? b[1] : uint8_t{0}};
  }
}

// Without a converter the code page still carries ASCII.
void build_ascii_only(CP_TABLES &t) {
  t.pair.assign(65536, CP_NO_CHAR);
  t.enc_len.assign(65536, 0);
  t.enc.assign(65536, {0, 0});
  for (int b = 0; b < 256; ++b)
    t.single[b] = b < 0x80 ? b : CP_NO_CHAR;
  for (int u = 0; u < 0x80; ++u)
    t.enc_len[u] = 1, t.enc[u] = {static_cast<uint8_t>(u), 0};
}

void add_mapping(CP_TABLES &t, const uint8_t *b, size_t len, char16_t unit) {
  if (len == 1 && t.single[b[0]] == CP_NO_CHAR) t.single[b[0]] = unit;
  if (len == 2 && t.single[b[0]] != CP_LEAD_BYTE && t.single[b[0]] != CP_NO_CHAR) return;
  if (len == 2 && t.pair[b[0] * 256 + b[1]] == CP_NO_CHAR) {
    t.single[b[0]] = CP_LEAD_BYTE;
    t.pair[b[0] * 256 + b[1]] = unit;
  }
  if (t.enc_len[unit] == 0) {
    t.enc_len[unit] = static_cast<uint8_t>(len);
    t.enc[unit] = {b[0], len == 2 ? b[1] : uint8_t{0}};
  }
}

// Mappings the Windows code pages have and glibc's lack: 0x80 stands for U+0080, and code
// page 949 gives its user-defined rows 0xC9 and 0xFE the private-use units from U+E000.
void add_windows_mappings(CP_TABLES &t, bool korean) {
  const uint8_t x80 = 0x80;
  add_mapping(t, &x80, 1, u'\u0080');
  if (!korean) return;
  char16_t unit = 0xE000;
  for (uint8_t lead : {uint8_t{0xC9}, uint8_t{0xFE}})
    for (int trail = 0xA1; trail <= 0xFE; ++trail) {
      const uint8_t pair[2] = {lead, static_cast<uint8_t>(trail)};
      add_mapping(t, pair, 2, unit++);
    }
}

} // namespace

CP_TABLES cp_tables_from_iconv(const char *name) {
  CP_TABLES t;
  iconv_t to_wide = iconv_open("UTF-16LE", name);
  iconv_t to_bytes = iconv_open(name, "UTF-16LE");
  const iconv_t none = reinterpret_cast<iconv_t>(-1);
  if (to_wide == none || to_bytes == none) {
    build_ascii_only(t);
  } else {
    build_decode(t, to_wide);
    build_encode(t, to_bytes);
    add_windows_mappings(t, std::strcmp(name, "CP949") == 0);
  }
  if (to_wide != none) iconv_close(to_wide);
  if (to_bytes != none) iconv_close(to_bytes);
  return t;
}
