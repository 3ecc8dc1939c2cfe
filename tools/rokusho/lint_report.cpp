#include "lint_report.h"

#include <string>

#include "json.h"

namespace {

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
    JSON object = {{"file", f.file},
                   {"line", f.line},
                   {"column", f.column ? JSON(f.column) : JSON(nullptr)},
                   {"severity", severity(f)},
                   {"code", f.code},
                   {"message", lint_message(f, lang)},
                   {"hint", lint_hint(f, lang)}};
    out << separator << "  " << json_line(object);
    separator = ",\n";
  }
  out << (findings.empty() ? "]\n" : "\n]\n");
}
