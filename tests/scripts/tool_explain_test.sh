#!/bin/bash
# explain: why the ghost said what it said, after each reply (--explain) or on demand (explain).
set -u
bin="$(cd "$1" && pwd)/rokusho"
src="$(cd "$2" && pwd)"
sample="$src/examples/ghost"
fixtures="$src/tests/fixtures/explain"
lib="$(cd "$1" && pwd)/librokusho.so"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# The sample's boot, an event and random talk with slots and a chain, explained line by line.
if ! timeout 60 "$bin" run "$sample" "$fixtures/session.txt" --explain > "$work/out" 2>&1 ||
   ! diff -u "$fixtures/expected.txt" "$work/out"; then
  echo "FAIL: run --explain differs from tests/fixtures/explain/expected.txt"; failed=1
fi

# In talk, explain tells about the last reply shown, and only when asked. talk works in place:
# on a copy, so that the sample in the source gains no state files.
cp -r "$sample" "$work/talked"
printf 'OnMouseDoubleClick 0 0 0 0 Head\ntick 2\nexplain\n' |
  timeout 60 "$bin" talk "$work/talked" --time "2026-12-18 09:30" > "$work/out" 2> /dev/null
if [ "$(grep -c '^why:' "$work/out")" != 1 ] ||
   ! grep -qF '    holds ai.txt:14 [OnMouseDoubleClick & Head], priority 1' "$work/out"; then
  echo "FAIL: explain in talk"; cat "$work/out"; failed=1
fi
printf 'explain\n' > "$work/script.txt"
timeout 60 "$bin" run "$sample" "$work/script.txt" > "$work/out" 2>&1
if ! grep -qF 'lookup in \ev for "OnBoot" + "master"' "$work/out"; then
  echo "FAIL: explain of the boot in run"; cat "$work/out"; failed=1
fi

# A library file keeps no trace: --explain is refused before anything runs, explain fails.
if [ -e "$lib" ]; then
  for command in talk run; do
    args=("$sample")
    [ $command = run ] && args+=("$work/script.txt")
    timeout 60 "$bin" $command "${args[@]}" --explain --lib "$lib" < /dev/null > "$work/out" 2>&1
    if [ $? -ne 2 ] || ! grep -qF "rokusho: $command: --explain needs the engine built into the tool" "$work/out"; then
      echo "FAIL: $command --explain --lib"; cat "$work/out"; failed=1
    fi
  done
  timeout 60 "$bin" run "$sample" "$work/script.txt" --lib "$lib" > "$work/out" 2>&1
  if [ $? -ne 2 ] || ! grep -qF 'explain needs the engine built into the tool, not a library (--lib)' "$work/out"; then
    echo "FAIL: explain with --lib"; cat "$work/out"; failed=1
  fi
fi
exit $failed
