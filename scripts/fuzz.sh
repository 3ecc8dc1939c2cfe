#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer, UndefinedBehaviorSanitizer) and runs
# each on its seed corpus for a bounded time, after replaying the saved findings; fails on any
# crash, sanitizer report, leak, broken invariant or input that takes over a second (five for
# the shortcuts target, a whole session through two engines).
#   scripts/fuzz.sh --ci              about 20 seconds per target (CI)
#   scripts/fuzz.sh [--seconds N]     N seconds per target (default 3600), for long local runs
#   scripts/fuzz.sh --only NAME       one target (request, dictionary, ice, state_files, ...)
#   scripts/fuzz.sh --replay          only replay the saved findings, open ones included
# Findings go to BUILD/artifacts/<target>/; the growing corpus to BUILD/corpus/<target>/.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build="$here/build-fuzz"
seconds=3600
only=""
replay=0
seed_flags=()
while [ $# -gt 0 ]; do
  case "$1" in
    --ci) seconds=20; seed_flags=(-seed=1) ;; # the same mutations on every CI run
    --seconds) seconds=$2; shift ;;
    --only) only=$2; shift ;;
    --replay) replay=1 ;;
    --build) build=$2; shift ;;
    -h|--help) sed -n '2,10p' "$0"; exit 0 ;;
    *) echo "fuzz.sh: unknown argument $1" >&2; exit 2 ;;
  esac
  shift
done

bash "$here/scripts/install-deps.sh" fuzz

CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DROKUSHO_FUZZ=ON -DROKUSHO_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C "$build" fuzzers

# The engine forces its state files to the disk, and on a busy disk one flush can outlast the
# bound per input, which is meant for the engine's own work: the scratch ghosts live in memory.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

targets=()
for src in "$here"/fuzz/*_fuzzer.cpp; do
  name=$(basename "$src" _fuzzer.cpp)
  if [ -z "$only" ] || [ "$only" = "$name" ]; then targets+=("$name"); fi
done
[ ${#targets[@]} -gt 0 ] || { echo "fuzz.sh: no target named $only" >&2; exit 2; }

failed=()
for t in "${targets[@]}"; do
  bin="$build/fuzz/${t}_fuzzer"
  # Saved findings first: each must pass before new inputs are looked for. Their bound is
  # looser than the search's, since they guard against the fault, not the speed. Findings
  # named "open-..." wait for their fix and are replayed only by --replay.
  saved=()
  for f in "$here/fuzz/regressions/$t"/*; do
    [ -f "$f" ] || continue
    case "$(basename "$f")" in open-*) [ "$replay" = 1 ] || continue ;; esac
    saved+=("$f")
  done
  if [ ${#saved[@]} -gt 0 ]; then
    echo "=== replay $t"
    if ! "$bin" -timeout=3 -runs=1 "${saved[@]}" >"$build/replay-$t.log" 2>&1; then
      failed+=("$t")
      tail -40 "$build/replay-$t.log"
      continue
    fi
  fi
  [ "$replay" = 1 ] && continue
  work="$build/corpus/$t"
  art="$build/artifacts/$t/"
  mkdir -p "$work" "$art"
  max_len=4096
  case "$t" in request|dictionary) max_len=16384 ;; esac
  # An input of the shortcuts target is a whole session through two engines, one of them the
  # plain algorithm: its bound per input is looser.
  timeout=1
  case "$t" in shortcuts) timeout=5 ;; esac
  echo "=== $t: ${seconds}s"
  if ! "$bin" "${seed_flags[@]}" -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb=2560 -max_len="$max_len" \
      -print_final_stats=1 -artifact_prefix="$art" "$work" "$here/fuzz/corpus/$t" \
      >"$build/fuzz-$t.log" 2>&1; then
    failed+=("$t")
    tail -60 "$build/fuzz-$t.log"
    echo "--- reproducer(s) in $art"
  else
    grep -E '^stat::number_of_executed_units|DONE' "$build/fuzz-$t.log" | tail -2
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz.sh: failures in: ${failed[*]}" >&2
  exit 1
fi
echo "fuzz.sh: all targets clean"
