#include "text/charset.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/platform.h"
#include "text/tracked.h"
#include "text/trim.h"

namespace {

// The active conversion, process-wide: a code page of the platform layer. The engine selects
// the system code page before anything is converted; starting there keeps early log lines
// readable too.
struct CONVERSION {
  int codepage = PLAT_CP_SYSTEM;
};
CONVERSION conversion;

constexpr const char *system_name = ".ocp";
constexpr const char *japanese_name = "Shift_JIS";
constexpr const char *korean_name = "EUC-KR";

// The byte appended for a code unit the active conversion lacks: "■" in Shift_JIS.
constexpr char unrepresentable_bytes[] = "\x81\xA1";

// "う゛" with the separate voicing mark, and the same with a space between them.
constexpr std::string_view u_with_voicing_mark = "\x82\xA4\x81\x4A";
constexpr std::string_view u_spaced_voicing_mark = "\x82\xA4\x20\x81\x4A";

std::string lowered(std::string s) {
  to_lower_bytes(s);
  return s;
}

// Keeps the active conversion and selects it again when the scope ends.
struct SystemCodepageScope {
  std::string remembered = active_charset();
  SystemCodepageScope() { select_charset(system_name); }
  ~SystemCodepageScope() { select_charset(remembered); }
};

void append_units_one_by_one(std::string &out, const std::u16string &text) {
  const size_t room = static_cast<size_t>(plat_max_char_bytes(conversion.codepage)) + 1;
  auto *block = static_cast<char *>(tracked_alloc("charset", __LINE__, room));
  if (!block) return;
  std::string unit_bytes;
  for (char16_t unit : text) {
    std::memset(block, 0, room);
    if (!plat_wide_unit_to_mb(conversion.codepage, unit, unit_bytes)) {
      out += unrepresentable_bytes;
      continue;
    }
    std::memcpy(block, unit_bytes.data(), std::min(unit_bytes.size(), room - 1));
    out += block; // as a zero-terminated text: a zero code unit adds nothing
  }
  tracked_free("charset", __LINE__, block);
}

} // namespace

size_t utf8_encode(std::string &out, const std::u16string &text) {
  out.clear();
  for (char16_t u : text) {
    if (u == 0) continue;
    if (u < 0x80) {
      out += static_cast<char>(u);
    } else if (u < 0x800) {
      out += static_cast<char>(0xC0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (u >> 12));
      out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return text.size();
}

// Continuation bytes are not validated and four-byte sequences are cut to 16 bits; a sequence
// cut short by the end of the text is dropped.
namespace {

bool is_continuation(const std::string &bytes, size_t i) {
  return i < bytes.size() && (static_cast<unsigned char>(bytes[i]) & 0xC0) == 0x80;
}

} // namespace

// A lead byte whose sequence is broken by a byte that cannot continue it is dropped alone, so
// the next character (a line end, say) is not swallowed; a sequence cut by the end of the
// text is dropped whole.
size_t utf8_decode(std::u16string &out, const std::string &bytes) {
  out.clear();
  size_t i = 0;
  while (i < bytes.size()) {
    const auto b0 = static_cast<unsigned char>(bytes[i]);
    const size_t length = b0 < 0x80 ? 1 : b0 >= 0xE0 ? 3 : b0 >= 0xC0 ? 2 : 0;
    if (length == 0) { // a stray continuation byte
      i += 1;
      continue;
    }
    size_t valid = 1;
    while (valid < length && is_continuation(bytes, i + valid))
      ++valid;
    if (valid < length) {
      if (i + valid == bytes.size()) break; // cut by the end of the text
      i += 1;
      continue;
    }
    if (length == 1) {
      out += static_cast<char16_t>(b0);
    } else if (length == 3) {
      const auto b1 = static_cast<unsigned char>(bytes[i + 1]);
      const auto b2 = static_cast<unsigned char>(bytes[i + 2]);
      out += static_cast<char16_t>(((b0 & 0x1F) << 12) | ((b1 & 0x7F) << 6) | (b2 & 0x7F));
    } else {
      const auto b1 = static_cast<unsigned char>(bytes[i + 1]);
      out += static_cast<char16_t>(((b0 & 0x3F) << 6) | (b1 & 0x7F));
    }
    i += length;
  }
  return i;
}

void bytes_to_wide(std::u16string &out, std::string bytes) {
  out.clear();
  // The Japanese conversion is code page 932 however it was selected: ".ocp" on a Japanese
  // system is the same conversion as "Shift_JIS".
  const int codepage =
      conversion.codepage == PLAT_CP_SYSTEM ? plat_system_codepage() : conversion.codepage;
  if (codepage == PLAT_CP_JAPANESE) {
    const size_t at = bytes.find(u_with_voicing_mark);
    if (at != std::string::npos)
      bytes.replace(at, u_with_voicing_mark.size(), u_spaced_voicing_mark);
  }
  std::u16string converted;
  plat_mb_to_wide(conversion.codepage, bytes, converted); // on a fault: what converted so far
  auto *block = static_cast<char16_t *>(
      tracked_alloc("charset", __LINE__, (converted.size() + 1) * sizeof(char16_t)));
  if (!block) return;
  std::memcpy(block, converted.data(), converted.size() * sizeof(char16_t));
  out.assign(block, converted.size());
  tracked_free("charset", __LINE__, block);
}

void wide_to_bytes(std::string &out, const std::u16string &text) {
  out.clear();
  std::string converted;
  if (!plat_wide_to_mb(conversion.codepage, text, converted)) {
    append_units_one_by_one(out, text);
    return;
  }
  auto *block = static_cast<char *>(tracked_alloc("charset", __LINE__, converted.size() + 1));
  if (!block) return;
  std::memcpy(block, converted.data(), converted.size());
  out.assign(block, converted.size());
  tracked_free("charset", __LINE__, block);
}

// Built into a new text: replacing in place would move the rest of a long reply once per
// escape. The escapes are ASCII, which the system code page always carries.
void escape_unrepresentable(std::u16string &text) {
  SystemCodepageScope scope;
  std::string unit_bytes;
  std::u16string escaped;
  escaped.reserve(text.size());
  for (char16_t unit : text) {
    if (plat_wide_unit_to_mb(PLAT_CP_SYSTEM, unit, unit_bytes)) {
      escaped += unit;
      continue;
    }
    char escape[16];
    std::snprintf(escape, sizeof escape, "\\_u[0x%04x]", static_cast<unsigned>(unit));
    escaped += widen_ascii(escape);
  }
  text = std::move(escaped);
}

void select_charset(std::string name) {
  if (name.empty()) return;
  to_lower_bytes(name);
  if (name == system_name)
    conversion.codepage = PLAT_CP_SYSTEM;
  else if (name == lowered(japanese_name))
    conversion.codepage = PLAT_CP_JAPANESE;
  else if (name == lowered(korean_name))
    conversion.codepage = PLAT_CP_KOREAN;
}

std::string active_charset() {
  switch (conversion.codepage) {
  case PLAT_CP_JAPANESE:
    return japanese_name;
  case PLAT_CP_KOREAN:
    return korean_name;
  default:
    return system_name;
  }
}

void charset_file_opened(CHARSET_STATE &state) {
  select_charset(system_name);
  state.utf8 = false;
}

bool charset_hash_line(CHARSET_STATE &state, const std::string &raw_line, std::string &declared) {
  constexpr std::string_view key = "#charset:";
  if (raw_line.empty() || raw_line[0] != '#') return false;
  std::string line = raw_line;
  trim_bytes(line);
  to_lower_bytes(line);
  if (line.compare(0, key.size(), key) != 0) return false;
  std::string name = line.substr(key.size());
  trim_bytes(name);
  if (name == lowered("UTF-8"))
    state.utf8 = true;
  else
    select_charset(name);
  declared = line;
  return true;
}

void charset_convert_line(const CHARSET_STATE &state, std::u16string &out, const std::string &raw) {
  if (state.utf8)
    utf8_decode(out, raw);
  else
    bytes_to_wide(out, raw);
}
