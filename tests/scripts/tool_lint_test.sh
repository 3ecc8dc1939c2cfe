#!/bin/bash
# lint: every skipped entry and suspicious condition with its file, line and code; each
# mistake of a ghost that holds them all; silence on clean ghosts; exit codes.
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
lint-ghost/ai.txt:2: error: response entry skipped: it needs a condition and a text [response-incomplete]
lint-ghost/ai.txt:3: error: chain entry skipped: it needs a key and a text, then a cue or a second key and text [chain-incomplete]
lint-ghost/ai.txt:4: error: %hour >= 'ten' is not numeric. [condition-not-numeric]
lint-ghost/ai.txt:5: warning: 'abc' = 1 No variable on left side. [condition-no-variable]
lint-ghost/ai.txt:6: warning: line ends the entry and is ignored: a continuation must begin with a space or a tab [line-ends-entry]
WANT
if [ $rc -ne 1 ] || ! diff <(grep -E ': (error|warning): ' "$work/out") "$work/want"; then
  echo "FAIL: diagnostics of lint-ghost (exit $rc)"; cat "$work/out"; failed=1
fi
if ! grep -qx 'responses: \\ev 3, \\re 0, \\hl 0, \\id 0, \\tc 0' "$work/out" ||
   ! grep -qx '3 errors, 2 warnings' "$work/out"; then
  echo "FAIL: summary of lint-ghost"; cat "$work/out"; failed=1
fi
if ! grep -qx '  hint: write the condition and the text: \\ev,CONDITION,TEXT' "$work/out"; then
  echo "FAIL: the hint of a finding"; cat "$work/out"; failed=1
fi

# A ghost holding each mistake: every finding, by place, severity and code, and no other.
cd "$2/tests/fixtures" || exit 1
"$bin" lint lint-mistakes-ghost --strict > "$work/out"
rc=$?
cat > "$work/want" <<'WANT'
lint-mistakes-ghost/ai2.TXT:1 warning file-not-loaded
lint-mistakes-ghost/ai_bom.txt:1 warning byte-order-mark
lint-mistakes-ghost/ai_bom_undeclared.txt:1 warning byte-order-mark
lint-mistakes-ghost/ai_cut.txt:2 error invalid-bytes
lint-mistakes-ghost/ai_eof.txt:2 error end-of-file-byte
lint-mistakes-ghost/ai_lines.txt:1 warning lone-carriage-return
lint-mistakes-ghost/ai_misspelt.txt:1 error unknown-charset
lint-mistakes-ghost/ai_misspelt.txt:2 error looks-like-utf8
lint-mistakes-ghost/ai_nocolon.txt:1 error charset-syntax
lint-mistakes-ghost/ai_nocolon.txt:2 error looks-like-utf8
lint-mistakes-ghost/ai_sjis.txt:1 error invalid-bytes
lint-mistakes-ghost/ai_undeclared.txt:1 error looks-like-utf8
lint-mistakes-ghost/ai.txt:2 error condition-shape
lint-mistakes-ghost/ai.txt:3 error condition-shape
lint-mistakes-ghost/ai.txt:4 error condition-shape
lint-mistakes-ghost/ai.txt:5 warning comparison-empty
lint-mistakes-ghost/ai.txt:6 warning unknown-value
lint-mistakes-ghost/ai.txt:7 warning unknown-event
lint-mistakes-ghost/ai.txt:8 warning unknown-slot
lint-mistakes-ghost/ai.txt:9 warning unknown-command
lint-mistakes-ghost/ai.txt:10 error unclosed-bracket
lint-mistakes-ghost/ai.txt:11 error unclosed-bracket
lint-mistakes-ghost/ai.txt:12 error unclosed-bracket
lint-mistakes-ghost/ai.txt:13 error unclosed-bracket
lint-mistakes-ghost/ai.txt:14 error text-cut-by-comma
lint-mistakes-ghost/ai.txt:15 warning operators-mixed
lint-mistakes-ghost/ai.txt:16 warning signed-comparison
lint-mistakes-ghost/ai.txt:17 warning digit-word
lint-mistakes-ghost/ai.txt:18 warning condition-only-value
lint-mistakes-ghost/ai.txt:19 warning slot-case
lint-mistakes-ghost/ai.txt:20 warning variable-case
lint-mistakes-ghost/ai.txt:21 warning frequency-not-number
lint-mistakes-ghost/ai.txt:22 warning site-https
lint-mistakes-ghost/ai.txt:23 warning random-talk-key
WANT
got=$(sed -nE 's/^([^ ]+:[0-9]+): (error|warning): .* \[([a-z0-9-]+)\]$/\1 \2 \3/p' "$work/out")
if [ $rc -ne 1 ] || ! diff <(sort <<< "$got") <(sort "$work/want"); then
  echo "FAIL: findings of lint-mistakes-ghost (exit $rc)"; cat "$work/out"; failed=1
fi
for hint in 'did you mean "OnMouseDoubleClick"?' 'did you mean "%hour"?' \
            'add "#charset: UTF-8" as its first line' 'write "#charset: UTF-8"'; do
  if ! grep -qxF "  hint: $hint" "$work/out"; then
    echo "FAIL: lint-mistakes-ghost lacks the hint $hint"; cat "$work/out"; failed=1
  fi
done

# The same findings as one JSON list, for an editor or CI; a column where it is known.
"$bin" lint lint-mistakes-ghost --strict --format json > "$work/json"
rc=$?
if [ $rc -ne 1 ] || ! python3 - "$work/json" "$work/want" <<'PY'; then
import json, sys
found = json.load(open(sys.argv[1], encoding="utf-8"))
want = sorted(open(sys.argv[2]).read().split("\n")[:-1])
keys = {"file", "line", "column", "severity", "code", "message", "hint"}
assert all(set(f) == keys and f["message"] and f["hint"] for f in found), found
got = sorted("%s:%d %s %s" % (f["file"], f["line"], f["severity"], f["code"]) for f in found)
assert got == want, got
columns = {(f["file"], f["code"]): f["column"] for f in found}
assert columns[("lint-mistakes-ghost/ai_sjis.txt", "invalid-bytes")] == 19, columns
assert columns[("lint-mistakes-ghost/ai.txt", "unknown-slot")] is None, columns
PY
  echo "FAIL: the JSON findings of lint-mistakes-ghost (exit $rc)"; cat "$work/json"; failed=1
fi
"$bin" lint lint-mistakes-ghost --format xml > "$work/out" 2>&1
if [ $? -ne 2 ]; then echo "FAIL: an unknown format is bad input"; cat "$work/out"; failed=1; fi

# Every code a finding gives is listed by lint --help and by the README.
"$bin" lint --help > "$work/help"
for code in $(cut -d' ' -f3 "$work/want") response-incomplete chain-incomplete \
            condition-not-numeric condition-no-variable line-ends-entry; do
  grep -q -- " $code " "$work/help" || { echo "FAIL: lint --help lacks $code"; failed=1; }
  grep -q -- "\`$code\`" "$2/README.md" || { echo "FAIL: the README lacks $code"; failed=1; }
done

# The scrambled form is read as the engine reads it: the same findings on the same lines.
mkdir -p "$work/scrambled"
"$bin" dtx encode lint-mistakes-ghost/ai.txt "$work/scrambled/ai.dtx"
"$bin" lint "$work/scrambled" > "$work/out"
got=$(sed -nE 's/^[^ ]+\/ai\.dtx:([0-9]+): (error|warning): .* \[([a-z0-9-]+)\]$/\1 \2 \3/p' "$work/out")
want=$(sed -nE 's/^lint-mistakes-ghost\/ai\.txt:([0-9]+) /\1 /p' "$work/want")
if [ "$got" != "$want" ]; then
  echo "FAIL: findings of the scrambled form"; cat "$work/out"; failed=1
fi

# No false alarm: a ghost of things that look odd but do what they say, the sample ghost and
# a generated ghost of the benchmark lint clean.
python3 "$2/bench/gen_ghost.py" 10000 "$work/generated" > /dev/null
for ghost in lint-clean-ghost "$2/examples/ghost" "$work/generated"; do
  "$bin" lint "$ghost" --strict > "$work/out"
  rc=$?
  if [ $rc -ne 0 ] || ! grep -qx '0 errors, 0 warnings' "$work/out"; then
    echo "FAIL: $ghost is not clean (exit $rc)"; cat "$work/out"; failed=1
  fi
done

# The traps the manual warns of: each entry, alone in a ghost beside "\ms,apple", gives the
# finding or must not. The "no" rows are the right way of writing the same thing.
# code | yes or no | entry
traps=(
  'text-cut-by-comma|yes|\ev,OnLong,\h\s[0]long, cut'
  'text-cut-by-comma|yes|\nw,[news],first,second'
  'text-cut-by-comma|yes|\id,version,1.0,beta'
  'text-cut-by-comma|no|\ev,OnFine,one\, two [three, four]'
  'text-cut-by-comma|no|\ev,OnRun,,,three commas are one.,,'
  'text-cut-by-comma|no|\ev,OnBlank,text, ,'
  'text-cut-by-comma|no|\mz,red,green,blue'
  'text-cut-by-comma|no|\ch,\ms,apple,\mz,red'
  'operators-mixed|yes|\ev,OnWeather & rain | snow & cold,x'
  'operators-mixed|yes|\ev,OnWeather & (rain | snow & cold),x'
  'operators-mixed|no|\ev,OnSky & rain | (snow & cold),x'
  'operators-mixed|no|\ev,OnSky & (rain | snow) & cold,x'
  'operators-mixed|no|\ev,OnSky & rain & snow | cold,x'
  'signed-comparison|yes|\ev,OnNeg & %ref0 > -5,x'
  'signed-comparison|yes|\ev,OnNeg & %get[t] <= +3,x'
  'signed-comparison|no|\ev,OnNeg & %ref0 = -5,x'
  'signed-comparison|no|\ev,OnNeg & %ref0 > 5,x'
  'signed-comparison|no|\ev,OnNeg & %hour > -1,x'
  'digit-word|yes|\ev,OnChoiceSelect & 1,x'
  'digit-word|no|\ev,OnChoiceSelect & %ref0=1,x'
  'digit-word|no|\ev,OnChoiceSelect & 1st,x'
  'digit-word|no|\re,1,x'
  'condition-only-value|yes|\ev,OnSteps,%move steps'
  'condition-only-value|yes|\ev,OnAway,%mikire'
  'condition-only-value|yes|\ev,OnOver,%kasanari'
  'condition-only-value|yes|\ev,OnRate,%rk_st'
  'condition-only-value|no|\ev,OnSteps & %move >= 3 & %rk_st > 0,x'
  'condition-only-value|no|\ev,OnTime,%minute %month %ms'
  'slot-case|yes|\ev,OnCase,<%MS>'
  'slot-case|yes|\ev,OnCase,<%Ms>'
  'slot-case|no|\ev,OnCase,<%ms>'
  'slot-case|no|\ev,OnCase,50%UP'
  'variable-case|yes|\ev,OnCount,\set[Count=3]%get[Count]'
  'variable-case|yes|\ev,OnCount,\set[count=3]%get[Count]'
  'variable-case|no|\ev,OnCount,\set[Count=3]%get[count]'
  'variable-case|no|\ev,OnCount,%get[Other]'
  'frequency-not-number|yes|\ev,OnRate,\rk_st[%ref0]'
  'frequency-not-number|yes|\ev,OnRate,\rk_st[three]'
  'frequency-not-number|no|\ev,OnRate,\rk_st[3]\rk_st[ 5 ]'
  'site-https|yes|\id,sakura.recommendsites,Books https://example.com/'
  'site-https|yes|\id,portalsites,Portal https://example.com/ http://example.com/b.png'
  'site-https|no|\id,sakura.recommendsites,Books http://example.com/ http://example.com/b.png'
  'site-https|no|\id,version,https://example.com/'
  'random-talk-key|yes|\eat,bread'
  'random-talk-key|yes|\E,\h Hi.'
  'random-talk-key|yes|\[%E,rain],\h Rain.'
  'random-talk-key|yes|\[%eat],\h Hi.'
  'random-talk-key|no|\e,\h Hi.'
  'random-talk-key|no|\[%e,rain],\h Rain.'
  'random-talk-key|no|\e[rain],\h Rain.'
  'random-talk-key|no|\ms,%e'
)
mkdir -p "$work/trap"
for c in "${traps[@]}"; do
  IFS='|' read -r code want entry <<< "$c"
  printf '\\ms,apple\r\n%s\r\n' "$entry" > "$work/trap/ai.txt"
  "$bin" lint "$work/trap" > "$work/out"
  if grep -q -- "^[^ ]*ai.txt:2: .* \[$code\]$" "$work/out"; then got=yes; else got=no; fi
  if [ "$got" != "$want" ]; then
    echo "FAIL: $code for $entry: $got, wanted $want"; cat "$work/out"; failed=1
  fi
done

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
