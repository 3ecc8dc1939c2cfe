#!/bin/bash
# rokusho.exe under wine over the sample ghost: talk from a pipe, run with expect lines and with
# --explain, lint, dtx and request give what the native tool gives, and --lib drives
# rokusho.dll. Japanese arguments arrive whole, and a ghost in a folder with a Japanese name,
# even one the system code page (932 here) cannot spell, loads and talks and keeps its files
# there; a Japanese line typed at the console reaches the engine, and Ctrl-C twice there closes
# the ghost as quit does; a taught Japanese word comes
# back whole also where the system code page is 1252. pack, pack --updates and new give the
# native tool's bytes, in Japanese folders too; talk --watch reloads at the console and
# run --watch runs again on a change; rokusho.exe lsp serves the editor's session of
# tool_lsp_test, from our script and from the protocol's own client library. With the system's
# language Japanese and nothing else set, rokusho.exe speaks Japanese; --lang en, English.
# The Windows build is BUILD/../build-win32 or $ROKUSHO_WIN32_BUILD; without it (or without
# wine) the test is skipped.
set -u
native=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
win=${ROKUSHO_WIN32_BUILD:-$native/../build-win32}
if [ ! -f "$win/rokusho.exe" ] || ! command -v wine > /dev/null; then
  echo "skipped: no $win/rokusho.exe or no wine"
  exit 77
fi
win=$(cd "$win" && pwd)
# The checks read the tool's English; wine's locale below is Japanese, which the tool would follow.
export ROKUSHO_LANG=en
# shellcheck source=../../scripts/wine-env.sh
. "$src/scripts/wine-env.sh"
wine_env_start "$win" || exit 1
work=$(mktemp -d)
trap 'rm -rf "$work"; wine_env_stop' EXIT
failed=0

cp -r "$src/examples/ghost" "$work/ghost"
rm -f "$work/ghost/ghost/master/"{rkvar.txt,rkconf.txt,ai.teach.txt}
# The module a host loads is beside the dictionaries, as in a ghost that is shipped: lint is
# then silent, and its lines name no folder, which the two sides spell apart.
cp "$win/rokusho.dll" "$work/ghost/ghost/master/"
printf 'OnMouseDoubleClick 0 0 0 0 Head\nsay こんにちは\nstatus\n' > "$work/talk.txt"
printf 'GET Version SHIORI/2.6\nCharset: UTF-8\n' > "$work/version.txt"
printf 'say おはよう\n' > "$work/greet.txt"
cp "$work/ghost/ghost/master/ai.txt" "$work/ai.txt"
cp "$src/examples/ghost/demo.txt" "$work/ghost/台本.txt"

# name | stdin | arguments | folder; each runs natively and under wine, in a fresh copy of the
# ghost (in FOLDER when one is given).
cases=(
  "run|/dev/null|run GHOST $src/examples/ghost/demo.txt"
  "run --explain|/dev/null|run GHOST $src/tests/fixtures/explain/session.txt --explain"
  "talk|$work/talk.txt|talk GHOST --time 2026-12-18T10:00 --seed 1"
  "lint|/dev/null|lint GHOST --strict --lang en"
  "request|$work/version.txt|request GHOST"
  "request --lib|$work/version.txt|request GHOST --lib LIB"
  "dtx|/dev/null|dtx encode $work/ai.txt OUT"
  "talk, a Japanese user name|$work/greet.txt|talk GHOST --time 2026-12-18T10:00 --user-name 山田太郎"
  "talk in a Japanese folder|$work/talk.txt|talk GHOST --time 2026-12-18T10:00 --seed 1|ゴースト置き場/こはく"
  "talk in a folder beyond code page 932|$work/talk.txt|talk GHOST --time 2026-12-18T10:00 --seed 1|𠮷野家"
  "run, a script in a Japanese folder|/dev/null|run GHOST GHOST/台本.txt|ゴースト置き場"
  "lint in a Japanese folder|/dev/null|lint GHOST --strict --lang en|ゴースト置き場"
)
for c in "${cases[@]}"; do
  IFS='|' read -r name input args folder <<< "$c"
  for side in native wine; do
    rm -rf "$work/g-$side"
    ghost="$work/g-$side${folder:+/$folder}"
    mkdir -p "$(dirname "$ghost")"
    cp -r "$work/ghost" "$ghost"
    a=${args//GHOST/$ghost}
    a=${a//OUT/$work/out-$side.dtx}
    if [ $side = native ]; then
      # In the same locale as wine's, so that both speak the system's language.
      # shellcheck disable=SC2086
      wine_env timeout 120 "$native/rokusho" ${a//LIB/$native/librokusho.so} < "$input" \
        > "$work/$side.out" 2> /dev/null
    else
      # shellcheck disable=SC2086
      wine_env timeout 120 wine "$win/rokusho.exe" ${a//LIB/$win/rokusho.dll} < "$input" \
        > "$work/$side.raw" 2> /dev/null
      # The console's text mode ends lines with CR LF; request writes its bytes as they are.
      if [ "${name%% *}" = request ]; then cp "$work/$side.raw" "$work/$side.out"; else
        tr -d '\r' < "$work/$side.raw" > "$work/$side.out"; fi
    fi
    echo "exit $?" >> "$work/$side.out"
    # What the engine wrote stays in the ghost's own folder.
    [ -z "$folder" ] || ls "$ghost/ghost/master" >> "$work/$side.out"
  done
  [ "$name" = dtx ] && cat "$work/out-native.dtx" >> "$work/native.out" &&
    cat "$work/out-wine.dtx" >> "$work/wine.out"
  # The clock of a talk without --time and the status line's clock differ by design.
  sed -i 's/^clock: .*//' "$work/native.out" "$work/wine.out"
  if ! cmp -s "$work/native.out" "$work/wine.out" || [ ! -s "$work/native.out" ]; then
    echo "FAIL: $name differs (- native, + wine):"
    diff "$work/native.out" "$work/wine.out" | head -20; failed=1
  elif [ "$name" = "talk, a Japanese user name" ] && ! grep -q 'おはよう、山田太郎。' "$work/wine.out"; then
    echo "FAIL: $name: the name is not in the greeting:"; cat "$work/wine.out"; failed=1
  else
    echo "ok: $name ($(wc -l < "$work/native.out") lines alike)"
  fi
done

# A library that cannot be loaded is named as it was written, not in the system code page.
wine_env timeout 120 wine "$win/rokusho.exe" request "$work/ghost" --lib "$work/ライブラリ/なし.dll" \
  < "$work/version.txt" > /dev/null 2> "$work/lib.err"
if grep -qF -- "--lib: cannot load $work/ライブラリ/なし.dll" "$work/lib.err"; then
  echo "ok: a library that cannot be loaded, named as written"
else
  echo "FAIL: a library that cannot be loaded:"; cat "$work/lib.err"; failed=1
fi

# The tool's language with nothing chosen: the system's, which wine takes from the locale
# (GetUserDefaultUILanguage gives Japanese in ja_JP); --lang en outweighs it, and an English
# locale gives English.
# arguments | Japanese | English with --lang en
lang_cases=(
  "talk|GHOSTDIR をひとつ指定してください|expected one GHOSTDIR"
  "simulate --help|使い方: rokusho simulate|usage: rokusho simulate"
  "simulate GHOST --minutes 1 --time 2026-12-18T10:00|ゴーストは 0 回話しました|the ghost spoke 0 times"
)
for c in "${lang_cases[@]}"; do
  IFS='|' read -r args ja en <<< "$c"
  a=${args//GHOST/$work/ghost}
  # shellcheck disable=SC2086
  wine_env env -u ROKUSHO_LANG timeout 120 wine "$win/rokusho.exe" $a < /dev/null 2>&1 |
    tr -d '\r' > "$work/lang-ja.out"
  # shellcheck disable=SC2086
  wine_env env -u ROKUSHO_LANG timeout 120 wine "$win/rokusho.exe" --lang en $a < /dev/null 2>&1 |
    tr -d '\r' > "$work/lang-en.out"
  if grep -qF -- "$ja" "$work/lang-ja.out" && grep -qF -- "$en" "$work/lang-en.out"; then
    echo "ok: rokusho.exe $args in Japanese, and in English with --lang en"
  else
    echo "FAIL: rokusho.exe $args in the system's Japanese / with --lang en:"
    cat "$work/lang-ja.out" "$work/lang-en.out"; failed=1
  fi
done
env -u ROKUSHO_LANG LOCPATH="$WINE_LOCALES" LANG=C.UTF-8 LC_ALL=C.UTF-8 timeout 120 \
  wine "$win/rokusho.exe" talk < /dev/null 2>&1 | tr -d '\r' > "$work/lang-c.out"
if grep -qF 'expected one GHOSTDIR' "$work/lang-c.out"; then
  echo "ok: rokusho.exe in an English locale speaks English"
else
  echo "FAIL: rokusho.exe in an English locale:"; cat "$work/lang-c.out"; failed=1
fi

# Lint and explain name a dictionary with a Japanese name in UTF-8, as the tool writes all text.
mkdir -p "$work/named-ghost"
printf '\\ev,OnBoot,hello\n\\ev,OnX & (,bad\n' > "$work/named-ghost/ai_日本語.txt"
printf 'explain\n' > "$work/explain.txt"
{
  wine_env timeout 120 wine "$win/rokusho.exe" lint "$work/named-ghost" --lang en
  wine_env timeout 120 wine "$win/rokusho.exe" run "$work/named-ghost" "$work/explain.txt"
} 2> /dev/null | tr -d '\r' > "$work/named.out"
if grep -qF 'ai_日本語.txt:2: error: ' "$work/named.out" &&
   grep -qF 'files: 1 (ai_日本語.txt)' "$work/named.out" &&
   grep -qF 'holds ai_日本語.txt:1 [OnBoot]' "$work/named.out"; then
  echo "ok: a dictionary with a Japanese name, named in UTF-8"
else
  echo "FAIL: a dictionary with a Japanese name:"; cat -v "$work/named.out"; failed=1
fi

# Typed at the console (wine makes one of a terminal): the Japanese of the line reaches the
# engine whole through the console's wide read (wine's narrow read gets it right too, where
# Windows drops it), and the Japanese of the reply is drawn whole, which bytes written through
# the console's code page are not.
mkdir -p "$work/console-ghost"
printf '#charset: UTF-8\n\\re,おはよう,\\h\\s[0]Ohayo!こんにちは\n' > "$work/console-ghost/ai.txt"
if wine_env python3 -B - "$src/tests/scripts" "$win/rokusho.exe" "$(wine_path "$work/console-ghost")" <<'PY'
import re, sys

sys.path.insert(0, sys.argv[1])
from console_session import Console

tool, ghost = sys.argv[2], sys.argv[3]
c = Console(["timeout", "120", "wine", tool, "talk", ghost], raw=True)
# The console draws a space as a cursor move: the prompt shows as "leave)" and ">".
ok = c.read_until(re.compile(rb"leave\)\s*>"))
typed = len(c.seen)
c.type("say おはよう\rquit\r")
c.finish(30)
if not ok or "Ohayo!こんにちは".encode() not in c.shown(typed):
    print(c.shown().decode(errors="replace"))
    sys.exit(1)
PY
then
  echo "ok: a Japanese line typed at the console, and its Japanese reply drawn"
else
  echo "FAIL: a Japanese line typed at the console did not reach the engine, or its reply was not drawn whole"; failed=1
fi
# Ctrl-C at the console's empty prompt: the first says how to leave, the second closes the
# ghost as quit does (its OnClose, exit 0), not the console's ending of the process.
printf '#charset: UTF-8\n\\ev,OnClose,\\h\\s[0]Bye.\n' >> "$work/console-ghost/ai.txt"
if wine_env python3 -B - "$src/tests/scripts" "$win/rokusho.exe" "$(wine_path "$work/console-ghost")" <<'PY'
import re, sys

sys.path.insert(0, sys.argv[1])
from console_session import Console

tool, ghost = sys.argv[2], sys.argv[3]
c = Console(["timeout", "120", "wine", tool, "talk", ghost], raw=True)
# Each Ctrl-C once the tool waits for a line: after the prompt, then after the note.
ok = c.read_until(re.compile(rb"leave\)\s*>"))
pressed = len(c.seen)
c.type(b"\x03")
ok = ok and c.read_until("again", pressed)
c.type(b"\x03")
status = c.finish(30)
shown = c.shown()
if not ok or status != 0 or b"closing the ghost as quit does" not in shown or b"Bye." not in shown:
    print(shown.decode(errors="replace"))
    sys.exit(1)
PY
then
  echo "ok: Ctrl-C twice at the console closes the ghost as quit does"
else
  echo "FAIL: Ctrl-C at the console did not close the ghost as quit does"; failed=1
fi
# A taught word the system code page cannot hold: on an English Windows (code page 1252) the
# teach file turns to UTF-8 with its declaration, and the word comes back whole after a reload;
# on a Japanese one it is written in Shift_JIS as before.
if [ ! -f "$WINE_LOCALES/en_US.UTF-8/LC_CTYPE" ]; then
  localedef -i en_US -f UTF-8 "$WINE_LOCALES/en_US.UTF-8" > /dev/null 2>&1
fi
mkdir -p "$work/teach-ghost"
printf '#charset: UTF-8\n\\tc,nohit,\\rk_tc[mw]%%wordね。\n\\ev,OnWord,%%mwです。\n' \
  > "$work/teach-ghost/ai.txt"
printf 'teach いちご\nexpect いちごね。\nreload\nOnWord\nexpect いちごです。\n' > "$work/teach.txt"
for lang in en_US ja_JP; do
  rm -f "$work/teach-ghost/ai.teach.txt"
  env LOCPATH="$WINE_LOCALES" LANG=$lang.UTF-8 LC_ALL=$lang.UTF-8 timeout 120 wine \
    "$win/rokusho.exe" run "$work/teach-ghost" "$work/teach.txt" --in-place \
    > "$work/teach-$lang.out" 2>&1 < /dev/null
  status=$?
  case $lang in
    en_US) want=$(printf '#charset: UTF-8\r\n\\mw[__TEACH], いちご\r\n') ;;
    ja_JP) want=$(printf '\\mw[__TEACH], \x82\xa2\x82\xbf\x82\xb2\r\n') ;;
  esac
  if [ $status -eq 0 ] && [ "$(cat "$work/teach-ghost/ai.teach.txt")" = "$want" ]; then
    echo "ok: a taught Japanese word under $lang comes back whole"
  else
    echo "FAIL: a taught Japanese word under $lang (exit $status):"
    tr -d '\r' < "$work/teach-$lang.out" | tail -5; od -c "$work/teach-ghost/ai.teach.txt" | head -4
    failed=1
  fi
done
# pack, pack --updates and new: the same bytes as the native tool's, from and into folders with
# Japanese names, a file name beyond code page 932 included.
for side in native wine; do
  root="$work/パック-$side/こはく"
  mkdir -p "$root/shell/master"
  cp -r "$work/ghost/ghost" "$root/"
  cp "$src/packaging/shell/"*.txt "$root/shell/master/"
  for f in メモ.txt 𠮷.txt rkvar.txt "ai - コピー.txt" Thumbs.db; do
    printf 'x\r\n' > "$root/ghost/master/$f"
  done
  printf 'charset,UTF-8\r\n𠮷.txt,noupdate\r\n' > "$root/developer_options.txt"
  run_tool() {
    if [ $side = native ]; then
      wine_env timeout 120 "$native/rokusho" "$@" < /dev/null
    else
      wine_env timeout 120 wine "$win/rokusho.exe" "$@" < /dev/null | tr -d '\r'
    fi
  }
  {
    run_tool pack "$root" -o "$work/nar-$side.nar"
    run_tool pack "$root" --updates
    run_tool new "$work/新-$side/ベル" --lang ja
  } 2>&1 | sed "s/-$side//g" | tr '\\' / > "$work/$side.out"
done
if cmp -s "$work/nar-native.nar" "$work/nar-wine.nar" && cmp -s "$work/native.out" "$work/wine.out" &&
  cmp -s "$work/パック-native/こはく/updates2.dau" "$work/パック-wine/こはく/updates2.dau" &&
  diff -r "$work/新-native" "$work/新-wine" > /dev/null && grep -q '^packed 1[0-9] files' "$work/wine.out"; then
  echo "ok: pack, pack --updates and new, in Japanese folders"
else
  echo "FAIL: pack, pack --updates or new differ (- native, + wine):"
  diff "$work/native.out" "$work/wine.out" | head -20
  cmp "$work/nar-native.nar" "$work/nar-wine.nar"
  failed=1
fi

# run --watch as rokusho.exe: the watch test's run part (wine's pipes cannot be polled, so talk
# is watched at the console below).
if bash "$src/tests/scripts/tool_watch_test.sh" "$native" "$src" run \
  env LOCPATH="$WINE_LOCALES" LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 timeout 300 wine "$win/rokusho.exe" \
  > "$work/watch.out" 2>&1; then
  echo "ok: run --watch"
else
  echo "FAIL: run --watch:"; cat "$work/watch.out"; failed=1
fi

# talk --watch at the console: a save reloads the ghost while the tool waits for a line.
mkdir -p "$work/watch-ghost"
printf '\\ev,OnBoot,\\h\\s[0]Hello.\r\n' > "$work/watch-ghost/ai.txt"
if wine_env python3 -B - "$src/tests/scripts" "$win/rokusho.exe" "$(wine_path "$work/watch-ghost")" \
  "$work/watch-ghost/ai.txt" <<'PY'
import sys, time

sys.path.insert(0, sys.argv[1])
from console_session import Console

tool, ghost, dictionary = sys.argv[2:]
c = Console(["timeout", "120", "wine", tool, "talk", ghost, "--watch"], raw=True)
ok = c.read_until("(watching")
time.sleep(0.5)
with open(dictionary, "ab") as f:
    f.write(b"\\ev,OnGreet,\\h\\s[0]Greetings.\r\n")
ok = ok and c.read_until("(reloaded")
if ok:
    c.type("OnGreet\r")
    ok = c.read_until("Greetings.")
c.type("quit\r")
c.finish(30)
if not ok:
    print(c.shown().decode(errors="replace"))
    sys.exit(1)
PY
then
  echo "ok: talk --watch at the console"
else
  echo "FAIL: talk --watch at the console"; failed=1
fi
# rokusho.exe lsp: the editor's session of tool_lsp_test.sh, with the files named as a Windows
# client names them.
cp -r "$src/tests/fixtures/lsp-ghost" "$work/lsp-ghost"
if wine_env timeout 300 python3 "$src/tests/scripts/lsp_session.py" --windows "$work/lsp-ghost" \
  wine "$win/rokusho.exe" lsp > "$work/lsp.out" 2>&1 < /dev/null; then
  echo "ok: the language server's session under wine"
else
  echo "FAIL: the language server's session under wine:"; cat "$work/lsp.out"; failed=1
fi
# The same server driven by the protocol's own client library, as the VS Code extension
# carries it (packed here from the npm registry).
if command -v node > /dev/null; then
  rm -rf "$work/lsp-ghost" && cp -r "$src/tests/fixtures/lsp-ghost" "$work/lsp-ghost"
  if bash "$src/scripts/vsix.sh" "$work/rokusho.vsix" > "$work/vsix.out" 2>&1 &&
    python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' \
      "$work/rokusho.vsix" "$work/vsix" &&
    wine_env timeout 300 node "$src/tests/scripts/lsp_client.js" \
      "$work/vsix/extension/node_modules" "$win/rokusho.exe" "$work/lsp-ghost" --wine \
      > "$work/client.out" 2>&1 < /dev/null; then
    echo "ok: the protocol's client library with rokusho.exe lsp"
  else
    echo "FAIL: the protocol's client library with rokusho.exe lsp:"
    cat "$work/vsix.out" "$work/client.out" 2> /dev/null | tail -20; failed=1
  fi
fi
exit $failed
