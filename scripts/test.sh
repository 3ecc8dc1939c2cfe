#!/usr/bin/env bash
# Builds Rokusho and runs its tests. Usage: scripts/test.sh [--sanitize] [BUILD_DIR]
# Installs what the build and the tests need on a fresh machine first.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
sanitize=OFF
build=""
for arg in "$@"; do
  case "$arg" in
    --sanitize) sanitize=ON ;;
    -h|--help) sed -n '2,3p' "$0"; exit 0 ;;
    *) build=$arg ;;
  esac
done
if [ -z "$build" ]; then
  if [ "$sanitize" = ON ]; then build="$here/build-asan"; else build="$here/build"; fi
fi

bash "$here/scripts/install-deps.sh" test

cmake -S "$here" -B "$build" -G Ninja -DROKUSHO_TESTS=ON -DROKUSHO_SANITIZE="$sanitize" >/dev/null
ninja -C "$build"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 300
