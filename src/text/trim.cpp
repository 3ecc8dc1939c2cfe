#include "text/trim.h"

#include <cstring>
#include <stdexcept>

#include "platform/platform.h"
#include "text/charset.h"
#include "text/tracked.h"

namespace {

bool is_byte_blank(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

bool is_delimiter(char16_t c) { return c == u',' || c == u'\r' || c == u'\n'; }

// Trims the zero-terminated text at start in place, keeping start as its first character.
void trim_field(char16_t *start) {
  size_t len = 0;
  while (start[len] != 0)
    ++len;
  while (len > 0 && is_blank(start[len - 1]))
    start[--len] = 0;
  size_t lead = 0;
  while (lead < len && is_blank(start[lead]))
    ++lead;
  if (lead > 0) std::memmove(start, start + lead, (len - lead + 1) * sizeof(char16_t));
}

void strip_to_last_separator(std::string &path, bool keep_directory) {
  size_t sep = path.rfind(plat_path_separator());
  if (keep_directory) {
    path.erase(sep == std::string::npos ? 0 : sep + 1);
  } else if (sep != std::string::npos) {
    path.erase(0, sep + 1);
  }
}

} // namespace

bool is_blank(char16_t c) {
  return c == u'\t' || c == u'\n' || c == u'\r' || c == u' ' || c == u'\u3000';
}

std::u16string &trim_blanks_left(std::u16string &s) {
  size_t n = 0;
  while (n < s.size() && is_blank(s[n]))
    ++n;
  s.erase(0, n);
  return s;
}

std::u16string &trim_blanks_right(std::u16string &s) {
  size_t n = s.size();
  while (n > 0 && is_blank(s[n - 1]))
    --n;
  s.erase(n);
  return s;
}

std::u16string &trim_blanks(std::u16string &s) { return trim_blanks_right(trim_blanks_left(s)); }

std::string &trim_bytes(std::string &s) {
  size_t n = 0;
  while (n < s.size() && is_byte_blank(s[n]))
    ++n;
  s.erase(0, n);
  n = s.size();
  while (n > 0 && is_byte_blank(s[n - 1]))
    --n;
  s.erase(n);
  return s;
}

size_t to_lower_ascii(std::u16string &s) {
  for (char16_t &c : s)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 0x20);
  return s.size();
}

// The runtime's single-byte mapping in the "C" locale the engine runs in changes A to Z only.
size_t to_lower_bytes(std::string &s) {
  for (char &c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 0x20);
  return s.size();
}

bool is_digits(std::u16string_view s) {
  for (char16_t c : s)
    if (c < u'0' || c > u'9') return false;
  return true;
}

bool is_number(const std::u16string &s) {
  bool digit_seen = false;
  for (char16_t c : s) {
    if (c >= u'0' && c <= u'9')
      digit_seen = true;
    else if (c != u'+' && c != u'-')
      return false;
  }
  return digit_seen;
}

// The last sign anywhere wins and the digits read as one number: "1-2" is -12.
int32_t text_to_int(std::u16string text) {
  trim_blanks(text);
  if (!is_number(text)) return 0;
  uint32_t v = 0; // unsigned, so overflow wraps as two's complement does
  bool negative = false;
  for (char16_t c : text) {
    if (c == u'+')
      negative = false;
    else if (c == u'-')
      negative = true;
    else
      v = v * 10u + static_cast<uint32_t>(c - u'0');
  }
  return static_cast<int32_t>(negative ? 0u - v : v);
}

std::u16string &int_to_text(int32_t n, std::u16string &out) {
  out.clear();
  const size_t capacity = 33;
  void *block = tracked_alloc("trim", __LINE__, capacity * sizeof(char16_t));
  if (!block) return out;
  char16_t digits[capacity];
  size_t len = 0;
  uint32_t magnitude = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
  do {
    digits[len++] = static_cast<char16_t>(u'0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (n < 0) digits[len++] = u'-';
  char16_t *text = static_cast<char16_t *>(block);
  for (size_t i = 0; i < len; ++i)
    text[i] = digits[len - 1 - i];
  out.assign(text, len);
  tracked_free("trim", __LINE__, block);
  return out;
}

std::u16string int_text(int32_t n) {
  std::u16string s;
  return int_to_text(n, s);
}

bool has_at(const std::u16string &s, const std::u16string &t, size_t p) {
  if (p > t.size()) throw std::out_of_range("has_at: position beyond the end");
  return t.size() - p >= s.size() && t.compare(p, s.size(), s) == 0;
}

char16_t *next_field(FIELD_SPLITTER &splitter) {
  if (!splitter.cursor || *splitter.cursor == 0) return nullptr;
  char16_t *start = splitter.cursor;
  char16_t *c = splitter.cursor;
  // Characters are copied from c down to w, which falls behind c by one for each escaped
  // comma: the field comes out as if each backslash had been removed by moving the rest of
  // the buffer left, without moving it once per backslash. Later fields are not moved; they
  // are found where they stand.
  char16_t *w = c;
  while (*c != 0) {
    if (*c == u'[') {
      *w++ = *c++;
      while (*c != 0 && *c != u']')
        *w++ = *c++;
      if (*c == 0) break;
      *w++ = *c++;
    } else if (*c == u'\\' && c[1] == u',') {
      ++c;
      *w++ = *c++;
    } else if (is_delimiter(*c)) {
      while (is_delimiter(*c))
        *c++ = 0;
      break;
    } else {
      *w++ = *c++;
    }
  }
  *w = 0;
  splitter.cursor = c;
  trim_field(start);
  return start;
}

void host_directory(std::string &out) {
  out = plat_host_exe_path();
  strip_to_last_separator(out, true);
}

void host_file_name(std::string &out) {
  out = plat_host_exe_path();
  strip_to_last_separator(out, false);
}

void host_file_name_wide(std::u16string &out) {
  std::string name;
  host_file_name(name);
  bytes_to_wide(out, name);
}

std::u16string widen_ascii(const std::string &s) { return std::u16string(s.begin(), s.end()); }
