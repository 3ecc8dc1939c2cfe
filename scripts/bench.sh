#!/usr/bin/env bash
# Builds the benchmarks (Release), generates the synthetic ghosts of 10k, 100k and 1M entries
# once, runs the suites and prints a table with the ratios.
#   scripts/bench.sh [--build DIR] [--quick] [--wasm] [extra benchmark flags]
# --quick skips the 1M ghost. Results: BUILD/bench.json. --wasm times the load and request
# rows alone, natively and in the WebAssembly build under Node.js (bench/wasm_bench.js, in
# the same run), and prints them side by side; its results: BUILD/wasm-bench.json.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build="$here/build-bench"
sizes="10k:10000 100k:100000 1m:1000000"
wasm=no
extra=()
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift ;;
    --quick) sizes="10k:10000 100k:100000" ;;
    --wasm) wasm=yes ;;
    -h|--help) sed -n '2,7p' "$0"; exit 0 ;;
    *) extra+=("$1") ;;
  esac
  shift
done

bash "$here/scripts/install-deps.sh" bench
cmake -S "$here" -B "$build" -G Ninja -DROKUSHO_BENCH=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C "$build" rokusho_bench

ghosts="$build/ghosts"
for s in $sizes; do
  name=${s%%:*} count=${s##*:}
  stamp="$ghosts/$name/.generated"
  if ! [ -e "$stamp" ] || [ "$here/bench/gen_ghost.py" -nt "$stamp" ]; then
    echo "generating the $name ghost"
    python3 "$here/bench/gen_ghost.py" "$count" "$ghosts/$name"
    touch "$stamp"
  fi
done

# Each run starts from the ghosts as generated: the requests write their state (variables, the
# news position), which would change what a later run draws and so what it costs.
fresh_state() {
  for s in $sizes; do
    python3 "$here/bench/gen_ghost.py" --state-only "${s##*:}" "$ghosts/${s%%:*}"
  done
}
fresh_state
if [ "$wasm" = yes ]; then
  bash "$here/scripts/wasm.sh" --build-only "$build/wasm"
  command -v npm >/dev/null || bash "$here/scripts/install-deps.sh" vsix
  npm ci --prefix "$here/tests/wasm" --ignore-scripts --no-audit --no-fund --silent
  filter='^(Load|Request)/'
  [ "$sizes" = "10k:10000 100k:100000" ] && filter='^(Load|Request/[^/]*)/(10k|100k)$'
  "$build/bench/rokusho_bench" --ghosts="$ghosts" --benchmark_filter="$filter" \
    --benchmark_out="$build/bench.json" --benchmark_out_format=json "${extra[@]}" >/dev/null
  fresh_state
  names=$(for s in $sizes; do printf '%s,' "${s%%:*}"; done)
  NODE_PATH="$here/tests/wasm/node_modules" node "$here/bench/wasm_bench.js" \
    "$build/wasm/rokusho.js" "$ghosts" "${names%,}" "$build/wasm-bench.json" "$build/bench.json"
  exit 0
fi
"$build/bench/rokusho_bench" --ghosts="$ghosts" --benchmark_out="$build/bench.json" \
  --benchmark_out_format=json "${extra[@]}"
python3 "$here/bench/report.py" "$build/bench.json"
