#!/usr/bin/env bash
# Builds Rokusho and shows the sample ghost talking: a short scripted session, then a few
# simulated minutes of the ghost left to itself. Usage: scripts/demo.sh [MINUTES]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
minutes=${1:-5}
bash "$here/scripts/install-deps.sh" demo
# The demo needs no test framework: a build directory it makes leaves the tests out, and
# scripts/test.sh turns them on.
tests=()
[ -f "$here/build/CMakeCache.txt" ] || tests=(-DROKUSHO_TESTS=OFF)
cmake -S "$here" -B "$here/build" -G Ninja "${tests[@]}" >/dev/null
ninja -C "$here/build" rokusho_tool rokusho_shared >/dev/null
echo "== a short session (examples/ghost/demo.txt)"
"$here/build/rokusho" run "$here/examples/ghost" "$here/examples/ghost/demo.txt"
echo
echo "== $minutes simulated minutes, talking often (frequency 3)"
"$here/build/rokusho" simulate "$here/examples/ghost" --minutes "$minutes" --frequency 3
