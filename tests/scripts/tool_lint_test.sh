#!/bin/bash
# lint: every skipped entry and suspicious condition with its file, line and code; each
# mistake of a ghost that holds them all; silence on clean ghosts; exit codes.
set -u
# The messages are checked in English, whatever the machine's language.
export ROKUSHO_LANG=en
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
keys = {"file", "line", "column", "end_column", "severity", "code", "message", "hint"}
assert all(set(f) == keys and f["message"] and f["hint"] for f in found), found
got = sorted("%s:%d %s %s" % (f["file"], f["line"], f["severity"], f["code"]) for f in found)
assert got == want, got
ranges = {(f["file"], f["line"]): (f["column"], f["end_column"]) for f in found}
assert ranges[("lint-mistakes-ghost/ai_sjis.txt", 1)] == (19, 20), ranges
assert ranges[("lint-mistakes-ghost/ai.txt", 8)] == (27, 29), ranges  # mq of %mq
assert ranges[("lint-mistakes-ghost/ai.txt", 20)] == (33, 44), ranges  # %get[Count]
assert ranges[("lint-mistakes-ghost/ai.txt", 22)] == (None, None), ranges
PY
  echo "FAIL: the JSON findings of lint-mistakes-ghost (exit $rc)"; cat "$work/json"; failed=1
fi
# Columns count characters, not bytes; a file name that is no UTF-8 is shown as UTF-8
# (the Shift_JIS bytes of "あ" on a POSIX file system); a clean ghost gives [].
mkdir -p "$work/columns" "$work/json-clean"
printf '#charset: UTF-8\r\n\\ev,OnA,こんにちは%%mq\r\n\\ev,OnB,\r\n ,%%mz\r\n' > "$work/columns/ai.txt"
printf '\\ev,OnC,%%mx\r\n' > "$work/columns/ai_"$'\x82\xa0'".txt"
printf '\\ms,apple\r\n' > "$work/json-clean/ai.txt"
"$bin" lint "$work/columns" --format json > "$work/json"
"$bin" lint "$work/json-clean" --format json > "$work/json-clean.out"
if ! python3 - "$work/json" "$work/json-clean.out" <<'PY'; then
import json, sys
found = json.load(open(sys.argv[1], encoding="utf-8"))
places = sorted((f["line"], f["column"], f["end_column"], f["code"]) for f in found)
assert (2, 15, 17, "unknown-slot") in places, places
assert (4, 4, 6, "unknown-slot") in places, places  # found on the continuation line
assert json.load(open(sys.argv[2], encoding="utf-8")) == [], "a clean ghost is []"
assert any(f["file"].endswith("ai_\ufffd\ufffd.txt") for f in found), found
PY
  echo "FAIL: JSON columns and names"; cat "$work/json" "$work/json-clean.out"; failed=1
fi

# The annotations of a GitHub workflow and the lines of an MSVC build, for the same finding.
"$bin" lint "$work/columns" --format github > "$work/out"
if ! grep -qxF '::warning file='"$work/columns/ai.txt"',line=2,col=15,endColumn=17,title=unknown-slot::no entry has the key '"'"'\mq'"'"': the slot %25mq always gives "？"%0Ahint: add an entry \mq,WORD, or write a value the engine knows' "$work/out"; then
  echo "FAIL: the GitHub annotation"; cat "$work/out"; failed=1
fi
"$bin" lint "$work/columns" --format msvc > "$work/out"
if ! grep -qF "$work/columns/ai.txt(2,15): warning unknown-slot: no entry has the key" "$work/out"; then
  echo "FAIL: the MSVC line"; cat "$work/out"; failed=1
fi

"$bin" lint lint-mistakes-ghost --format xml > "$work/out" 2>&1
if [ $? -ne 2 ]; then echo "FAIL: an unknown format is bad input"; cat "$work/out"; failed=1; fi

# lint --help lists the table of findings; the README's list and the manual's table of codes
# (both languages, with the severity) hold the same codes; every code a finding gives is one.
"$bin" lint --help > "$work/help"
sed -nE 's/^  ([EWN]) ([a-z0-9-]+) .*/\2 \1/p' "$work/help" | sort > "$work/codes"
cut -d' ' -f1 "$work/codes" > "$work/code-names"
for code in $(cut -d' ' -f3 "$work/want") response-incomplete chain-incomplete \
            condition-not-numeric condition-no-variable line-ends-entry; do
  grep -qx -- "$code" "$work/code-names" || { echo "FAIL: lint --help lacks $code"; failed=1; }
done
grep -F '| `lint GHOSTDIR' "$2/README.md" | grep -oE '`[a-z0-9]+(-[a-z0-9]+)+`' | tr -d '`' |
  sort -u > "$work/readme"
if ! diff "$work/code-names" "$work/readme"; then
  echo "FAIL: the README's list of lint codes is not lint --help's"; failed=1
fi
for lang in en ja; do
  # The rows of chapter 14's table of codes: | `code` | error or warning | ... |
  sed -nE 's/^\| `([a-z0-9-]+)` \| (error|warning|note|エラー|警告|注意) \|.*/\1 \2/p' \
    "$2/docs/$lang/14-tool.md" |
    sed 's/ \(error\|エラー\)$/ E/; s/ \(warning\|警告\)$/ W/; s/ \(note\|注意\)$/ N/' |
    sort > "$work/manual"
  if ! diff "$work/codes" "$work/manual"; then
    echo "FAIL: docs/$lang/14-tool.md's table of lint codes is not lint --help's"; failed=1
  fi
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
# A note tells what is so: that the sample ghost's DLL is not built into it, that the clean
# ghost keeps a file in the system code page on purpose. Nothing else may be said.
# ghost | the notes it may have
clean=("lint-clean-ghost|system-code-page" "$2/examples/ghost|module-missing" "$work/generated|")
for c in "${clean[@]}"; do
  IFS='|' read -r ghost notes <<< "$c"
  "$bin" lint "$ghost" --strict > "$work/out"
  rc=$?
  if [ $rc -ne 0 ] || ! grep -qx '0 errors, 0 warnings' "$work/out" ||
     grep ': note: ' "$work/out" | grep -qv "\[${notes:-none}\]$"; then
    echo "FAIL: $ghost is not clean (exit $rc)"; cat "$work/out"; failed=1
  fi
done

# The traps the manual warns of: each entry, alone in a UTF-8 ghost beside "\ms,apple", gives
# the finding or must not. The "no" rows are the right way of writing the same thing.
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
  'condition-only-value|yes|\ev,OnAge,%age'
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
  'entry-empty|yes|\mf'
  'entry-empty|no|\mf,fig'
  'response-incomplete|yes|\ev,OnBoot'
  'response-incomplete|no|\ev,OnBoot,Hi'
  'news-incomplete|yes|\nw,[a]'
  'news-incomplete|no|\nw,[a],News.'
  'chain-incomplete|yes|\ch,\ms,apple'
  'chain-incomplete|yes|\ch,\ms, ,fruit'
  'chain-incomplete|no|\ch,\ms,apple,fruit'
  'condition-right-side|yes|\ev,a'$'\x01''b,x'
  'condition-right-side|no|\ev,a b,x'
  'condition-variable-right|yes|\ev,OnA & %hour > %minute,x'
  'condition-variable-right|no|\ev,OnA & %hour > 5,x'
  'condition-no-variable|yes|\ev,OnA & abc = 1,x'
  'condition-no-variable|no|\ev,OnA & %get[abc] = 1,x'
  'condition-ref|yes|\ev,OnA & %ref = 1,x'
  'condition-ref|no|\ev,OnA & %ref0 = 1,x'
  'condition-not-numeric|yes|\ev,OnA & %hour >= ten,x'
  'condition-not-numeric|no|\ev,OnA & %hour >= 10,x'
  'condition-shape|yes|\ev,OnA & (b,x'
  'condition-shape|no|\ev,OnA & (b | c),x'
  'comparison-empty|yes|\ev,OnA & %hour >,x'
  'comparison-empty|no|\ev,OnA & %age = "",x'
  'unknown-value|yes|\ev,OnA & %hoour > 3,x'
  'unknown-value|no|\ev,OnA & %hour > 3,x'
  'unknown-event|yes|\ev,OnBoto,x'
  'unknown-event|no|\ev,OnBoot,x'
  'unknown-event|no|\ev,OnTheGhostsVeryOwnEvent,x'
  'unknown-slot|yes|\ev,OnA,%mq'
  'unknown-slot|no|\ev,OnA,%ms'
  'unknown-command|yes|\ev,OnA,\rk_xx'
  'unknown-command|no|\ev,OnA,\rk_ce'
  'unclosed-bracket|yes|\ev,OnA,%get[x'
  'unclosed-bracket|no|\ev,OnA,%get[x]'
  'operator-mistake|yes|\ev,OnA & %ref0 != 1,x'
  'operator-mistake|yes|\ev,OnA & %ref0 == 1,x'
  'operator-mistake|yes|\ev,OnA & %ref0 => 1,x'
  'operator-mistake|yes|\ev,OnA & %ref0 =< 1,x'
  'operator-mistake|yes|\ev,OnA & !Head,x'
  'operator-mistake|no|\ev,OnA & %ref0 <> 1 & %ref1 >= 2 & %ref2 <= 3,x'
  'operator-mistake|no|\ev,OnA,Hello!'
  'event-case|yes|\ev,onMouseDoubleClick & Head,x'
  'event-case|yes|\ev,Onmouseclick,x'
  'event-case|no|\ev,OnMouseDoubleClick & Head,x'
  'event-case|no|\ev,onboot,x'
  'nohit-alone|yes|\ev,nohit,x'
  'nohit-alone|yes|\ev, NoHit ,x'
  'nohit-alone|no|\ev,OnMine & nohit,x'
  'nohit-alone|no|\re,nohit,x'
  'value-never-filled|yes|\ev,OnA & %screenwidth > 800,x'
  'value-never-filled|yes|\ev,OnA & %keroname = Kuro,x'
  'value-never-filled|no|\ev,OnA & %surf0 = 1,x'
  'value-never-filled|no|\ev,OnA,%screenwidth'
  'ime-character|yes|\ev,OnBoot ＆ Head,x'
  'ime-character|yes|\ev,OnA & %ref0 ＝ 1,x'
  'ime-character|yes|\ev,OnA & %ref0 = １,x'
  'ime-character|yes|\ev,OnA & ％hour > 3,x'
  'ime-character|yes|\ev,OnA,It is ％hour.'
  'ime-character|yes|\ev，OnBoot，x'
  'ime-character|yes|＼ev,OnBoot,x'
  'ime-character|yes|¥ev,OnBoot,x'
  'ime-character|yes|\ev,OnA,＼h＼s[0]Hi'
  'ime-character|yes|\ev,OnA & Head　Face,x'
  'ime-character|no|\ev,OnA & %ref0 = 山田　太郎,x'
  'ime-character|no|\ev,OnA,¥100で50％ダウン、100％down、（笑）！'
  'ime-character|no|\ms,りんご，みかん'
  'reserved-prefix|yes|\event,x'
  'reserved-prefix|yes|\idol,x,y'
  'reserved-prefix|yes|\ftp,x'
  'reserved-prefix|yes|\chat,x,y'
  'reserved-prefix|yes|\nwords,x,y'
  'reserved-prefix|no|\ev,OnBoot,x'
  'reserved-prefix|no|\ft,x'
  'reserved-prefix|no|\mevent,x'
  'chain-cue|yes|\ch,\ms,apple,\mc'
  'chain-cue|yes|\ch,\ms,apple,%mc'
  'chain-cue|no|\ch,\ms,apple,\mc,red'
  'chain-cue|no|\ch,\ms,apple,fruit'
  'set-name-blank|yes|\ev,OnA,\set[x = 5]%get[x]'
  'set-name-blank|yes|\ev,OnA,\set[ x=5]'
  'set-name-blank|no|\ev,OnA,\set[x=5]\set[y= 5 ]'
  'markup-unclosed|yes|\ev,OnA,\h\s[0Hello'
  'markup-unclosed|yes|\ev,OnA,\q[Yes,yes'
  'markup-unclosed|yes|\ev,OnA,\i[2'
  'markup-unclosed|yes|\ev,OnA,\![open'
  'markup-unclosed|no|\ev,OnA,\h\s[0]\q[Yes,yes]\i[2]\![raise,OnX]\\s[ as text'
)
# Whether the lint's output ($work/out) holds a line matching the pattern, as the row wants;
# the row is counted for the check that every code has rows both ways.
check_row() { # code yes|no pattern what
  local got=no
  grep -q -- "$3" "$work/out" && got=yes
  if [ "$got" != "$2" ]; then
    echo "FAIL: $1 $4: $got, wanted $2"; cat "$work/out"; failed=1
  fi
  printf '%s %s\n' "$1" "$2" >> "$work/rows"
}
mkdir -p "$work/trap"
for c in "${traps[@]}"; do
  IFS='|' read -r code want entry <<< "$c"
  printf '\\ms,apple\r\n#charset: UTF-8\r\n%s\r\n' "$entry" > "$work/trap/ai.txt"
  "$bin" lint "$work/trap" > "$work/out"
  check_row "$code" "$want" "^[^ ]*ai.txt:3: .* \[$code\]$" "for $entry"
done

# The files around the entries: each row's commands run in the ghost/master of a ghost that
# holds ai_base.txt, a descript.txt naming rokusho.dll and that DLL; the finding must be
# given, or not, in any file.
# code | yes or no | commands
file_traps=(
  'line-ignored|yes|printf "\\\\ms,a\r\n\r\nstray\r\n" > ai_x.txt'
  'line-ignored|no|printf "\\\\ms,a\r\n\r\n// stray\r\n" > ai_x.txt'
  'line-ends-entry|yes|printf "\\\\ms,a\r\n\x81\x40,b\r\n" > ai_x.txt'
  'line-ends-entry|no|printf "\\\\ms,a\r\n ,b\r\n" > ai_x.txt'
  'continuation-alone|yes|printf " ,a\r\n" > ai_x.txt'
  'continuation-alone|no|printf "\\\\ms,a\r\n\t,b\r\n" > ai_x.txt'
  'comment-open|yes|printf "/*\r\n\\\\ms,a\r\n" > ai_x.txt'
  'comment-open|no|printf "/*\r\n*/\r\n\\\\ms,a\r\n" > ai_x.txt'
  'ice-line|yes|printf "abc\r\n" > ice0.lst'
  'ice-line|yes|printf ",x\r\n" > ice1.lst'
  'ice-line|no|printf "a,b\r\n// c\r\n" > ice0.lst'
  'byte-order-mark|yes|printf "\xef\xbb\xbf\\\\ms,a\r\n" > ai_x.txt'
  'byte-order-mark|no|printf "#charset: UTF-8\r\n\\\\ms,a\r\n" > ai_x.txt'
  'unknown-charset|yes|printf "#charset: utf8\r\n" > ai_x.txt'
  'unknown-charset|no|printf "#charset: Shift_JIS\r\n#CHARSET: utf-8\r\n" > ai_x.txt'
  'charset-syntax|yes|printf "#charset UTF-8\r\n" > ai_x.txt'
  'charset-syntax|no|printf "#charset: UTF-8\r\n# a comment\r\n" > ai_x.txt'
  'looks-like-utf8|yes|printf "\\\\ms,\xe3\x81\x82\xe3\x81\x84\r\n" > ai_x.txt'
  'looks-like-utf8|no|printf "\\\\ms,\x82\xa0\x82\xa2\r\n" > ai_x.txt'
  'invalid-bytes|yes|printf "\\\\ms,\x82\r\n" > ai_x.txt'
  'invalid-bytes|no|printf "\\\\ms,\x82\xa0\xb1\r\n" > ai_x.txt'
  'lone-carriage-return|yes|printf "\\\\ms,a\rb\r\n" > ai_x.txt'
  'lone-carriage-return|no|printf "\\\\ms,a\r\n\\\\ms,b\n" > ai_x.txt'
  'end-of-file-byte|yes|printf "\\\\ms,a\r\n\x1a\\\\ms,b\r\n" > ai_x.txt'
  'end-of-file-byte|no|printf "\\\\ms,a\r\n\x1a" > ai_x.txt'
  'system-code-page|yes|printf "\\\\ms,\x82\xa0\r\n" > ai_x.txt'
  'system-code-page|no|printf "#charset: Shift_JIS\r\n\\\\ms,\x82\xa0\r\n" > ai_x.txt'
  'system-code-page|no|printf "\\\\ms,ascii\r\n" > ai_x.txt; printf "\\\\ms[__TEACH],\x82\xa0\r\n" > ai.teach.txt'
  'surface-unknown|yes|mkdir -p ../../shell/master && : > ../../shell/master/surface0.png && printf "\\\\ev,OnA,\\\\s[5]\r\n" > ai_x.txt'
  'surface-unknown|yes|mkdir -p ../../shell/master && printf "surface0,10\r\n{\r\n}\r\n" > ../../shell/master/surfaces.txt && printf "\\\\ev,OnA,\\\\s[11]\r\n" > ai_x.txt'
  'surface-unknown|no|mkdir -p ../../shell/master && printf "surface0,10-12\r\n{\r\n}\r\n" > ../../shell/master/surfaces.txt && : > ../../shell/master/surface0005.png && printf "\\\\ev,OnA,\\\\s[0]\\\\s[11]\\\\s5\\\\s[-1]\r\n" > ai_x.txt'
  'surface-unknown|no|printf "\\\\ev,OnA,\\\\s[99]\r\n" > ai_x.txt'
  'collision-unknown|yes|mkdir -p ../../shell/master && printf "surface0\r\n{\r\ncollision0,10,10,50,50,Head\r\n}\r\n" > ../../shell/master/surfaces.txt && printf "\\\\ev,OnMouseDoubleClick & Hand,x\r\n" > ai_x.txt'
  'collision-unknown|no|mkdir -p ../../shell/master && printf "surface0\r\n{\r\ncollision0,10,10,50,50,Head\r\ncollisionex1,Bust,rect,0,0,9,9\r\n}\r\n" > ../../shell/master/surfaces.txt && printf "\\\\ev,OnMouseDoubleClick & (head | Bust) & nohit,x\r\n\\\\ev,OnBoot & Hand,y\r\n" > ai_x.txt'
  'collision-unknown|no|printf "\\\\ev,OnMouseDoubleClick & Hand,x\r\n" > ai_x.txt'
  'binary-file|yes|printf "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x10\x08\x06\0\0\0\0\0\0" > ai_pic.txt'
  'binary-file|no|printf "\\\\ms,pear\r\n" > ai_pear.txt'
  'utf16-file|yes|printf "\xff\xfe\\\\\0m\0s\0,\0a\0\r\0\n\0" > ai_16.txt'
  'utf16-file|yes|printf "\\\\\0m\0s\0,\0a\0b\0c\0\r\0\n\0" > ai_16.txt'
  'utf16-file|no|printf "#charset: UTF-8\r\n\\\\ms,\xe3\x81\x82\r\n" > ai_8.txt'
  'nul-byte|yes|printf "\\\\ms,ap\0ple\r\n" > ai_nul.txt'
  'nul-byte|no|printf "\\\\ms,apple\r\n" > ai_nul.txt'
  'line-too-long|yes|{ printf "\\\\ms,"; head -c 9995 /dev/zero | tr "\0" a; printf "\r\n"; } > ai_long.txt'
  'line-too-long|no|{ printf "\\\\ms,"; head -c 9994 /dev/zero | tr "\0" a; printf "\r\n"; } > ai_long.txt'
  'file-unreadable|yes|mkdir ai_folder.txt'
  'file-unreadable|no|mkdir ai_folder'
  'file-not-loaded|yes|mkdir dic && cp ai_base.txt dic/ai.txt'
  'file-not-loaded|yes|cp ai_base.txt ../../ai.txt'
  'file-not-loaded|yes|cp ai_base.txt dic_extra.txt'
  'file-not-loaded|yes|printf "a,b\r\n" > ice2.lst'
  'file-not-loaded|yes|printf "a,b\r\n" > ice_1.lst'
  'file-not-loaded|no|printf "a,b\r\n" > ice1.lst; mkdir notes && printf "x\r\n" > notes/readme.txt'
  'file-copy|yes|cp ai_base.txt "ai_base - コピー.txt"'
  'file-copy|yes|cp ai_base.txt "ai_base - Copy (2).txt"'
  'file-copy|yes|cp ai_base.txt "ai_base (2).txt"'
  'file-copy|no|cp ai_base.txt "ai (2).txt"; cp ai_base.txt ai_base2.txt'
  'descript-missing|yes|rm descript.txt'
  'descript-missing|no|true'
  'descript-shiori|yes|printf "name,x\r\nshiori,rokusyo.dll\r\n" > descript.txt'
  'descript-shiori|yes|printf "name,x\r\n" > descript.txt'
  'descript-shiori|no|printf "name,x\r\nshiori,Rokusho.DLL\r\n" > descript.txt'
  'module-missing|yes|rm rokusho.dll'
  'module-missing|no|true'
  'descript-charset|yes|printf "charset,UTF-8\r\nname,\x82\xa0\r\nshiori,rokusho.dll\r\n" > descript.txt'
  'descript-charset|yes|printf "name,\xe3\x81\x82\xe3\x81\x84\r\nshiori,rokusho.dll\r\n" > descript.txt'
  'descript-charset|no|printf "charset,UTF-8\r\nname,\xe3\x81\x82\r\nshiori,rokusho.dll\r\n" > descript.txt'
  'descript-charset|no|printf "name,\x82\xa0\r\nshiori,rokusho.dll\r\n" > descript.txt'
)
for c in "${file_traps[@]}"; do
  IFS='|' read -r code want commands <<< "$c"
  rm -rf "$work/ftrap"
  mkdir -p "$work/ftrap/ghost/master"
  (
    cd "$work/ftrap/ghost/master" || exit 1
    printf '\\ms,apple\r\n' > ai_base.txt
    printf 'name,x\r\nshiori,rokusho.dll\r\n' > descript.txt
    : > rokusho.dll
    eval "$commands"
  )
  "$bin" lint "$work/ftrap" > "$work/out"
  check_row "$code" "$want" " \[$code\]$" "after $commands"
done

# Every code of the table has a row that must give it and a row that must not.
cut -d' ' -f3 "$work/want" | sed 's/$/ yes/' >> "$work/rows"
while read -r code; do
  for want in yes no; do
    grep -qx -- "$code $want" "$work/rows" ||
      { echo "FAIL: $code has no row that must answer $want"; failed=1; }
  done
done < "$work/code-names"

# Suppression: a comment line just before the line or before its entry, and the codes of the
# ghost's lint-ignore.txt. Suppressed findings never fail the lint; --show-suppressed lists them.
mkdir -p "$work/quiet"
printf '\\ms,apple\r\n// lint: ignore unknown-slot\r\n\\ev,OnA,%%mq\r\n' > "$work/quiet/ai.txt"
printf '// lint: ignore unknown-slot, slot-case\r\n\\ev,OnB,\r\n x %%mz %%MS\r\n' >> "$work/quiet/ai.txt"
printf '\\ev,OnC,%%my\r\n\\ev,OnD & abc = 1,x\r\n' >> "$work/quiet/ai.txt"
printf '# the whole ghost\r\ncondition-no-variable\r\n' > "$work/quiet/lint-ignore.txt"
"$bin" lint "$work/quiet" --strict > "$work/out"
rc=$?
got=$(grep -E ': (error|warning|note): ' "$work/out")
if [ $rc -ne 1 ] || [ "$(wc -l <<< "$got")" -ne 1 ] || ! grep -q 'ai.txt:7: .*%my.*\[unknown-slot\]$' <<< "$got" ||
   ! grep -qx '4 suppressed' "$work/out"; then
  echo "FAIL: suppression (exit $rc)"; cat "$work/out"; failed=1
fi
"$bin" lint "$work/quiet" --strict --show-suppressed > "$work/out"
if [ "$(grep -c ': suppressed warning: ' "$work/out")" -ne 4 ]; then
  echo "FAIL: --show-suppressed"; cat "$work/out"; failed=1
fi
printf '\\ev,OnC,%%mq\r\n' > "$work/quiet/ai.txt"
printf 'unknown-slot\r\n' > "$work/quiet/lint-ignore.txt"
"$bin" lint "$work/quiet" --strict > "$work/out"
if [ $? -ne 0 ]; then echo "FAIL: a suppressed warning fails --strict"; cat "$work/out"; failed=1; fi

# Notes never fail the lint, not even with --strict.
mkdir -p "$work/noted/ghost/master"
printf '\\ms,apple\r\n' > "$work/noted/ghost/master/ai.txt"
"$bin" lint "$work/noted" --strict > "$work/out"
if [ $? -ne 0 ] || ! grep -q '\[descript-missing\]$' "$work/out"; then
  echo "FAIL: a note fails the lint"; cat "$work/out"; failed=1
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
