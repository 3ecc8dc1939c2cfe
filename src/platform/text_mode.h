// text_mode: writing in text mode, shared by both platform implementations so that both write
// the same bytes (the C runtimes translate line ends differently, or not at all).
#pragma once
#include <cstdio>
#include <string>

// Appends bytes with each LF written as CR LF; false when the file cannot be opened or written.
inline bool text_mode_append(const std::string &path, const std::string &bytes) {
  std::FILE *f = std::fopen(path.c_str(), "ab");
  if (!f) return false;
  std::string text;
  text.reserve(bytes.size() + bytes.size() / 16);
  for (char c : bytes) {
    if (c == '\n') text += '\r';
    text += c;
  }
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && ok;
}
