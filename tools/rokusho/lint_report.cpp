/*
 * Writes findings to a stream in the order given, either as text lines or as one JSON list.
 */
#include "lint_report.h"

#include <cstdio>
#include <string>

namespace {

std::string json_string(const std::string &text) {
  std::string out = "\"";
  // Read as unsigned, the bytes of UTF-8 letters are above 0x20 and pass through unchanged; as
  // negative chars they would be escaped.
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

const char *severity(const LINT_FINDING &f) { return f.error ? "error" : "warning"; }

} // namespace

void print_plain(std::ostream &out, const LINT_FINDINGS &findings) {
  for (const LINT_FINDING &f : findings) {
    out << f.file << ":" << f.line << ": " << severity(f) << ": " << f.message << " [" << f.code
        << "]\n";
    if (!f.hint.empty()) out << "  hint: " << f.hint << "\n";
  }
}

void print_json(std::ostream &out, const LINT_FINDINGS &findings) {
  out << "[";
  // Printed before each object and a comma only from the second on, so none trails. An empty list
  // gives "[]".
  const char *separator = "\n";
  for (const LINT_FINDING &f : findings) {
    out << separator << "  {\"file\": " << json_string(f.file) << ", \"line\": " << f.line
        << ", \"column\": " << (f.column ? std::to_string(f.column) : "null")
        << ", \"severity\": \"" << severity(f) << "\", \"code\": " << json_string(f.code)
        << ", \"message\": " << json_string(f.message) << ", \"hint\": " << json_string(f.hint)
        << "}";
    separator = ",\n";
  }
  out << (findings.empty() ? "]\n" : "\n]\n");
}
