#include "lint_report.h"

#include <cstdio>
#include <string>

namespace {

std::string json_string(const std::string &text) {
  std::string out = "\"";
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

const char *severity(const LINT_FINDING &f) { return lint_severity_name(lint_severity(f)); }

} // namespace

void print_plain(std::ostream &out, const LINT_FINDINGS &findings, LINT_LANG lang) {
  for (const LINT_FINDING &f : findings) {
    out << f.file << (f.line ? ":" + std::to_string(f.line) : std::string()) << ": " << severity(f)
        << ": " << lint_message(f, lang) << " [" << f.code << "]\n";
    const std::string hint = lint_hint(f, lang);
    if (!hint.empty()) out << "  hint: " << hint << "\n";
  }
}

void print_json(std::ostream &out, const LINT_FINDINGS &findings, LINT_LANG lang) {
  out << "[";
  const char *separator = "\n";
  for (const LINT_FINDING &f : findings) {
    out << separator << "  {\"file\": " << json_string(f.file) << ", \"line\": " << f.line
        << ", \"column\": " << (f.column ? std::to_string(f.column) : "null")
        << ", \"severity\": \"" << severity(f) << "\", \"code\": " << json_string(f.code)
        << ", \"message\": " << json_string(lint_message(f, lang))
        << ", \"hint\": " << json_string(lint_hint(f, lang)) << "}";
    separator = ",\n";
  }
  out << (findings.empty() ? "]\n" : "\n]\n");
}
