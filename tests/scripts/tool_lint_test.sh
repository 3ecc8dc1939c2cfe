#!/bin/bash
# lint: every skipped entry and suspicious condition with its file and line; exit codes.
set -u
bin="$(cd "$1" && pwd)/rokusho"
fixtures="$2/tests/fixtures/tool"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

cd "$fixtures" || exit 1
"$bin" lint lint-ghost > "$work/out"
rc=$?
cat > "$work/want" <<'WANT'
lint-ghost/ai.txt:2: error: response entry skipped: it needs a condition and a text
lint-ghost/ai.txt:3: error: chain entry skipped: it needs a key and a text, then a cue or a second key and text
lint-ghost/ai.txt:4: error: %hour >= 'ten' is not numeric.
lint-ghost/ai.txt:5: warning: 'abc' = 1 No variable on left side.
lint-ghost/ai.txt:6: warning: line ends the entry and is ignored: a continuation must begin with a space or a tab
WANT
if [ $rc -ne 1 ] || ! diff <(grep -E ': (error|warning): ' "$work/out") "$work/want"; then
  echo "FAIL: diagnostics of lint-ghost (exit $rc)"; cat "$work/out"; failed=1
fi
if ! grep -qx 'responses: \\ev 3, \\re 0, \\hl 0, \\id 0, \\tc 0' "$work/out" ||
   ! grep -qx '3 errors, 2 warnings' "$work/out"; then
  echo "FAIL: summary of lint-ghost"; cat "$work/out"; failed=1
fi

# Warnings alone fail only with --strict; a clean ghost passes both ways.
mkdir -p "$work/warn" "$work/clean"
printf '\\ev,OnBoot & abc = 1,Hi\r\n' > "$work/warn/ai.txt"
printf '\\ev,OnBoot & %%hour < 12,Hi\r\n\\ms,apple,pear\r\n' > "$work/clean/ai.txt"
# ghost | option | exit status
cases=("warn||0" "warn|--strict|1" "clean||0" "clean|--strict|0")
for c in "${cases[@]}"; do
  IFS='|' read -r ghost option want <<< "$c"
  # shellcheck disable=SC2086
  "$bin" lint "$work/$ghost" $option > "$work/out"
  rc=$?
  if [ $rc -ne "$want" ]; then
    echo "FAIL: lint $ghost $option: exit $rc, wanted $want"; cat "$work/out"; failed=1
  fi
done
if ! grep -q '^entries: 2 words and sentences' "$work/out"; then
  echo "FAIL: entries of the clean ghost"; cat "$work/out"; failed=1
fi
exit $failed
