/*
 * Finds a script's encoding by elimination: UTF-16 is refused, then UTF-8 is tried before
 * Shift_JIS, so bytes valid in both count as UTF-8.
 */
#include "script_text.h"

#include "lint_encoding.h"
#include "platform/platform.h"
#include "text/charset.h"

namespace {

std::string shift_jis_to_utf8(const std::string &bytes) {
  std::u16string wide;
  plat_mb_to_wide(PLAT_CP_JAPANESE, bytes, wide);
  std::string utf8;
  utf8_encode(utf8, wide);
  return utf8;
}

} // namespace

bool script_text(const std::string &bytes, TOOL_LANG lang, std::string &utf8, std::string &error) {
  if (looks_utf16(bytes)) {
    error = msg(lang, TOOL_MSG::script_utf16);
    return false;
  }
  const bool marked = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0;
  const std::string text = marked ? bytes.substr(3) : bytes;
  if (is_valid_utf8(text)) {
    utf8 = text;
    return true;
  }
  // A byte-order mark promises UTF-8, so marked text that breaks it is an error, not a candidate
  // for Shift_JIS.
  if (!marked && is_valid_shift_jis(text)) {
    utf8 = shift_jis_to_utf8(text);
    return true;
  }
  error = msg(lang, marked ? TOOL_MSG::script_bom_not_utf8 : TOOL_MSG::script_unknown_encoding);
  return false;
}
