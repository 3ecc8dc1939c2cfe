#!/usr/bin/env bash
# Builds the benchmarks (Release), generates the synthetic ghosts of 10k, 100k and 1M entries
# once, runs the suites and prints a table with the ratios.
#   scripts/bench.sh [--build DIR] [--quick] [extra benchmark flags]
# --quick skips the 1M ghost. Results: BUILD/bench.json.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build="$here/build-bench"
sizes="10k:10000 100k:100000 1m:1000000"
extra=()
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift ;;
    --quick) sizes="10k:10000 100k:100000" ;;
    -h|--help) sed -n '2,5p' "$0"; exit 0 ;;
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
for s in $sizes; do
  python3 "$here/bench/gen_ghost.py" --state-only "${s##*:}" "$ghosts/${s%%:*}"
done
"$build/bench/rokusho_bench" --ghosts="$ghosts" --benchmark_out="$build/bench.json" \
  --benchmark_out_format=json "${extra[@]}"
python3 "$here/bench/report.py" "$build/bench.json"
