// lint_check: small helpers the checks of entries share.
#pragma once
#include <string>
#include <string_view>

#include "lint_entries.h"
#include "text/charset.h"
#include "text/trim.h"

inline std::string utf8(const std::u16string &text) {
  std::string out;
  utf8_encode(out, text);
  return out;
}

inline std::u16string lowered(std::u16string text) {
  to_lower_ascii(text);
  return text;
}

inline bool starts_with(std::u16string_view text, std::u16string_view start) {
  return text.substr(0, start.size()) == start;
}

// The first `most` units of text, without splitting a surrogate pair, marked when cut.
inline std::string shortened(const std::u16string &text, size_t most) {
  if (text.size() <= most) return utf8(text);
  if (text[most - 1] >= 0xD800 && text[most - 1] < 0xDC00) --most;
  return utf8(text.substr(0, most)) + "...";
}

inline std::string did_you_mean(const std::string &name) {
  return name.empty() ? std::string() : "did you mean \"" + name + "\"?";
}

// A finding at the line where the entry began.
inline void add_finding(LINT_FINDINGS &out, const LINT_ENTRY &e, bool error, const char *code,
                        const std::string &message, const std::string &hint) {
  out.push_back(LINT_FINDING{e.file, e.line, 0, error, code, message, hint});
}
