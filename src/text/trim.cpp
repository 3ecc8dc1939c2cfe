// Placeholder bodies until the unit is written.
#include "text/trim.h"

#include "module/roku.h"
std::u16string &trim_blanks_left(std::u16string &s) { return s; }
std::u16string &trim_blanks_right(std::u16string &s) { return s; }
std::u16string &trim_blanks(std::u16string &s) { return s; }
std::string &trim_bytes(std::string &s) { return s; }
size_t to_lower_ascii(std::u16string &s) { return s.size(); }
size_t to_lower_bytes(std::string &s) { return s.size(); }
bool is_blank(char16_t) { return false; }
bool is_digits(const std::u16string &) { return false; }
bool is_number(const std::u16string &) { return false; }
int32_t text_to_int(std::u16string) { return 0; }
std::u16string &int_to_text(int32_t, std::u16string &out) { return out; }
std::u16string int_text(int32_t n) { std::u16string s; return int_to_text(n, s); }
bool has_at(const std::u16string &, const std::u16string &, size_t) { return false; }
char16_t *next_field(char16_t *) { return nullptr; }
void host_directory(std::string &out) { out.clear(); }
void host_file_name(std::string &out) { out.clear(); }
void host_file_name_wide(std::u16string &out) { out.clear(); }
std::u16string widen_ascii(const std::string &s) { return std::u16string(s.begin(), s.end()); }
