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
mkdir -p "${dirs[0]:-$here/build-wasm}" "${dirs[1]:-$here/build}"
wasm_build=$(cd "${dirs[0]:-$here/build-wasm}" && pwd)
native_build=$(cd "${dirs[1]:-$here/build}" && pwd)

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
[ -f "$wasm_build/build.ninja" ] || quietly "$wasm_build/wasm-build.log" \
  emcmake cmake -S "$here" -B "$wasm_build" -G Ninja -DCMAKE_BUILD_TYPE=Release
quietly "$wasm_build/wasm-build.log" ninja -C "$wasm_build"
echo "wasm: built $wasm_build/rokusho.js and rokusho.wasm"
[ "$build_only" = no ] || exit 0

# The catch-all of load and request, with the exceptions as built.
node "$wasm_build/rokusho_wasm_exceptions_test.js" >"$wasm_build/exceptions.log" 2>&1 || {
  cat "$wasm_build/exceptions.log"
  echo "wasm: errors inside load or request are not caught" >&2
  exit 1
}
tail -1 "$wasm_build/exceptions.log"

# The native side: the shared library and the case runner, which also runs the module's host.
bash "$here/scripts/install-deps.sh" test
[ -f "$native_build/build.ninja" ] || quietly "$native_build/wasm-parity.log" \
  cmake -S "$here" -B "$native_build" -G Ninja
quietly "$native_build/wasm-parity.log" ninja -C "$native_build" rokusho_shared rokusho_runner
# The host-side wrapper, at the versions of the lock file.
command -v npm >/dev/null || bash "$here/scripts/install-deps.sh" vsix
quietly "$wasm_build/npm.log" npm ci --prefix "$here/tests/wasm" --ignore-scripts --no-audit \
  --no-fund
export NODE_PATH=$here/tests/wasm/node_modules

. "$here/scripts/case-compare.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# The processor facts differ on purpose: a page offers no CPUID.
blank_processor() {
  local f
  for f in "$1"/compare/{replies,replies.txt,log,log.txt}; do
    [ -f "$f" ] && sed -i 's/\[cpu:[^]]*\]/[cpu:*]/g' "$f"
  done
  return 0
}

fixtures="$here/tests/fixtures"
run_case() {
  local case_dir=$1 name dir before=$failures side status
  name=$(basename "$case_dir")
  dir="$work/$name"
  mkdir -p "$dir"
  for side in native wasm; do
    local library="$native_build/librokusho.so"
    [ "$side" = native ] || library="$wasm_build/rokusho.js"
    status=0
    "$native_build/rokusho_runner" run "$library" "$case_dir" "$fixtures" "$dir/$side" \
      >"$dir/$side.out" 2>&1 || status=$?
    if [ "$status" = 77 ]; then
      # Windows alone, or other programs, which a page never sees.
      [ "$failures" -ne "$before" ] || echo "ok: $name (not here: $(tail -1 "$dir/$side.out"))"
      return 0
    elif [ "$status" != 0 ]; then
      fail "$name: the $side run failed:"
      cat "$dir/$side.out"
    fi
    blank_processor "$dir/$side"
  done
  compare_case "$name" "$dir" native wasm
  [ "$failures" -ne "$before" ] || echo "ok: $name"
}

for case_dir in "$here"/tests/cases/*/; do
  run_case "${case_dir%/}"
done

# The real host session, against what the shared library gave when it was recorded.
expected="$fixtures/host-session/expected"
session="$work/session/wasm"
if [ -f "$session/replies" ]; then
  same "the host session: replies" "$expected/replies.txt" "$session/replies" recorded wasm
  for f in rkconf.txt ai.teach.txt; do
    same "the host session: $f" "$expected/$f" "$session/ghost/$f" recorded wasm
  done
else
  fail "the host session did not run"
fi

if [ "$failures" -ne 0 ]; then
  echo "wasm parity: $failures failure(s)"
  exit 1
fi
echo "wasm parity: all cases match"
