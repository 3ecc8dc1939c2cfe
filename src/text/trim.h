// trim: the small text operations every unit relies on (blanks, case, numbers, fields, host path).
#pragma once
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

std::u16string &trim_blanks_left(std::u16string &s);
std::u16string &trim_blanks_right(std::u16string &s);
std::u16string &trim_blanks(std::u16string &s);
std::string &trim_bytes(std::string &s);
size_t to_lower_ascii(std::u16string &s);
size_t to_lower_bytes(std::string &s);
bool is_blank(char16_t c);
bool is_digits(std::u16string_view s);
bool is_number(const std::u16string &s);
int32_t text_to_int(std::u16string text);
std::u16string &int_to_text(int32_t n, std::u16string &out);
std::u16string int_text(int32_t n); // int_to_text into a fresh string
bool has_at(const std::u16string &s, const std::u16string &t, size_t p);

// The code units a sentence holds. A text that begins with another cannot occur in it, so a
// search of the sentence for each text of a big list is spared for nearly all of them.
struct UNIT_SET {
  std::bitset<65536> units;
  explicit UNIT_SET(const std::u16string &sentence) {
    for (char16_t c : sentence)
      units.set(c);
  }
  // False for an empty text, which "occurs" everywhere and is never what a search wants.
  bool may_hold(const std::u16string &text) const { return !text.empty() && units.test(text[0]); }
};

// A split of a zero-terminated wide buffer in place, field by field.
struct FIELD_SPLITTER {
  char16_t *cursor = nullptr; // where the next field starts; null before any buffer
};
// The next field, or null when the buffer is used up.
char16_t *next_field(FIELD_SPLITTER &splitter);

void host_directory(std::string &out);
void host_file_name(std::string &out);
void host_file_name_wide(std::u16string &out);

// ASCII text as a wide string, for literals built at run time.
std::u16string widen_ascii(const std::string &s);
