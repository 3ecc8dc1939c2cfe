// file_names: wildcard matching and directory order shared by both platform implementations.
#pragma once
#include <algorithm>
#include <string>

inline unsigned char names_upper_ascii(unsigned char c) {
  return c >= 'a' && c <= 'z' ? c - 0x20 : c;
}

// name begins with prefix and ends with suffix, letters compared without case; the two parts
// may not overlap, as with a "prefix*suffix" wildcard.
inline bool names_match(const std::string &name, const std::string &prefix,
                        const std::string &suffix) {
  if (name.size() < prefix.size() + suffix.size()) return false;
  auto same = [](const char *a, const char *b, size_t n) {
    for (size_t i = 0; i < n; ++i)
      if (names_upper_ascii(a[i]) != names_upper_ascii(b[i])) return false;
    return true;
  };
  return same(name.data(), prefix.data(), prefix.size()) &&
         same(name.data() + name.size() - suffix.size(), suffix.data(), suffix.size());
}

// Case-insensitive byte order as NTFS keeps a directory (letters folded to upper case, so "_"
// sorts after them); names equal but for case fall back to plain byte order so the result
// does not depend on the order the directory gives.
inline bool names_less(const std::string &a, const std::string &b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = names_upper_ascii(a[i]), y = names_upper_ascii(b[i]);
    if (x != y) return x < y;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}
