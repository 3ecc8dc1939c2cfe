#!/bin/bash
# run and talk: scripted sessions, expect lines and their exit status, the ghost's own files.
set -u
bin="$(cd "$1" && pwd)/rokusho"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

ghost="$work/ghost"
mkdir -p "$ghost/ghost/master"
printf 'charset,UTF-8\r\nname,Tester\r\nsakura.name,Emily\r\nkero.name,Teddy\r\n' \
  > "$ghost/ghost/master/descript.txt"
cat > "$ghost/ghost/master/ai.txt" <<'DIC'
#charset: UTF-8
\ev,OnBoot,\h\s[0]Hello %sender at %hour.\u\s[10]Hi.
\ev,OnMouseDoubleClick & Head,\h\s[1]Not the head!
\ev,OnClose,\h\s[0]Bye.
\re,hello,\h\s[0]Hello to you.
\tc,nohit,\rk_tc[ms]\h\s[0]Learned %word.
\ev,OnTeachStart,\h\s[0]Teach me.
\ev,OnJa,\h\s[0]こんにちは、%username。%selfnameと%keroname。
\ev,OnGreet,\h\s[0]Hi %username.
\tc,apple,\h\s[0]An apple is a fruit.
DIC

# script | exit status | text the output must hold
cases=(
  "OnMouseDoubleClick 0 0 0 0 Head
expect Emily: [surface 1]Not the head!|0|> OnMouseDoubleClick 0 0 0 0 Head"
  "OnMouseDoubleClick 0 0 0 0 Head
expect Teddy|1|script.txt:2: expectation failed: \"Teddy\" not in:"
  "OnMouseDoubleClick 0 0 0 0 Head
expect-not head|1|script.txt:2: expectation failed: \"head\" shown:"
  "say hello
expect Hello to you.
expect-status 200
expect-raw Sentence: \\h\\s[0]Hello to you.\\e|0|Emily: [surface 0]Hello to you."
  "OnUnknownEvent
expect-status 204|0|(204 No Content)"
  "say hello
expect-status 204
expect nothing|1|2 expectations failed"
  "teach kiwi
expect Learned kiwi.
raw
GET Word SHIORI/2.0
Charset: UTF-8
Type: \\ms

expect Word: kiwi|0|Emily: [surface 0]Learned kiwi."
  "raw
GET Sentence SHIORI/2.3
Charset: UTF-8
Sender: Emiri
Sentence: hello
Age: 0

expect-raw Sender: Tester
expect-raw Age: 1|0|(to Emiri)"
  "raw
GET Version SHIORI/2.6

expect-raw SHIORI/2.6 200 OK|0|Version: SHIORI/2.6"
  "raw
GET Version SHIORI/2.0
Charset: Shift_JIS

OnJa
expect-raw Charset: Shift_JIS|0|Emily: [surface 0]こんにちは、user。EmilyとTeddy。"
  "teach apple
expect-status 311|0|(311 Not Enough) the ghost answered but did not learn the word"
  # words looks up every word of its text, not the first alone.
  "teach kiwi
teach plum
words a plum and a kiwi
expect kiwi
expect plum|0|> words a plum and a kiwi"
  "OnUnknownEvent|0|(204 No Content) the ghost has nothing to say to this"
  # status shows only what the ghost has: no empty kinds, no taught figures, no news.
  "status
expect-not with taught
expect-not news told
expect-not 0 chains|0|entries: built-in 0, complexity 2"
)
for c in "${cases[@]}"; do
  IFS='|' read -r -d '' script want_rc want_text <<< "$c"
  want_text=${want_text%$'\n'}
  printf '%s\n' "$script" > "$work/script.txt"
  timeout 60 "$bin" run "$ghost" "$work/script.txt" > "$work/out" 2>&1
  rc=$?
  if [ $rc -ne "$want_rc" ] || ! grep -qF -- "$want_text" "$work/out"; then
    echo "FAIL: exit $rc (wanted $want_rc), wanted \"$want_text\" for:"; cat "$work/script.txt"
    echo "--- output:"; cat "$work/out"; failed=1
  fi
done

# Boot and close happen as a host does them; a leading time line sets the clock for the boot.
printf 'time 2026-01-01 08:05\nquit\n' > "$work/script.txt"
"$bin" run "$ghost" "$work/script.txt" > "$work/out" 2>&1
if ! grep -qF 'Emily: [surface 0]Hello rokusho at 8.' "$work/out" || ! grep -qF 'Emily: [surface 0]Bye.' "$work/out"; then
  echo "FAIL: boot and close"; cat "$work/out"; failed=1
fi

# run leaves the ghost's files alone unless --in-place; talk works in place.
printf 'teach kiwi\n' > "$work/script.txt"
"$bin" run "$ghost" "$work/script.txt" > /dev/null 2>&1
if [ -e "$ghost/ghost/master/ai.teach.txt" ]; then
  echo "FAIL: run wrote into the ghost"; failed=1
fi
"$bin" run "$ghost" "$work/script.txt" --in-place > /dev/null 2>&1
if ! grep -q 'kiwi' "$ghost/ghost/master/ai.teach.txt" 2>/dev/null; then
  echo "FAIL: run --in-place did not teach the ghost"; failed=1
fi

# A user name the ghost does not know yet comes from --user-name, as a host fills it in.
printf 'OnGreet\n' > "$work/script.txt"
"$bin" run "$ghost" "$work/script.txt" --user-name "Ann Lee" > "$work/out" 2>&1
if ! grep -qF 'Emily: [surface 0]Hi Ann Lee.' "$work/out"; then
  echo "FAIL: --user-name"; cat "$work/out"; failed=1
fi

# The scratch copy leaves out the files the engine writes as it runs, unless --keep-state.
printf '#charset: UTF-8\nuser.name,Sam\n' > "$ghost/ghost/master/rkconf.txt"
"$bin" run "$ghost" "$work/script.txt" > "$work/out" 2>&1
"$bin" run "$ghost" "$work/script.txt" --keep-state > "$work/kept" 2>&1
if ! grep -qF 'Hi user.' "$work/out" || ! grep -qF 'Hi Sam.' "$work/kept"; then
  echo "FAIL: state files in the scratch copy"; cat "$work/out" "$work/kept"; failed=1
fi
rm "$ghost/ghost/master/rkconf.txt"

# talk reads a pipe: balloons, --raw replies, errors that do not end the session, reload.
printf 'OnMouseDoubleClick 0 0 0 0 Head\nbogus line\nreload\nsay hello\n' |
  timeout 60 "$bin" talk "$ghost" > "$work/out" 2> /dev/null
if [ $? -ne 0 ] || ! grep -qF 'Emily: [surface 1]Not the head!' "$work/out" ||
   ! grep -qF 'rokusho: unknown command: bogus line' "$work/out" ||
   ! grep -qF 'Emily: [surface 0]Hello to you.' "$work/out"; then
  echo "FAIL: talk through a pipe"; cat "$work/out"; failed=1
fi
printf 'say hello\n' | timeout 60 "$bin" talk "$ghost" --raw > "$work/out" 2> /dev/null
if ! grep -qF 'Sentence: \h\s[0]Hello to you.\e' "$work/out"; then
  echo "FAIL: talk --raw"; cat "$work/out"; failed=1
fi

# --log points the engine's trace at the file named.
printf 'say hello\n' > "$work/script.txt"
"$bin" run "$ghost" "$work/script.txt" --log "$work/SHIORI_U.log" > /dev/null 2>&1
if ! grep -qF 'Hello to you.' "$work/SHIORI_U.log" 2>/dev/null; then
  echo "FAIL: --log"; cat "$work/SHIORI_U.log"; failed=1
fi
# A folder gets SHIORI_U.log, or the SHIORI.log it holds, where the engine then writes.
mkdir -p "$work/logs" "$work/logs2"
: > "$work/logs2/SHIORI.log"
"$bin" run "$ghost" "$work/script.txt" --log "$work/logs" > /dev/null 2>&1
"$bin" run "$ghost" "$work/script.txt" --log "$work/logs2" > /dev/null 2>&1
if ! grep -qF 'Hello to you.' "$work/logs/SHIORI_U.log" 2>/dev/null ||
   ! grep -qF 'Hello to you.' "$work/logs2/SHIORI.log" || [ -e "$work/logs2/SHIORI_U.log" ]; then
  echo "FAIL: --log DIR"; ls "$work/logs" "$work/logs2"; failed=1
fi
exit $failed
