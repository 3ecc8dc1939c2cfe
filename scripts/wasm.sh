#!/usr/bin/env bash
# The WebAssembly build and its parity with the shared library.
#   bash scripts/wasm.sh [--build-only] [WASM_BUILD [NATIVE_BUILD]]
# Builds WASM_BUILD/rokusho.js and rokusho.wasm (default build-wasm/) with Emscripten; then,
# unless --build-only, runs the protocol cases under Node.js through the npm package
# nativeshiori (installed from tests/wasm/package-lock.json) and compares them with the
# shared library of NATIVE_BUILD (default build/) byte for byte, as scripts/wine-parity.sh
# does for the DLL. Installs what it needs first (scripts/install-deps.sh wasm).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build_only=no
dirs=()
for arg in "$@"; do
  case "$arg" in
  --build-only) build_only=yes ;;
  -h | --help)
    sed -n '2,8p' "$0"
    exit 0
    ;;
  *) dirs+=("$arg") ;;
  esac
done
wasm_build=${dirs[0]:-$here/build-wasm}
native_build=${dirs[1]:-$here/build}

# quietly LOG COMMAND...: the command's output only when it fails.
quietly() {
  local log=$1
  shift
  "$@" >"$log" 2>&1 || {
    cat "$log"
    echo "wasm: '$*' failed" >&2
    exit 1
  }
}

bash "$here/scripts/install-deps.sh" wasm
# Debian's Emscripten runs its JavaScript tools on Node.js with modules (acorn) from Debian's
# own folder, where a Node.js from elsewhere does not look.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
mkdir -p "$wasm_build"
[ -f "$wasm_build/build.ninja" ] || quietly "$wasm_build/wasm-build.log" \
  emcmake cmake -S "$here" -B "$wasm_build" -G Ninja -DCMAKE_BUILD_TYPE=Release
quietly "$wasm_build/wasm-build.log" ninja -C "$wasm_build"
echo "wasm: built $wasm_build/rokusho.js and rokusho.wasm"
[ "$build_only" = no ] || exit 0
