// lsp: rokusho lsp, the language server an editor starts for a ghost's dictionaries.
#pragma once
#include "messages.h"

// Serves the client on the standard input and output until it says exit; returns 0 after a
// shutdown, 1 when the client went away without one, 2 on bad arguments. The messages are in
// the client's language when it gives one, else in lang.
int lsp_main(int argc, char **argv, TOOL_LANG lang);
