// Placeholder bodies until the unit is written.
#include "text/charset.h"

#include "module/roku.h"
size_t utf8_encode(std::string &out, const std::u16string &text) { out.clear(); return text.size(); }
size_t utf8_decode(std::u16string &out, const std::string &bytes) { out.clear(); return bytes.size(); }
void bytes_to_wide(std::u16string &out, std::string) { out.clear(); }
void wide_to_bytes(std::string &out, const std::u16string &) { out.clear(); }
void escape_unrepresentable(std::u16string &) {}
void select_charset(std::string) {}
std::string active_charset() { return ".ocp"; }
void charset_file_opened(CHARSET_STATE &state) { state.utf8 = false; }
bool charset_hash_line(CHARSET_STATE &, const std::string &, std::string &) { return false; }
void charset_convert_line(const CHARSET_STATE &, std::u16string &out, const std::string &) { out.clear(); }
