// lint_check: small helpers the checks of entries share.
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

inline std::u16string trimmed(std::u16string text) {
  trim_blanks(text);
  return text;
}

inline bool is_ascii_alnum(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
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

// A finding at the line where the entry began; variant names which of the code's messages.
inline void add_finding(LINT_FINDINGS &out, const LINT_ENTRY &e, const char *code,
                        std::vector<std::string> args, const char *variant = "") {
  out.push_back(LINT_FINDING{e.file, e.line, 0, code, variant, std::move(args)});
}
