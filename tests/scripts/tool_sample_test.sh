#!/bin/bash
# The sample ghost lints clean, passes its demo session, and answers from its scrambled form.
set -u
bin="$(cd "$1" && pwd)/rokusho"
sample="$2/examples/ghost"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

if ! "$bin" lint "$sample" --strict > "$work/out" 2>&1 || ! grep -qx '0 errors, 0 warnings' "$work/out"; then
  echo "FAIL: the sample ghost does not lint clean"; cat "$work/out"; failed=1
fi
if ! timeout 120 "$bin" run "$sample" "$sample/demo.txt" > "$work/out" 2>&1; then
  echo "FAIL: the demo session"; cat "$work/out"; failed=1
fi

# A talk writes the ghost's state in place; the demo after it still runs as from the repository
# (stderr aside, where the run names the state files it left out).
mkdir -p "$work/talked"
cp -r "$sample/ghost" "$work/talked/"
rm -f "$work/talked/ghost/master/"{rkvar.txt,rkconf.txt,ai.teach.txt}
printf 'teach kiwi\nquit\n' | timeout 60 "$bin" talk "$work/talked" > /dev/null 2>&1
for ghost in "$sample" "$work/talked"; do
  timeout 120 "$bin" run "$ghost" "$sample/demo.txt" --time "2026-12-18 10:00" \
    > "$work/demo.$(basename "$ghost")" 2> "$work/demo-stderr.$(basename "$ghost")"
done
if [ ! -e "$work/talked/ghost/master/rkvar.txt" ] ||
   ! cmp -s "$work/demo.$(basename "$sample")" "$work/demo.talked"; then
  echo "FAIL: the demo after a talk:"; diff "$work/demo.$(basename "$sample")" "$work/demo.talked"
  failed=1
fi

# dtx: encode and decode give the file back; the scrambled dictionary loads like the plain one.
master="$work/ghost/ghost/master"
mkdir -p "$master"
cp -r "$sample/ghost/master/." "$master/"
"$bin" dtx encode "$master/ai.txt" "$master/ai.dtx" &&
  "$bin" dtx decode "$master/ai.dtx" "$work/ai.back"
if ! cmp -s "$master/ai.txt" "$work/ai.back" || cmp -s "$master/ai.txt" "$master/ai.dtx"; then
  echo "FAIL: dtx encode then decode does not give ai.txt back"; failed=1
fi
rm "$master/ai.txt"
printf 'OnMouseDoubleClick 0 0 0 0 Head\nexpect あたまはだめ\nOnChoiceSelect cancel\nexpect そう？\n' \
  > "$work/script.txt"
if ! timeout 60 "$bin" run "$work/ghost" "$work/script.txt" > "$work/out" 2>&1; then
  echo "FAIL: the sample ghost from ai.dtx"; cat "$work/out"; failed=1
fi
exit $failed
