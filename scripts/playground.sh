#!/usr/bin/env bash
# Builds the playground page into OUT (default build-wasm/playground/): the page of
# web/playground/, playground.js (the module, its WebAssembly inside) built with Emscripten
# (scripts/wasm.sh), the zip reader installed from web/playground/package-lock.json, and the
# sample ghost.
#   bash scripts/playground.sh [OUT]
# Open OUT/index.html as a file, or serve OUT with any static file server.
# Installs what it needs first (scripts/install-deps.sh playground).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$here/build-wasm/playground}
bash "$here/scripts/install-deps.sh" playground
bash "$here/scripts/wasm.sh" --build-only "$here/build-wasm" > /dev/null
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! (cd "$here/web/playground" && npm ci --no-audit --no-fund) > "$log" 2>&1; then
  cat "$log" >&2
  echo "playground: npm ci failed" >&2
  exit 1
fi
python3 -B "$here/packaging/playground.py" --page "$here/web/playground" \
  --module "$here/build-wasm" --fflate "$here/web/playground/node_modules/fflate" \
  --ghost "$here/examples/ghost" --out "$out"
echo "playground: built $out"
