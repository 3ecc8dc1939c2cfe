#!/bin/bash
# lsp: an editor's session with rokusho lsp (tests/scripts/lsp_session.py): diagnostics of the
# whole ghost with UTF-16 ranges in Shift_JIS and UTF-8 files, an incremental edit that fixes
# a finding, hover, completion, definition, references, symbols, a code action, bad input,
# shutdown, and a client that goes away mid-request.
set -u
bin="$(cd "$1" && pwd)/rokusho"
src=$(cd "$2" && pwd)
command -v python3 > /dev/null || { echo "skipped: no python3"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$src/tests/fixtures/lsp-ghost" "$work/ghost"
python3 "$src/tests/scripts/lsp_session.py" "$work/ghost" "$bin" lsp
