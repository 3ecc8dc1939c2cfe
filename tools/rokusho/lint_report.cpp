/*
 * Writes findings in one of four forms, with severity, message and hint looked up through
 * lint_table. Findings keep the order given and none is left out: a suppressed one is printed too,
 * marked as each form allows. A line or column of 0 counts as not known; the text forms omit it,
 * while JSON writes the line as it is and the column as null.
 */
#include "lint_report.h"

#include <string>

#include "json.h"
#include "lint_encoding.h"

namespace {

// A column as JSON: null when not known.
JSON json_column(int n) { return n ? JSON(n) : JSON(nullptr); }

// A workflow command's text: "%", CR and LF escaped, and in a property also ":" and ",".
std::string github_escaped(const std::string &text, bool property) {
  std::string out;
  // Each byte is read once, so the "%" of an escape just added is not escaped again. Bytes of a
  // multi-byte character are 0x80 or above and match no case.
  for (char c : valid_utf8(text)) {
    if (c == '%')
      out += "%25";
    else if (c == '\r')
      out += "%0D";
    else if (c == '\n')
      out += "%0A";
    else if (property && c == ':')
      out += "%3A";
    else if (property && c == ',')
      out += "%2C";
    else
      out += c;
  }
  return out;
}

// A suppressed finding, shown when asked, says so before its severity.
std::string severity(const LINT_FINDING &f) {
  return std::string(f.suppressed ? "suppressed " : "") + lint_severity_name(lint_severity(f));
}

} // namespace

void print_plain(std::ostream &out, const LINT_FINDINGS &findings, TOOL_LANG lang) {
  for (const LINT_FINDING &f : findings) {
    out << valid_utf8(f.file) << (f.line ? ":" + std::to_string(f.line) : std::string()) << ": "
        << severity(f) << ": " << lint_message(f, lang) << " [" << f.code << "]\n";
    const std::string hint = lint_hint(f, lang);
    if (!hint.empty()) out << "  hint: " << hint << "\n";
  }
}

void print_json(std::ostream &out, const LINT_FINDINGS &findings, TOOL_LANG lang) {
  out << "[";
  // The comma goes before each later object, so none trails the last one.
  const char *separator = "\n";
  for (const LINT_FINDING &f : findings) {
    JSON object = {{"file", valid_utf8(f.file)},
                   {"line", f.line},
                   {"column", json_column(f.column)},
                   {"end_column", json_column(f.end_column)},
                   {"severity", lint_severity_name(lint_severity(f))},
                   {"code", f.code},
                   {"message", valid_utf8(lint_message(f, lang))},
                   {"hint", valid_utf8(lint_hint(f, lang))}};
    // The key is there only for a suppressed finding; its severity stays the code's own.
    if (f.suppressed) object["suppressed"] = true;
    out << separator << "  " << json_line(object);
    separator = ",\n";
  }
  out << (findings.empty() ? "]\n" : "\n]\n");
}

void print_github(std::ostream &out, const LINT_FINDINGS &findings, TOOL_LANG lang) {
  for (const LINT_FINDING &f : findings) {
    // Suppressed, even an error is shown as a notice.
    const LINT_SEVERITY level = f.suppressed ? LINT_SEVERITY::note : lint_severity(f);
    out << "::"
        << (level == LINT_SEVERITY::error     ? "error"
            : level == LINT_SEVERITY::warning ? "warning"
                                              : "notice")
        << " file=" << github_escaped(f.file, true);
    if (f.line) out << ",line=" << f.line;
    if (f.column) out << ",col=" << f.column;
    if (f.end_column) out << ",endColumn=" << f.end_column;
    std::string text = (f.suppressed ? "suppressed: " : "") + lint_message(f, lang);
    const std::string hint = lint_hint(f, lang);
    // This line break leaves as "%0A", since a raw one would end the workflow command.
    if (!hint.empty()) text += "\nhint: " + hint;
    out << ",title=" << github_escaped(f.code, true) << "::" << github_escaped(text, false) << "\n";
  }
}

void print_msvc(std::ostream &out, const LINT_FINDINGS &findings, TOOL_LANG lang) {
  for (const LINT_FINDING &f : findings) {
    out << valid_utf8(f.file);
    // Gives "(12,5)", "(12)" without a column, and nothing without a line, even if a column is
    // set.
    if (f.line) out << "(" << f.line << (f.column ? "," + std::to_string(f.column) : "") << ")";
    // A suppressed finding, shown when asked, is a note that says so.
    out << ": " << (f.suppressed ? "note" : lint_severity_name(lint_severity(f))) << " " << f.code
        << ": " << (f.suppressed ? "suppressed: " : "") << lint_message(f, lang);
    const std::string hint = lint_hint(f, lang);
    if (!hint.empty()) out << " (hint: " << hint << ")";
    out << "\n";
  }
}
