// lsp_words: what the language server tells of the names a dictionary uses, in English and
// Japanese, with the chapter of the manual that explains each: the "%" values, the commands,
// the entry kinds and the events whose references matter most.
#pragma once
#include <string>

#include "lint_table.h"

struct LSP_WORD {
  const char *name = ""; // as written: "%hour", "\\rk_jp[", "\\ev", "OnBoot"
  const char *chapter = "";
  LINT_TEXT meaning;
};

// The row of a name, the longest that begins it for values written with a tail
// ("%cpummx+"), or nullptr.
const LSP_WORD *lsp_word(const std::string &name);
// "Manual: 06-expansion.md" in the language.
std::string lsp_chapter_line(const LSP_WORD &word, TOOL_LANG lang);
std::string lsp_text(const LINT_TEXT &text, TOOL_LANG lang);
