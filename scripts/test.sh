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
# The full output stays in the build folder; the terminal gets a summary, and the whole of
# whatever failed.
build_log="$build/build.log"
test_log="$build/test.log"
echo "test.sh: building in $build (output in $build_log)"
if ! ninja -C "$build" >"$build_log" 2>&1; then
  cat "$build_log"
  echo "test.sh: the build failed"
  exit 1
fi
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
echo "test.sh: testing (output in $test_log)"
status=0
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 300 >"$test_log" 2>&1 ||
  status=$?
if [ "$status" -ne 0 ]; then
  # The failed tests with their output, then ctest's own account of the run.
  awk '/\*\*\*(Failed|Timeout|Exception)|\(Failed\)|\(Timeout\)/ {show = 1}
       /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: .* +Passed/ {show = 0}
       show' "$test_log"
fi
sed -n '/tests passed/,$p' "$test_log"
exit "$status"
