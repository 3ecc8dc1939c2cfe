/*
 * Turns the diagnostics a client sends back into quick fixes, each of them a single text edit in
 * one file. code_actions passes each diagnostic that has a range to add_fixes, which takes the
 * finding's code, variant and arguments from its data and tries them against two tables and two
 * special cases. The text to replace is looked up in the lines kept by the last ghost_refresh, so
 * an edit fits the text as it was checked then. A finding that no case matches adds nothing to the
 * answer.
 */
#include "lsp_features.h"

#include <algorithm>

#include "lsp_json.h"

namespace {

// A fix that puts the text of one argument in place of another's within the finding's range.
struct SWAP_FIX {
  const char *code;
  const char *variant;
  size_t wrong, right;                 // 1-based argument numbers
  const char *wrong_form, *right_form; // "%get[{}]": how each stands in the text
};

// Code and variant must both match, so a finding with a variant that is not listed gets no swap.
// The replacement for unknown-value is argument 3, so that row needs three arguments where the
// others need two.
const SWAP_FIX SWAP_FIXES[] = {
    {"unknown-value", "", 1, 3, "{}", "{}"},
    {"unknown-event", "", 1, 2, "{}", "{}"},
    {"unknown-command", "", 1, 2, "{}", "{}"},
    {"event-case", "", 1, 2, "{}", "{}"},
    {"operator-mistake", "", 1, 2, "{}", "{}"},
    {"slot-case", "", 1, 2, "{}", "{}"},
    {"variable-case", "", 1, 2, "%get[{}]", "%get[{}]"},
    {"ime-character", "", 1, 2, "{}", "{}"},
    {"ime-character", "digit", 1, 2, "{}", "{}"},
    {"ime-character", "percent", 1, 2, "{}", "{}"},
};

// A line the fix adds at the top of the file.
struct HEAD_FIX {
  const char *code;
  const char *variant;
  const char16_t *line;
};

const HEAD_FIX HEAD_FIXES[] = {
    {"looks-like-utf8", "", u"#charset: UTF-8"},
    {"looks-like-utf8", "system", u"#charset: UTF-8"},
    {"system-code-page", "", u"#charset: Shift_JIS"},
};

// The form must hold "{}": without it find gives npos and replace throws. "%get[{}]" with "Mood"
// gives "%get[Mood]".
std::u16string formed(const char *form, const std::u16string &arg) {
  std::u16string out = to_utf16(form);
  const size_t p = out.find(u"{}");
  return out.replace(p, 2, arg);
}

// start and end are UTF-16 columns of the same line. When they are equal the edit inserts text and
// replaces nothing.
JSON text_edit(int line, int start, int end, const std::u16string &text) {
  return {{"range", range(line, start, end)}, {"newText", to_utf8(text)}};
}

JSON action(const std::string &title, const JSON &diagnostic, const std::string &uri, JSON edits) {
  JSON changes = JSON::object();
  changes[uri] = std::move(edits);
  return {{"title", title},
          {"kind", "quickfix"},
          {"diagnostics", JSON::array({diagnostic})},
          {"isPreferred", true},
          {"edit", {{"changes", changes}}}};
}

std::string fix_title(const std::u16string &from, const std::u16string &to, TOOL_LANG lang) {
  return msg(lang, TOOL_MSG::lsp_fix_swap, {to_utf8(from), to_utf8(to)});
}

// The one place in the lines of the finding's range where text stands.
bool find_in_range(const LSP_FILE &f, const JSON &where, const std::u16string &text, int &line,
                   int &column) {
  const int first = position_number(where.at("start"), "line");
  const int last = position_number(where.at("end"), "line");
  // The range chooses the lines only: each is searched from its first unit, and the first hit
  // wins. A range may reach past the end of the file, hence the second bound. line and column are
  // a place only when the result is true.
  for (line = first; line <= last && line < static_cast<int>(f.lines.size()); ++line) {
    const size_t p = f.lines[line].find(text);
    if (p != std::u16string::npos) {
      column = static_cast<int>(p);
      return true;
    }
  }
  return false;
}

void add_fixes(const LSP_FILE &f, const JSON &diagnostic, TOOL_LANG lang, JSON &out) {
  const JSON &data = diagnostic.value("data", JSON::object());
  if (!data.is_object()) return;
  const std::string code = data.value("code", ""), variant = data.value("variant", "");
  std::vector<std::u16string> args;
  for (const JSON &a : data.value("args", JSON::array()))
    if (a.is_string()) args.push_back(to_utf16(a.get<std::string>()));
  const std::string uri = file_uri(f);
  const JSON &where = diagnostic.at("range");
  for (const SWAP_FIX &fix : SWAP_FIXES) {
    // The argument numbers start at 1, so the larger of the two is also the least number of
    // arguments that makes both lookups below valid.
    if (code != fix.code || variant != fix.variant || args.size() < std::max(fix.wrong, fix.right))
      continue;
    const std::u16string from = formed(fix.wrong_form, args[fix.wrong - 1]);
    const std::u16string to = formed(fix.right_form, args[fix.right - 1]);
    int line = 0, column = 0;
    // An empty text would be found at column 0 of the first line searched, and the fix would
    // insert there instead of replacing anything.
    if (from.empty() || to.empty() || !find_in_range(f, where, from, line, column)) continue;
    out.push_back(action(fix_title(from, to, lang), diagnostic, uri,
                         JSON::array({text_edit(line, column, column + length(from), to)})));
  }
  for (const HEAD_FIX &fix : HEAD_FIXES) {
    if (code != fix.code || variant != fix.variant) continue;
    const std::string title = msg(lang, TOOL_MSG::lsp_fix_head, {to_utf8(fix.line)});
    // The empty range at 0,0 pushes the old first line down, and the line break in the new text
    // keeps the two apart.
    out.push_back(action(title, diagnostic, uri,
                         JSON::array({text_edit(0, 0, 0, std::u16string(fix.line) + u"\n")})));
  }
  if (code == "text-cut-by-comma" && !args.empty()) {
    std::u16string after = args[0];
    // The three dots are not looked for in the file, so they come off before the search. An
    // argument that is nothing but "..." is kept as it is.
    if (after.size() > 3 && after.compare(after.size() - 3, 3, u"...") == 0)
      after.resize(after.size() - 3);
    int line = 0, column = 0;
    if (find_in_range(f, where, u"," + after, line, column) ||
        (column = 0, find_in_range(f, where, after, line, column) && column > 0 &&
                         f.lines[line][--column] == u',')) {
      const std::string title = msg(lang, TOOL_MSG::lsp_fix_comma);
      out.push_back(
          action(title, diagnostic, uri, JSON::array({text_edit(line, column, column, u"\\")})));
    }
  }
  if ((code == "unknown-charset" || code == "charset-syntax") && variant.empty() &&
      args.size() >= 2) {
    // No search is needed here: the whole line where the finding starts gives way to "#charset: "
    // and argument 2. A line past the end counts as empty through line_of.
    const int line = position_number(where.at("start"), "line");
    const std::u16string to = u"#charset: " + args[1];
    out.push_back(action(fix_title(line_of(f, line), to, lang), diagnostic, uri,
                         JSON::array({text_edit(line, 0, length(line_of(f, line)), to)})));
  }
}

} // namespace

JSON code_actions(const LSP_GHOST &g, size_t file, const JSON &diagnostics, TOOL_LANG lang) {
  JSON out = JSON::array();
  if (!diagnostics.is_array()) return out;
  // Entries that are no object or have no range are passed over, but a range whose line is
  // negative or no integer makes position_number throw, which ends the whole answer. file must be
  // a valid index into g.files.
  for (const JSON &d : diagnostics)
    if (d.is_object() && d.contains("range")) add_fixes(g.files[file], d, lang, out);
  return out;
}
