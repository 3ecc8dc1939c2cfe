// Code-page conversions through exact tables (codepage.h), on POSIX and Emscripten; where
// the tables come from is each platform's part.
#include "platform/codepage.h"
#include "platform/platform.h"

int plat_system_codepage() { return PLAT_CP_JAPANESE; }

bool cp_mb_to_wide(const CP_TABLES &t, const std::string &in, std::u16string &out) {
  // Never more units than bytes: written in place, then cut to what was written, which on a
  // fault is what converted before it.
  out.resize(in.size());
  char16_t *to = out.data();
  const uint8_t *b = reinterpret_cast<const uint8_t *>(in.data());
  const size_t n = in.size();
  bool ok = true;
  for (size_t i = 0; i < n;) {
    int32_t unit = t.single[b[i]];
    if (unit == CP_LEAD_BYTE) {
      unit = i + 1 < n ? t.pair[b[i] * 256 + b[i + 1]] : -1;
      i += 2;
    } else {
      i += 1;
    }
    if (unit < 0) {
      ok = false;
      break;
    }
    *to++ = static_cast<char16_t>(unit);
  }
  out.resize(static_cast<size_t>(to - out.data()));
  return ok;
}

bool cp_wide_to_mb(const CP_TABLES &t, const std::u16string &in, std::string &out) {
  out.clear();
  out.reserve(in.size() * 2);
  bool ok = true;
  for (char16_t u : in) {
    uint8_t len = t.enc_len[u];
    if (len == 0) {
      ok = false;
      continue;
    }
    out.append(reinterpret_cast<const char *>(t.enc[u].data()), len);
  }
  return ok;
}

bool cp_wide_unit_to_mb(const CP_TABLES &t, char16_t unit, std::string &out) {
  out.clear();
  uint8_t len = t.enc_len[unit];
  if (len == 0) return false;
  out.assign(reinterpret_cast<const char *>(t.enc[unit].data()), len);
  return true;
}

bool plat_mb_to_wide(int cp, const std::string &in, std::u16string &out) {
  return cp_mb_to_wide(cp_tables(cp), in, out);
}

bool plat_wide_to_mb(int cp, const std::u16string &in, std::string &out) {
  return cp_wide_to_mb(cp_tables(cp), in, out);
}

bool plat_wide_unit_to_mb(int cp, char16_t unit, std::string &out) {
  return cp_wide_unit_to_mb(cp_tables(cp), unit, out);
}

int plat_max_char_bytes(int) { return 2; }
