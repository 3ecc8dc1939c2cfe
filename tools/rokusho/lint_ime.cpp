#include "lint_ime.h"

#include "lint_check.h"
#include "lint_names.h"

namespace {

// The full-width forms U+FF01 to U+FF5E stand U+FEE0 above their ASCII characters.
char16_t ascii_of(char16_t c) { return c >= 0xFF01 && c <= 0xFF5E ? char16_t(c - 0xFEE0) : 0; }

bool is_full_width_digit(char16_t c) { return c >= u'０' && c <= u'９'; }

bool is_backslash_like(char16_t c) { return c == u'¥' || c == u'＼'; }

std::string one(char16_t c) { return utf8(std::u16string(1, c)); }

// The operators and parentheses of a condition, typed full-width.
bool is_condition_mark(char16_t c) {
  return c == u'＆' || c == u'｜' || c == u'＞' || c == u'＜' || c == u'＝' || c == u'！' ||
         c == u'（' || c == u'）';
}

// The text with full-width digits as ASCII ones.
std::u16string ascii_digits(std::u16string text) {
  for (char16_t &c : text)
    if (is_full_width_digit(c)) c = ascii_of(c);
  return text;
}

bool is_ascii_letter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// Whether the form stands at the start of rest, not followed by more letters: "％ms" and
// "％d" are slots, "50％down" is text.
bool stands_alone(const std::u16string &rest, size_t length) {
  return rest.size() >= length && (rest.size() == length || !is_ascii_letter(rest[length]));
}

// "％hour": a full-width "%" before a name the expansion knows, or a form of its own.
bool names_a_value(const std::u16string &text, size_t p) {
  const std::u16string rest = u"%" + text.substr(p + 1, 16);
  for (const std::string &name : known_values())
    if (starts_with(rest, widen_ascii(name))) return true;
  if (starts_with(rest, u"%get[") || starts_with(rest, u"%rand") || starts_with(rest, u"%[") ||
      starts_with(rest, u"%ref"))
    return true;
  if (starts_with(rest, u"%m") || starts_with(rest, u"%u")) return stands_alone(rest, 3);
  return (starts_with(rest, u"%d") || starts_with(rest, u"%k")) && stands_alone(rest, 2);
}

// The name after a full-width "％", as far as it goes in ASCII letters, digits and "_[".
std::u16string value_name(const std::u16string &text, size_t p) {
  size_t end = p + 1;
  while (end < text.size() && text[end] < 0x80 && text[end] > u' ' && text[end] != u'%' &&
         text[end] != u'\\')
    ++end;
  return text.substr(p + 1, end - p - 1);
}

bool check_percent(const LINT_ENTRY &e, const std::u16string &text, LINT_FINDINGS &out) {
  for (size_t p = text.find(u'％'); p != std::u16string::npos; p = text.find(u'％', p + 1)) {
    if (!names_a_value(text, p)) continue;
    const std::u16string name = value_name(text, p);
    add_finding(out, e, "ime-character", {"％" + utf8(name), "%" + utf8(name)}, "percent");
    return true;
  }
  return false;
}

} // namespace

void check_ime_in_condition(const LINT_ENTRY &e, const std::u16string &condition,
                            LINT_FINDINGS &out) {
  for (char16_t c : condition)
    if (is_condition_mark(c)) {
      add_finding(out, e, "ime-character",
                  {one(c), std::string(1, static_cast<char>(ascii_of(c))), utf8(condition)});
      return;
    }
  if (check_percent(e, condition, out)) return;
  for (size_t i = 0; i < condition.size(); ++i)
    if (is_full_width_digit(condition[i])) {
      size_t end = i;
      while (end < condition.size() && is_full_width_digit(condition[end]))
        ++end;
      const std::u16string digits = condition.substr(i, end - i);
      add_finding(out, e, "ime-character",
                  {utf8(digits), utf8(ascii_digits(digits)), utf8(condition)}, "digit");
      return;
    }
  // Blanks around an operand are trimmed; one inside stays part of the word. Between words
  // of ASCII letters it stands where an operator was meant ("Head　Face"); between Japanese
  // words it may be part of a name.
  for (size_t p = condition.find(u'　'); p != std::u16string::npos;
       p = condition.find(u'　', p + 1)) {
    size_t before = p, after = p;
    while (before > 0 && condition[before - 1] == u'　')
      --before;
    while (after < condition.size() && condition[after] == u'　')
      ++after;
    if (before == 0 || after == condition.size() || !is_ascii_letter(condition[before - 1]) ||
        !is_ascii_letter(condition[after]))
      continue;
    size_t start = condition.find_last_of(u"&|()", before),
           end = condition.find_first_of(u"&|()", after);
    start = start == std::u16string::npos ? 0 : start + 1;
    add_finding(out, e, "ime-character", {utf8(trimmed(condition.substr(start, end - start)))},
                "space");
    return;
  }
}

void check_ime_in_sentence(const LINT_ENTRY &e, const std::u16string &text, LINT_FINDINGS &out) {
  if (check_percent(e, text, out)) return;
  for (size_t p = 0; p + 1 < text.size(); ++p) {
    const char16_t next = text[p + 1];
    if (!is_backslash_like(text[p]) || !((next >= u'a' && next <= u'z') || next == u'_')) continue;
    // "¥100" is a price; "¥h", "＼s[0]" and "¥rk_" are markup and commands.
    std::u16string word;
    for (size_t i = p + 1; i < text.size() && i < p + 6 && text[i] < 0x80 &&
                           ((text[i] >= u'a' && text[i] <= u'z') || text[i] == u'_');
         ++i)
      word += text[i];
    add_finding(out, e, "ime-character", {one(text[p]), utf8(word)}, "backslash");
    return;
  }
}

void check_ime_in_key(const LINT_ENTRY &e, LINT_FINDINGS &out) {
  if (e.fields.empty() || e.fields[0].find(u'，') == std::u16string::npos) return;
  add_finding(out, e, "ime-character", {shortened(e.fields[0], 40)}, "comma");
}

void check_ime_line(const std::string &file, int line, const std::u16string &text,
                    LINT_FINDINGS &out) {
  if (text.empty() || !is_backslash_like(text[0])) return;
  out.push_back(LINT_FINDING{file, line, 1, "ime-character", "backslash-line", {one(text[0])}});
}
