// lsp_json: the protocol's places as JSON, and the helpers the server's answers share.
#pragma once
#include <climits>
#include <stdexcept>
#include <string>

#include "json.h"
#include "lsp_ghost.h"

inline JSON position(int line, int character) { return {{"line", line}, {"character", character}}; }

inline JSON range(int line, int start, int end) {
  return {{"start", position(line, start)}, {"end", position(line, end)}};
}

inline JSON location(const LSP_GHOST &g, size_t file, const JSON &where) {
  return {{"uri", file_uri(g.files[file])}, {"range", where}};
}

inline const std::u16string &line_of(const LSP_FILE &f, int line) {
  static const std::u16string none;
  return line >= 0 && line < static_cast<int>(f.lines.size()) ? f.lines[line] : none;
}

inline int length(const std::u16string &text) { return static_cast<int>(text.size()); }

// The first `most` units of text, without splitting a surrogate pair, marked when cut.
inline std::string short_text(const std::u16string &text, size_t most) {
  if (text.size() <= most) return to_utf8(text);
  if (text[most - 1] >= 0xD800 && text[most - 1] < 0xDC00) --most;
  return to_utf8(text.substr(0, most)) + "...";
}

// A line or character of a position the client sent: an integer from 0 to 2^31 - 1, as the
// protocol allows; anything else is refused, so no loop runs over a line it never had.
inline int position_number(const JSON &position, const char *key) {
  const JSON &value = position.at(key);
  if (!value.is_number_integer() || value.get<long long>() < 0 || value.get<long long>() > INT_MAX)
    throw std::invalid_argument(std::string("the position's ") + key + " is no line or character");
  return static_cast<int>(value.get<long long>());
}
