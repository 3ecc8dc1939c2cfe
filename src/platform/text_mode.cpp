// Writing in text mode, one unit for both platforms so that both write the same bytes (the C
// runtimes translate line ends differently, or not at all).
#include <cstdio>
#include <string>

#include "platform/platform.h"

// Each LF is written as CR LF; false when the file cannot be opened or written.
bool plat_text_append(const std::string &path, const std::string &bytes) {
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
