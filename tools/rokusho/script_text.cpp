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

bool script_text(const std::string &bytes, std::string &utf8, std::string &error) {
  if (looks_utf16(bytes)) {
    error = "the script is saved in UTF-16; save it as UTF-8";
    return false;
  }
  const bool marked = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0;
  const std::string text = marked ? bytes.substr(3) : bytes;
  if (is_valid_utf8(text)) {
    utf8 = text;
    return true;
  }
  if (!marked && is_valid_shift_jis(text)) {
    utf8 = shift_jis_to_utf8(text);
    return true;
  }
  error = marked ? "the script begins with a UTF-8 byte-order mark but is not UTF-8"
                 : "the script is neither UTF-8 nor Shift_JIS; save it as UTF-8";
  return false;
}
