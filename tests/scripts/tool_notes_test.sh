#!/bin/bash
# What the tool says about what it did not do or how it read its input: the state files a
# scratch copy left out, a ghost folder where the state cannot be saved (said once), a --log
# folder and the file it gets, and run scripts saved with a byte-order mark, in Shift_JIS (read
# as written) or in UTF-16 and broken bytes (refused with the reason).
set -u
bin="$(cd "$1" && pwd)/rokusho"
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $1"; cat "$work/out"; failed=1; }

mkdir -p "$work/ghost" "$work/logs"
printf '#charset: UTF-8\n\\ev,OnBoot,Hello.\n\\re,おはよう,おはよう。\n\\ev,OnClose,Bye.\n' \
  > "$work/ghost/ai.txt"
printf '5\r\n\r\n' > "$work/ghost/rkconf.txt"
printf 'say おはよう\nexpect おはよう。\n' > "$work/utf8.txt"

# The state files left out of a scratch copy are named; --keep-state leaves none out.
for command in "run $work/ghost $work/utf8.txt" "simulate $work/ghost --minutes 1"; do
  "$bin" $command > "$work/out" 2>&1
  grep -qF '(left out, so that every run starts alike: rkconf.txt; --keep-state keeps them)' \
    "$work/out" || fail "$command: the left-out state files not named"
  "$bin" $command --keep-state > "$work/out" 2>&1
  grep -qF 'left out' "$work/out" && fail "$command --keep-state: a note of files left out"
done

# A state file that cannot be replaced (a folder in its place, which stops even root): talk
# and run --in-place say so once, and go on.
cp -r "$work/ghost" "$work/stuck"
mkdir "$work/stuck/rkvar.txt"
unsaved="the ghost's state cannot be saved in $work/stuck/ (rkvar.txt is not a file)"
printf 'say おはよう\nsay おはよう\nquit\n' | "$bin" talk "$work/stuck" > "$work/out" 2>&1
[ "$(grep -cF "$unsaved" "$work/out")" = 1 ] && grep -qF 'Bye.' "$work/out" ||
  fail "talk: the unsaved state not said once"
"$bin" run "$work/stuck" "$work/utf8.txt" --in-place > "$work/out" 2>&1
[ "$(grep -cF "$unsaved" "$work/out")" = 1 ] || fail "run --in-place: the unsaved state not said once"
"$bin" run "$work/ghost" "$work/utf8.txt" --in-place > "$work/out" 2>&1
grep -qF 'cannot be saved' "$work/out" && fail "run --in-place: a writable ghost said unsaved"
if [ "$(id -u)" != 0 ]; then # root writes into a read-only folder all the same
  chmod a-w "$work/stuck"
  "$bin" run "$work/stuck" "$work/utf8.txt" --in-place > "$work/out" 2>&1
  grep -qF '(the folder cannot be written)' "$work/out" || fail "a read-only ghost folder not said"
  chmod u+w "$work/stuck"
fi

# --log given a folder names the file the engine writes there.
"$bin" run "$work/ghost" "$work/utf8.txt" --log "$work/logs" > "$work/out" 2>&1
grep -qF "(--log: $work/logs is a folder; the engine writes its log to $work/logs/SHIORI_U.log)" \
  "$work/out" || fail "--log with a folder did not say which file"

# Scripts as editors save them: read when their text is certain, else refused with the reason.
printf '\xEF\xBB\xBFsay おはよう\nexpect おはよう。\n' > "$work/bom.txt"
iconv -f UTF-8 -t SHIFT_JIS "$work/utf8.txt" > "$work/sjis.txt"
iconv -f UTF-8 -t UTF-16 "$work/utf8.txt" > "$work/utf16.txt"
printf 'say \x80\x80\nexpect x\n' > "$work/broken.txt"
# script | exit | what the output holds
cases=(
  "bom.txt|0|おはよう。"
  "sjis.txt|0|おはよう。"
  "utf16.txt|2|utf16.txt: the script is saved in UTF-16; save it as UTF-8"
  "broken.txt|2|broken.txt: the script is neither UTF-8 nor Shift_JIS; save it as UTF-8"
)
for c in "${cases[@]}"; do
  IFS='|' read -r script want_rc want <<< "$c"
  "$bin" run "$work/ghost" "$work/$script" > "$work/out" 2>&1
  rc=$?
  [ $rc = "$want_rc" ] && grep -qF -- "$want" "$work/out" || fail "$script: exit $rc, wanted $want_rc and \"$want\""
done
exit $failed
