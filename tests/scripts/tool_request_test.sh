#!/bin/bash
# request and --lib: one raw request's reply bytes as they are, from the built-in engine and
# from the built library driven through its exports.
set -u
bin="$(cd "$1" && pwd)/rokusho"
lib="$(cd "$1" && pwd)/librokusho.so"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

mkdir -p "$work/ghost"
cat > "$work/ghost/ai.txt" <<'DIC'
#charset: UTF-8
\ev,OnBoot,\h\s[0]Hello.
\ev,OnMouseDoubleClick & Head,\h\s[1]Not the head!
\ev,OnClose,\h\s[0]Bye.
DIC

# Typed with LF ends and no closing empty line; sent with CR LF and one.
printf 'GET Sentence SHIORI/2.2\nCharset: UTF-8\nEvent: OnMouseDoubleClick\nReference4: Head\n' \
  > "$work/event.txt"
printf 'SHIORI/2.6 200 OK\r\nSentence: \\h\\s[1]Not the head!\\e\r\n\r\n' > "$work/want"

# how | command
cases=(
  "file|request $work/ghost $work/event.txt"
  "stdin|request $work/ghost"
  "library|request $work/ghost $work/event.txt --lib $lib"
)
for c in "${cases[@]}"; do
  how=${c%%|*}
  # shellcheck disable=SC2086
  timeout 60 "$bin" ${c#*|} < "$work/event.txt" > "$work/out" 2> "$work/err"
  rc=$?
  # The reply's charset header follows the request's: compare everything else byte for byte.
  grep -av '^Charset: ' "$work/out" > "$work/got"
  if [ $rc -ne 0 ] || ! cmp -s "$work/want" "$work/got"; then
    echo "FAIL: request ($how), exit $rc:"; od -c "$work/out" | head; cat "$work/err"; failed=1
  fi
done

# The built library answers a run as the built-in engine does.
printf 'OnMouseDoubleClick 0 0 0 0 Head\nexpect Not the head!\nstatus\nexpect entries: built-in\n' \
  > "$work/script.txt"
if ! timeout 60 "$bin" run "$work/ghost" "$work/script.txt" --lib "$lib" > "$work/out" 2>&1; then
  echo "FAIL: run --lib"; cat "$work/out"; failed=1
fi
printf 'OnMouseDoubleClick 0 0 0 0 Head\n' |
  timeout 60 "$bin" talk "$work/ghost" --lib "$lib" > "$work/out" 2> /dev/null
if ! grep -qF 'sakura: [surface 1]Not the head!' "$work/out"; then
  echo "FAIL: talk --lib"; cat "$work/out"; failed=1
fi

# What cannot reach the library's engine is refused, as is a file without the exports.
printf 'seed 1\nOnBoot\n' > "$work/seed.txt"
# args | text the error must hold
errors=(
  "run $work/ghost $work/seed.txt --lib $lib|seed does not reach the engine of a library"
  "talk $work/ghost --seed 1 --lib $lib|--seed does not reach the engine of a library"
  "request $work/ghost $work/event.txt --lib $work/event.txt|--lib: cannot load $work/event.txt"
  "request $work/ghost $work/missing.txt|cannot read $work/missing.txt"
)
for c in "${errors[@]}"; do
  # shellcheck disable=SC2086
  timeout 60 "$bin" ${c%%|*} < /dev/null > "$work/out" 2> "$work/err"
  rc=$?
  if [ $rc -ne 2 ] || ! grep -qF -- "${c#*|}" "$work/err"; then
    echo "FAIL: rokusho ${c%%|*} (exit $rc)"; cat "$work/out" "$work/err"; failed=1
  fi
done
exit $failed
