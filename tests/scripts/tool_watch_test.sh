#!/bin/bash
# talk --watch and run --watch, driven through edits of the ghost's files: each change is
# reloaded with lint's new findings (not the old ones again), the counts and the entries added
# and removed by file; variables stay over a reload; descript.txt and a new dictionary count;
# run --watch runs its script again on a change of the ghost or of the script itself.
# Usage: tool_watch_test.sh BUILD_DIR SOURCE_DIR [talk|run TOOL...]: both parts with BUILD_DIR's
# rokusho, or one with the tool given (the Windows test runs run's with rokusho.exe under wine,
# whose pipes cannot be polled; it drives talk through the console instead).
set -u
work=$(mktemp -d)
tool=("$(cd "$1" && pwd)/rokusho")
parts="talk run"
if [ $# -gt 2 ]; then
  parts=$3
  tool=("${@:4}")
fi
children=()
trap 'for c in "${children[@]}"; do kill "$c" 2> /dev/null; done; rm -rf "$work"' EXIT
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

# Waits for text in a file; a generous limit, since a loaded machine may be slow.
wait_for() { # text file
  local i
  for ((i = 0; i < 600; i++)); do
    grep -qF -- "$1" "$2" && return 0
    sleep 0.1
  done
  fail "waited in vain for \"$1\" in:"
  sed 's/^/    /' "$2"
  return 1
}
# Lines added in one write, so that the tool sees one change.
append() { # file line...
  local file=$1
  shift
  printf '%s\r\n' "$@" >> "$file"
}

ghost="$work/bell"
"${tool[@]}" new "$ghost" --lang en > /dev/null 2>&1 || fail "rokusho new"
master="$ghost/ghost/master"

talk_part() {
  append "$master/ai.txt" '\ev,OnSet,\set[x=5]\set[_t=7]\h\s[0]Set.' \
    '\ev,OnGet,\h\s[0]x is %get[x] and _t is %get[_t].'

  mkfifo "$work/in"
  "${tool[@]}" talk "$ghost" --watch < "$work/in" > "$work/out" 2> "$work/err" &
  children+=($!)
  talk=$!
  exec 3> "$work/in"
  wait_for "(watching" "$work/err"
  echo OnSet >&3
  wait_for "Set." "$work/out"

  # A new entry and a broken one: the new findings, the counts, the entries added.
  append "$master/ai.txt" '\ev,OnGreet,\h\s[0]Greetings.' '\ev,OnBroken'
  wait_for "(reloaded bell)" "$work/out"
  for text in "(changed: ai.txt)" "[response-incomplete]" "responses: \\ev 8," \
    "ai.txt: 2 entries added, 0 removed" "  + 26: \\ev,OnGreet,\\h\\s[0]Greetings."; do
    grep -qF -- "$text" "$work/out" || fail "after the first edit, no \"$text\""
  done
  echo OnGreet >&3
  wait_for "Greetings." "$work/out"

  # An entry removed: the old finding is not said again; the variables stay.
  sed -i 's/^\\ev,OnGreet.*$//' "$master/ai.txt"
  wait_for "ai.txt: 0 entries added, 1 removed" "$work/out"
  [ "$(grep -c 'response-incomplete' "$work/out")" = 1 ] || fail "an old finding is said again"
  echo OnGet >&3
  wait_for "x is 5 and _t is 7." "$work/out"

  # descript.txt and a new dictionary count too.
  sed -i 's/^sakura.name,bell/sakura.name,Belle/' "$master/descript.txt"
  wait_for "(changed: descript.txt)" "$work/out"
  append "$master/ai2.txt" '\ev,OnNew,\h\s[0]From the new file.'
  wait_for "ai2.txt: 1 entry added, 0 removed" "$work/out"
  echo OnNew >&3
  wait_for "Belle: [surface 0]From the new file." "$work/out"
  echo quit >&3
  exec 3>&-
  wait_for "[exit]" "$work/out"
  wait "$talk" || fail "talk --watch exited with $?"
}

run_part() {
  # run --watch: a run at the start, another after an edit of the ghost and one of the script.
  # The ghost's own state file, which lint reads and a run leaves behind.
  append "$master/ai.txt" '\ev,OnShow,\h\s[0]x=%get[x].'
  printf '#charset: UTF-8\r\nx,9\r\n' > "$master/rkvar.txt"
  printf 'OnMouseDoubleClick 0 0 0 0 Head\nexpect What?\nOnShow\nexpect x=？.\n' > "$work/script.txt"
  "${tool[@]}" run "$ghost" "$work/script.txt" --watch > "$work/run" 2> "$work/err" &
  children+=($!)
  run=$!
  wait_for "1 expectation failed" "$work/run"
  sed -i 's/Yes?/What?/' "$master/ai.txt"
  wait_for "  + 11: \\ev,OnMouseDoubleClick,\\h\\s[0]What?" "$work/run"
  wait_for "(watching" "$work/err"
  printf 'expect-not Yes?\n' >> "$work/script.txt"
  wait_for "(changed: $work/script.txt)" "$work/run"
  sleep 1 # the third run, which passes
  kill -INT "$run"
  wait "$run"
  status=$?
  [ "$(grep -c '^> (boot) OnBoot' "$work/run")" = 3 ] || fail "run --watch did not run three times"
  [ "$status" = 0 ] || fail "run --watch: exit $status after a passing run"
  grep -q 'x=9' "$work/run" && fail "run --watch ran with the variables of the ghost's folder"

  for args in "--lib x.so" "--in-place"; do
    # shellcheck disable=SC2086
    "${tool[@]}" run "$ghost" "$work/script.txt" --watch $args > "$work/out" 2>&1
    [ $? = 2 ] && grep -q 'rokusho: run: --watch' "$work/out" || fail "run --watch $args: $(cat "$work/out")"
  done
}

for part in $parts; do
  "${part}_part"
done
exit $failed
