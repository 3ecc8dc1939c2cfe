/*
 * Converts dictionary texts between bytes on disk, the UTF-16 the editor works with, and UTF-8,
 * and turns file URIs into paths and back. decode_file_text notes the byte order mark and line
 * ends in a FILE_FORM, and encode_file_text uses it to write the text back in the same manner;
 * both follow "#charset:" lines as they go, so lines must be handled in order. In memory decoded
 * lines are joined by a bare line feed. Malformed UTF-8 or UTF-16 is replaced rather than
 * reported.
 */
#include "lsp_text.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "text/charset.h"

namespace {

constexpr const char *BYTE_ORDER_MARK = "\xEF\xBB\xBF";

// Keeps the active conversion across the per-file switches of the "#charset:" rule.
struct CONVERSION_KEPT {
  std::string name = active_charset();
  ~CONVERSION_KEPT() { select_charset(name); }
};

// The result has one more line than there are line feeds, so it is never empty, and a final line
// feed leaves an empty last line.
std::vector<std::string> byte_lines(const std::string &bytes, bool &crlf) {
  std::vector<std::string> lines(1);
  bool any_lf = false, any_crlf = false;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\n') {
      lines.back() += bytes[i];
      continue;
    }
    any_lf = true;
    if (!lines.back().empty() && lines.back().back() == '\r') {
      lines.back().pop_back();
      any_crlf = true;
    }
    lines.emplace_back();
  }
  // One CRLF is enough to make the whole file CRLF, and so is having no line feed at all. "a\nb"
  // is the case that gives false.
  crlf = any_crlf || !any_lf;
  return lines;
}

} // namespace

std::u16string decode_file_text(const std::string &bytes, FILE_FORM &form) {
  CONVERSION_KEPT kept;
  CHARSET_STATE state;
  charset_file_opened(state);
  std::string body = bytes;
  // compare clips at the end of the string, so a body shorter than three bytes is simply unequal.
  form.bom = body.compare(0, 3, BYTE_ORDER_MARK) == 0;
  if (form.bom) {
    body.erase(0, 3);
    state.utf8 = true;
  }
  std::u16string text;
  const std::vector<std::string> lines = byte_lines(body, form.crlf);
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string declared;
    // Comes before the conversion, so a charset line already counts for itself as well as for the
    // lines after it.
    charset_hash_line(state, lines[i], declared);
    std::u16string line;
    if (state.utf8)
      line = to_utf16(lines[i]);
    else
      charset_convert_line(state, line, lines[i]);
    if (i) text += u'\n';
    text += line;
  }
  return text;
}

std::string encode_file_text(const std::u16string &text, const FILE_FORM &form) {
  CONVERSION_KEPT kept;
  CHARSET_STATE state;
  charset_file_opened(state);
  // The mark is not part of the text, so the state has to learn from form that the file starts out
  // as UTF-8.
  state.utf8 = form.bom;
  std::string out = form.bom ? BYTE_ORDER_MARK : "";
  const std::vector<std::u16string> lines = text_lines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string raw;
    if (state.utf8)
      raw = to_utf8(lines[i]);
    else
      wide_to_bytes(raw, lines[i]);
    // charset_hash_line takes bytes, so here the line is converted first, and a charset it
    // declares counts from the next line on.
    std::string declared;
    charset_hash_line(state, raw, declared);
    // Line ends go between lines only. A text that ends with a break has an empty last line, which
    // brings that break back.
    if (i) out += form.crlf ? "\r\n" : "\n";
    out += raw;
  }
  return out;
}

std::u16string to_utf16(const std::string &utf8) {
  std::u16string out;
  size_t i = 0;
  while (i < utf8.size()) {
    const auto b0 = static_cast<unsigned char>(utf8[i]);
    const size_t length = b0 < 0x80                 ? 1
                          : b0 >= 0xF0 && b0 < 0xF5 ? 4
                          : b0 >= 0xE0              ? 3
                          : b0 >= 0xC2              ? 2
                                                    : 0;
    char32_t c = length == 1 ? b0 : length == 2 ? b0 & 0x1F : length == 3 ? b0 & 0x0F : b0 & 0x07;
    size_t n = 1;
    // Stops at the first byte that is no continuation byte, so n is the number of bytes that
    // belong together, even when the sequence is cut short.
    while (length && n < length && i + n < utf8.size() &&
           (static_cast<unsigned char>(utf8[i + n]) & 0xC0) == 0x80)
      c = (c << 6) | (static_cast<unsigned char>(utf8[i + n++]) & 0x3F);
    if (length == 0 || n < length || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) {
      out += u'\uFFFD';
      // The bytes read so far become one replacement character and reading goes on at the byte
      // that broke the sequence: E3 81 41 gives U+FFFD and then "A".
      i += std::max<size_t>(1, n);
      continue;
    }
    if (c >= 0x10000) {
      // Above U+FFFF a character takes two units: U+1F600 less 0x10000 is 0xF600, which gives D83D
      // and DE00.
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
    i += length;
  }
  return out;
}

std::string to_utf8(const std::u16string &utf16) {
  std::string out;
  for (size_t i = 0; i < utf16.size(); ++i) {
    char32_t c = utf16[i];
    // A high surrogate followed by a low one is joined, and ++i steps over the second half. A half
    // without its partner becomes U+FFFD, as UTF-8 has no form for it.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
        utf16[i + 1] < 0xE000)
      c = 0x10000 + ((c - 0xD800) << 10) + (utf16[++i] - 0xDC00);
    else if (c >= 0xD800 && c < 0xE000)
      c = 0xFFFD;
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// CRLF, a lone line feed and a lone carriage return each end one line. Even an empty text has one
// line.
std::vector<std::u16string> text_lines(const std::u16string &text) {
  std::vector<std::u16string> lines(1);
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
    if (c == u'\n' || c == u'\r')
      lines.emplace_back();
    else
      lines.back() += c;
  }
  return lines;
}

size_t text_offset(const std::u16string &text, int line, int character) {
  size_t at = 0;
  for (int l = 0; l < line && at < text.size(); ++at) {
    const char16_t c = text[at];
    // The carriage return of a CRLF is passed without counting, so the pair ends one line, as in
    // text_lines.
    if (c == u'\n' || (c == u'\r' && (at + 1 == text.size() || text[at + 1] != u'\n'))) ++l;
  }
  for (int n = 0; n < character && at < text.size(); ++n, ++at)
    if (text[at] == u'\n' || text[at] == u'\r') break;
  return at;
}

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

bool is_drive(const std::string &path, size_t at) {
  return path.size() >= at + 2 && std::isalpha(static_cast<unsigned char>(path[at])) &&
         path[at + 1] == ':';
}

} // namespace

std::string uri_to_path(const std::string &uri) {
  const std::string scheme = "file://";
  if (uri.compare(0, scheme.size(), scheme) != 0) return "";
  std::string path;
  for (size_t i = scheme.size(); i < uri.size(); ++i) {
    // A percent sign without two hex digits behind it stays as it is, so "50%" keeps its sign.
    if (uri[i] == '%' && i + 2 < uri.size() && hex_value(uri[i + 1]) >= 0 &&
        hex_value(uri[i + 2]) >= 0) {
      path += static_cast<char>(hex_value(uri[i + 1]) * 16 + hex_value(uri[i + 2]));
      i += 2;
    } else {
      path += uri[i];
    }
  }
#ifdef _WIN32
  // file:///c:/dir is c:\dir; file://server/share is \\server\share.
  if (path.size() > 1 && path[0] == '/' && is_drive(path, 1))
    path.erase(0, 1);
  else if (!path.empty() && path[0] != '/')
    path = "//" + path;
  for (char &c : path)
    if (c == '/') c = '\\';
#else
  (void)is_drive;
#endif
  return path;
}

std::string path_to_uri(const std::string &path) {
  std::string p = path;
#ifdef _WIN32
  for (char &c : p)
    if (c == '\\') c = '/';
  // A share already has its server name where a URI wants the host, so its two slashes go; a drive
  // path gets one slash in front.
  if (p.compare(0, 2, "//") == 0)
    p.erase(0, 2);
  else
    p = "/" + p;
#endif
  std::string uri = "file://";
  for (unsigned char c : p) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      // Room for the percent sign, two digits and the closing null.
      char escape[4];
      std::snprintf(escape, sizeof escape, "%%%02X", c);
      uri += escape;
    }
  }
  return uri;
}
