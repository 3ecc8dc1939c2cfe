#include "lint_encoding.h"

#include "text/lines.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

// system holds until a declaration changes it, and its bytes are tested by the Shift_JIS rules.
enum class CHARSET { system, shift_jis, euc_kr, utf8 };

struct FILE_SCAN {
  const std::string &path;
  LINT_FINDINGS &out;
  CHARSET charset = CHARSET::system;
  bool reported_bytes = false; // one report of wrong bytes per file is enough to act on
  bool note_code_page = false; // a dictionary the author keeps, not one the engine writes
};

void add(FILE_SCAN &s, int line, int column, const char *code, std::vector<std::string> args = {},
         const char *variant = "") {
  s.out.push_back(
      LINT_FINDING{s.path, line, column, code, variant, std::move(args), column ? column + 1 : 0});
}

std::string byte_text(unsigned char b) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", b);
  return text;
}

bool is_continuation(unsigned char b) { return b >= 0x80 && b <= 0xBF; }

// The length of the UTF-8 sequence at i, or 0 when the bytes there are not one.
size_t utf8_sequence(const std::string &s, size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  // 0xC0 and 0xC1 could only begin overlong forms, and 0xF5 upward would pass U+10FFFF, so these
  // give 0, as does a continuation byte standing first.
  size_t length = b < 0x80                 ? 1
                  : b >= 0xC2 && b <= 0xDF ? 2
                  : b >= 0xE0 && b <= 0xEF ? 3
                  : b >= 0xF0 && b <= 0xF4 ? 4
                                           : 0;
  // A sequence cut off by the end of the line is refused here, which also keeps the loop below
  // inside the string.
  if (length == 0 || i + length > s.size()) return 0;
  for (size_t k = 1; k < length; ++k)
    if (!is_continuation(static_cast<unsigned char>(s[i + k]))) return 0;
  return length;
}

bool is_sjis_lead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
// Second bytes overlap ASCII from 0x40 up, so text must be stepped through by character, not
// searched byte by byte.
bool is_sjis_trail(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }
bool is_euc_kr_byte(unsigned char b) { return b >= 0xA1 && b <= 0xFE; }

// The length of the character at i in a double-byte character set, or 0 when invalid.
size_t double_byte_character(const std::string &s, size_t i, CHARSET charset) {
  const auto b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) return 1;
  const bool has_next = i + 1 < s.size();
  const auto next = has_next ? static_cast<unsigned char>(s[i + 1]) : 0;
  if (charset == CHARSET::euc_kr)
    return is_euc_kr_byte(b) && has_next && is_euc_kr_byte(next) ? 2 : 0;
  // Must follow the EUC-KR case, where these same values are halves of a pair.
  if (b >= 0xA1 && b <= 0xDF) return 1; // half-width katakana
  return is_sjis_lead(b) && has_next && is_sjis_trail(next) ? 2 : 0;
}

// The 1-based character column of the byte at offset in line: each character counted once,
// an invalid byte as one.
int character_column(const FILE_SCAN &s, const std::string &line, size_t offset);

// The code point of a valid sequence of utf8_sequence's length.
uint32_t code_point(const std::string &s, size_t i, size_t length) {
  // Indexed by length, which must be 1 to 4. For 0xE3 0x81 0x82 the lead gives 3, then 0xC1, then
  // 0x3042.
  static const unsigned char lead_bits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  uint32_t c = static_cast<unsigned char>(s[i]) & lead_bits[length];
  for (size_t k = 1; k < length; ++k)
    c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  return c;
}

// Letters and signs that text is written in: accented Latin, punctuation, kana, kanji,
// hangul, full-width forms. Shift_JIS bytes that happen to form UTF-8 seldom land only here.
bool is_written_character(uint32_t c) {
  // The half-width katakana bytes 0xD0 0xB0 also form valid UTF-8, U+0430, which lies outside
  // these ranges; such a line is therefore not taken for UTF-8.
  return (c >= 0xC0 && c <= 0x24F) || (c >= 0x2000 && c <= 0x26FF) ||
         (c >= 0x3000 && c <= 0x30FF) || (c >= 0x4E00 && c <= 0x9FFF) ||
         (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xFF00 && c <= 0xFFEF);
}

// Valid UTF-8 with at least one character beyond ASCII, all of them written characters.
bool is_utf8_text(const std::string &line) {
  // Stays false for an empty or pure ASCII line, which tells nothing about the character set.
  bool wide = false;
  for (size_t i = 0; i < line.size();) {
    const size_t length = utf8_sequence(line, i);
    if (length == 0) return false;
    if (length > 1 && !is_written_character(code_point(line, i, length))) return false;
    wide |= length > 1;
    i += length;
  }
  return wide;
}

// The name of a declared character set; "" for the system code page, which the findings
// name in words of their language.
const char *charset_name(CHARSET c) {
  switch (c) {
  case CHARSET::shift_jis:
    return "Shift_JIS";
  case CHARSET::euc_kr:
    return "EUC-KR";
  case CHARSET::utf8:
    return "UTF-8";
  default:
    return "";
  }
}

const char *system_variant(CHARSET c) { return c == CHARSET::system ? "system" : ""; }

// Lowers ASCII letters only; other bytes stay as they are. A string of blanks becomes empty.
std::string lowered_trimmed(std::string s) {
  for (char &c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  const char *blanks = " \t\r\n";
  s.erase(0, s.find_first_not_of(blanks));
  s.erase(s.find_last_not_of(blanks) + 1);
  return s;
}

// The character set a misspelt name means, or "" when it is not clear.
std::string meant_charset(const std::string &name) {
  if (name.find("utf") != std::string::npos) return "UTF-8";
  if (name.find("sjis") != std::string::npos || name.find("shift") != std::string::npos ||
      name.find("932") != std::string::npos || name.find("31j") != std::string::npos)
    return "Shift_JIS";
  if (name.find("euc") != std::string::npos || name.find("949") != std::string::npos)
    return "EUC-KR";
  return "";
}

void add_declaration(FILE_SCAN &s, int number, const char *code, const std::string &line,
                     const std::string &name) {
  const std::string meant = meant_charset(name);
  add(s, number, 1, code, {lowered_trimmed(line), meant}, meant.empty() ? "no-guess" : "");
}

void check_declaration(FILE_SCAN &s, int number, const std::string &line) {
  const std::string text = lowered_trimmed(line);
  const std::string key = "#charset:";
  if (text.compare(0, key.size(), key) == 0) {
    const std::string name = lowered_trimmed(text.substr(key.size()));
    if (name == "utf-8")
      s.charset = CHARSET::utf8;
    else if (s.charset == CHARSET::utf8)
      ; // after UTF-8 another declaration only changes the conversion the file no longer uses
    else if (name == "shift_jis")
      s.charset = CHARSET::shift_jis;
    else if (name == "euc-kr")
      s.charset = CHARSET::euc_kr;
    else if (name == ".ocp")
      s.charset = CHARSET::system;
    if (name != "utf-8" && name != "shift_jis" && name != "euc-kr" && name != ".ocp")
      add_declaration(s, number, "unknown-charset", line, name);
    return;
  }
  std::string rest = lowered_trimmed(text.substr(1));
  if (rest.compare(0, 7, "charset") == 0)
    add_declaration(s, number, "charset-syntax", line, rest.substr(7));
}

// A content line: bytes that cannot be read in the file's character set.
int character_column(const FILE_SCAN &s, const std::string &line, size_t offset) {
  int column = 1;
  for (size_t i = 0; i < offset && i < line.size(); ++column) {
    const size_t length = s.charset == CHARSET::utf8 ? utf8_sequence(line, i)
                                                     : double_byte_character(line, i, s.charset);
    i += length ? length : 1;
  }
  return column;
}

// The bytes from 0x80 on, for a search.
const std::string NON_ASCII = [] {
  std::string bytes;
  for (int b = 0x80; b <= 0xFF; ++b)
    bytes += static_cast<char>(b);
  return bytes;
}();

void check_content(FILE_SCAN &s, int number, size_t line_offset, const std::string &line) {
  if (s.reported_bytes) return;
  if (s.charset != CHARSET::utf8 && is_utf8_text(line)) {
    s.reported_bytes = true;
    add(s, number, 0, "looks-like-utf8", {charset_name(s.charset)}, system_variant(s.charset));
    return;
  }
  for (size_t i = 0; i < line.size();) {
    const size_t length = s.charset == CHARSET::utf8 ? utf8_sequence(line, i)
                                                     : double_byte_character(line, i, s.charset);
    if (length) {
      i += length;
      continue;
    }
    s.reported_bytes = true;
    add(s, number, character_column(s, line, i), "invalid-bytes",
        {byte_text(static_cast<unsigned char>(line[i])), std::to_string(line_offset + i),
         charset_name(s.charset)},
        system_variant(s.charset));
    return;
  }
  if (s.note_code_page && s.charset == CHARSET::system &&
      line.find_first_of(NON_ASCII) != std::string::npos) {
    s.note_code_page = false;
    add(s, number, 0, "system-code-page");
  }
}

// A byte-order mark of UTF-16, or the NULs of ASCII text in UTF-16: in every other byte.
bool is_utf16(const std::string &bytes) {
  if (bytes.compare(0, 2, "\xFF\xFE") == 0 || bytes.compare(0, 2, "\xFE\xFF") == 0) return true;
  const size_t n = std::min<size_t>(bytes.size(), 4096) & ~size_t{1};
  size_t even = 0, odd = 0;
  for (size_t i = 0; i < n; i += 2) {
    even += bytes[i] == 0;
    odd += bytes[i + 1] == 0;
  }
  const size_t pairs = n / 2;
  return pairs >= 4 && (std::max(even, odd) * 5 >= pairs * 2) && std::min(even, odd) * 20 < pairs;
}

// Control bytes that no text holds, more than a stray one or two: a picture, an archive.
bool is_binary(const std::string &bytes) {
  const size_t n = std::min<size_t>(bytes.size(), 8192);
  size_t control = 0;
  for (size_t i = 0; i < n; ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    control +=
        b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\f' && b != 0x1A && b != 0x1B;
  }
  return control > 8 && control * 20 > n;
}

// What the line reader loses of a line: all after a NUL, and all after its 9,999th byte,
// which comes as a line of its own.
void check_lost_text(FILE_SCAN &s, int number, const std::string &line) {
  const size_t nul = line.find('\0');
  if (nul != std::string::npos) add(s, number, character_column(s, line, nul), "nul-byte");
  if (line.size() + 1 > LINE_BUFFER_SIZE - 1)
    add(s, number, character_column(s, line, LINE_BUFFER_SIZE - 1), "line-too-long",
        {std::to_string(line.size())});
}

} // namespace

bool is_valid_utf8(const std::string &bytes) {
  for (size_t i = 0; i < bytes.size();) {
    const size_t length = utf8_sequence(bytes, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

bool text_is_utf8(const std::string &bytes) { return is_utf8_text(bytes); }

bool is_valid_shift_jis(const std::string &bytes) {
  for (size_t i = 0; i < bytes.size();) {
    const size_t length = double_byte_character(bytes, i, CHARSET::shift_jis);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

bool looks_utf16(const std::string &bytes) { return is_utf16(bytes); }

std::string valid_utf8(const std::string &bytes) {
  std::string out;
  for (size_t i = 0; i < bytes.size();) {
    const size_t length = utf8_sequence(bytes, i);
    out.append(length ? bytes.substr(i, length) : std::string("\xEF\xBF\xBD"));
    i += length ? length : 1;
  }
  return out;
}

bool check_encoding(const std::string &path, const std::string &bytes, const ENCODING_CHECK &kind,
                    LINT_FINDINGS &out) {
  const bool scrambled = kind.scrambled;
  FILE_SCAN s{path, out};
  s.note_code_page = kind.note_code_page;
  if (is_utf16(bytes)) {
    add(s, 0, 0, "utf16-file");
    return false;
  }
  if (is_binary(bytes)) {
    add(s, 0, 0, "binary-file");
    return false;
  }
  size_t start = 0;
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    add(s, 1, 1, "byte-order-mark");
    s.charset = CHARSET::utf8;
    start = 3;
  }
  bool reported_cr = false;
  for (int number = 1; start < bytes.size(); ++number) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t cr = line.find('\r');
    if (cr != std::string::npos && !reported_cr) {
      reported_cr = true;
      add(s, number, character_column(s, line, cr), "lone-carriage-return");
    }
    if (!scrambled) check_lost_text(s, number, line);
    const size_t eof = line.find('\x1A');
    if (eof != std::string::npos &&
        bytes.find_first_not_of(" \t\r\n\x1A", start + eof) != std::string::npos) {
      add(s, number, character_column(s, line, eof), "end-of-file-byte");
      return true;
    }
    if (!line.empty() && line[0] == '#')
      check_declaration(s, number, line);
    else
      check_content(s, number, start, line);
    start = end + 1;
  }
  return true;
}
