#!/bin/bash
# simulate: random talk as often as the frequency implies, on the fast-forward clock.
set -u
bin="$(cd "$1" && pwd)/rokusho"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

mkdir -p "$work/ghost"
printf '\\e,\\h\\s[0]It is %%hour:%%minute:%%second.\r\n' > "$work/ghost/ai.txt"
start="2026-01-01 12:00:00"

# Frequencies 1, 2, 3 talk after more than 420, 180, 60 ticks, above 3 after more than F,
# and only when the local second is 10 to 50. frequency | minutes | least | most | first talk
cases=(
  "0|10|0|0|"
  "1|10|1|1|12:07:10"
  "2|10|3|3|12:03:10"
  "3|10|9|9|12:01:10"
  "30|5|7|10|12:00:31"
)
for c in "${cases[@]}"; do
  IFS='|' read -r freq minutes least most first <<< "$c"
  timeout 120 "$bin" simulate "$work/ghost" --minutes "$minutes" --frequency "$freq" \
    --time "$start" > "$work/out" 2>&1
  rc=$?
  talks=$(grep -c ' random talk\]$' "$work/out")
  if [ $rc -ne 0 ] || [ "$talks" -lt "$least" ] || [ "$talks" -gt "$most" ]; then
    echo "FAIL: frequency $freq for $minutes minutes: $talks random talks (exit $rc)"
    cat "$work/out"; failed=1
  fi
  # The time variables see the simulated clock: the sentence tells the stamp's time.
  if [ -n "$first" ]; then
    IFS=: read -r h m s <<< "$first"
    said="It is $((10#$h)):$((10#$m)):$((10#$s))."
    if ! grep -m1 -A1 ' random talk\]$' "$work/out" | tr '\n' ' ' |
       grep -qF "[$first random talk] sakura: [surface 0]$said"; then
      echo "FAIL: frequency $freq: first talk not at $first"; cat "$work/out"; failed=1
    fi
  fi
done

# The ghost's own files stay as they were.
if [ "$(ls "$work/ghost")" != "ai.txt" ]; then
  echo "FAIL: simulate wrote into the ghost: $(ls "$work/ghost")"; failed=1
fi
# Ctrl-C stops a long run and removes its scratch copy.
mkdir -p "$work/tmp"
TMPDIR="$work/tmp" timeout 120 "$bin" simulate "$work/ghost" --minutes 100000 > /dev/null 2>&1 &
pid=$!
until [ -n "$(ls "$work/tmp")" ] || ! kill -0 $pid 2> /dev/null; do sleep 0.1; done
kill -INT $pid
wait $pid
rc=$?
if [ $rc -ne 130 ] || [ -n "$(ls "$work/tmp")" ]; then
  echo "FAIL: simulate after Ctrl-C: exit $rc, left $(ls "$work/tmp")"; failed=1
fi
exit $failed
