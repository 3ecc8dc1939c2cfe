// lsp_features: the language server's answers about a ghost: the findings as diagnostics, and
// hover, completion, definition, references, document symbols and code actions at a place
// in one of its files. Positions are lines and UTF-16 code units, as the protocol counts.
#pragma once
#include <string>

#include "json.h"
#include "lint_table.h"
#include "lsp_ghost.h"

struct LSP_PLACE {
  size_t file = 0;
  int line = 0, character = 0;
};

// The diagnostics of one file: lint's findings in it, with ranges, codes and the finding's
// arguments as data for its code action.
JSON file_diagnostics(const LSP_GHOST &g, size_t file, TOOL_LANG lang);
JSON hover_at(const LSP_GHOST &g, const LSP_PLACE &at, TOOL_LANG lang);
JSON completion_at(const LSP_GHOST &g, const LSP_PLACE &at, TOOL_LANG lang);
JSON definition_at(const LSP_GHOST &g, const LSP_PLACE &at);
JSON references_at(const LSP_GHOST &g, const LSP_PLACE &at, bool with_declaration);
JSON document_symbols(const LSP_GHOST &g, size_t file);
// The fixes of the diagnostics the client sends back (each with the data it was given).
JSON code_actions(const LSP_GHOST &g, size_t file, const JSON &diagnostics, TOOL_LANG lang);
