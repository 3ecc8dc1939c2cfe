#include "lint_suppress.h"

#include <fstream>
#include <set>
#include <sstream>

#include "lint_check.h"

namespace {

// The codes a text lists, separated by blanks or commas.
std::set<std::string> listed_codes(const std::string &text) {
  std::set<std::string> codes;
  std::string list = text;
  for (char &c : list)
    if (c == ',') c = ' ';
  std::istringstream words(list);
  std::string word;
  while (words >> word)
    codes.insert(word);
  return codes;
}

// lint-ignore.txt: codes, one or more a line; "#" and "//" lines are comments.
std::set<std::string> ghost_codes(const std::string &dir) {
  std::ifstream in(dir + "lint-ignore.txt", std::ios::binary);
  std::set<std::string> codes;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("#", 0) == 0 || line.rfind("//", 0) == 0) continue;
    for (const std::string &code : listed_codes(line))
      codes.insert(code);
  }
  return codes;
}

// The codes a comment line "// lint: ignore CODE ..." names; none for any other line.
std::set<std::string> comment_codes(const std::u16string &line) {
  const std::u16string text = trimmed(line);
  const std::u16string mark = u"lint: ignore";
  if (!starts_with(text, u"//")) return {};
  const std::u16string rest = trimmed(text.substr(2));
  if (!starts_with(rest, mark)) return {};
  return listed_codes(utf8(rest.substr(mark.size())));
}

bool is_continuation(const std::u16string &line) {
  return !line.empty() && (line[0] == u' ' || line[0] == u'\t');
}

// The comment lines that speak for line n (1-based): the one just before it, and the one
// before the entry it continues.
bool comment_ignores(const std::vector<std::u16string> &lines, int n, const std::string &code) {
  size_t i = static_cast<size_t>(n) - 1;
  if (i == 0 || i >= lines.size() + 1) return false;
  if (comment_codes(lines[i - 1]).count(code)) return true;
  while (i > 0 && i < lines.size() && is_continuation(lines[i]))
    --i;
  return i > 0 && comment_codes(lines[i - 1]).count(code);
}

} // namespace

void suppress_findings(const std::string &dir, const LINT_LINES &lines, LINT_FINDINGS &found) {
  const std::set<std::string> everywhere = ghost_codes(dir);
  for (LINT_FINDING &f : found) {
    if (everywhere.count(f.code)) {
      f.suppressed = true;
      continue;
    }
    auto file = lines.find(f.file);
    if (file != lines.end() && f.line > 0)
      f.suppressed = comment_ignores(file->second, f.line, f.code);
  }
}
