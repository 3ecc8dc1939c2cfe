#!/bin/bash
# The tool on bad input: one line on stderr naming the thing, a non-zero exit, no hang.
set -u
bin="$(cd "$1" && pwd)/rokusho"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

mkdir -p "$work/ghost" "$work/empty"
printf '\\ev,OnBoot,Hello.\r\n' > "$work/ghost/ai.txt"
printf 'OnBoot\njump around\n' > "$work/bad.txt"
printf 'say "unclosed\n' > "$work/quote.txt"
printf 'tick many\n' > "$work/nan.txt"
printf 'seed 123456789012345678901234\n' > "$work/big.txt"
head -c 20000 /dev/zero | tr '\0' a > "$work/long.txt"
printf '# A plain text\nwith lines.\n' > "$work/plain.txt"
mkdir -p "$work/logs"
: > "$work/logs/SHIORI.log"

# args | text the error must hold
cases=(
  "frobnicate|unknown command frobnicate"
  "talk|expected one GHOSTDIR"
  "talk $work/missing|ghost directory not found: $work/missing"
  "talk $work/ghost/ai.txt|not a directory: $work/ghost/ai.txt"
  "simulate $work/missing --minutes 1|ghost directory not found: $work/missing"
  "simulate $work/ghost --minutes 1 --seed abc|--seed: not a number: abc"
  "lint $work/empty|no dictionaries"
  "run $work/ghost $work/missing.txt|cannot read script $work/missing.txt"
  "run $work/ghost $work/bad.txt|bad.txt:2: unknown command: jump around"
  "run $work/ghost $work/quote.txt|quote.txt:1: unclosed quote"
  "run $work/ghost $work/nan.txt|nan.txt:1: not a number: tick many"
  "run $work/ghost $work/big.txt|big.txt:1: not a number: seed"
  "run $work/ghost $work/bad.txt --frob|unknown option --frob"
  "simulate $work/ghost|--minutes N is required"
  "simulate $work/ghost --minutes ten|--minutes: not a number from 0 to 525600 (a year): ten"
  "simulate $work/ghost --minutes 525601|--minutes: not a number from 0 to 525600 (a year): 525601"
  "simulate $work/ghost --minutes 1 --time noon|--time: not a time"
  "talk $work/ghost --log $work/trace.txt|only SHIORI.log or SHIORI_U.log"
  "talk $work/ghost --log $work/logs/SHIORI_U.log|$work/logs/SHIORI.log exists and the engine would write there"
  "dtx decode $work/plain.txt $work/out.txt|$work/plain.txt is not in the scrambled form"
  "dtx encode $work/plain.txt $work/plain.txt|$work/plain.txt is the input"
  "dtx encode $work/plain.txt $work/../$(basename "$work")/plain.txt|plain.txt is the input"
  "dtx rot13 a b|unknown mode rot13"
  "dtx encode $work/missing $work/out|cannot read $work/missing"
  "dtx encode $work/long.txt $work/long.dtx|$work/long.txt: line 1 is longer than"
)
for c in "${cases[@]}"; do
  args=${c%%|*}
  want=${c#*|}
  # shellcheck disable=SC2086
  timeout 30 "$bin" $args < /dev/null > "$work/out" 2> "$work/err"
  rc=$?
  if [ $rc -eq 0 ] || [ $rc -eq 124 ] || [ -s "$work/out" ] || [ "$(wc -l < "$work/err")" -ne 1 ] ||
     ! grep -qF -- "$want" "$work/err"; then
    echo "FAIL: rokusho $args (exit $rc)"; cat "$work/out" "$work/err"; failed=1
  fi
done

# Refused input leaves no file behind; a plain text stays as it was.
if [ -e "$work/logs/SHIORI_U.log" ] || [ -e "$work/out.txt" ] ||
   [ "$(cat "$work/plain.txt")" != "$(printf '# A plain text\nwith lines.')" ]; then
  echo "FAIL: a refused command wrote a file"; ls "$work" "$work/logs"; failed=1
fi

if ! "$bin" --version | grep -qE '^rokusho [0-9]+\.[0-9]+\.[0-9]+$'; then
  echo "FAIL: rokusho --version"; failed=1
fi

for cmd in talk run simulate lint dtx; do
  if ! timeout 30 "$bin" $cmd --help < /dev/null | head -1 | grep -q "^usage: rokusho $cmd"; then
    echo "FAIL: rokusho $cmd --help"; failed=1
  fi
done
exit $failed
