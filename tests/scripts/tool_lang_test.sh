#!/bin/bash
# The tool's language: Japanese with --lang ja, with ROKUSHO_LANG=ja and in a Japanese locale
# without either; English with --lang en whatever the rest says. An error, --help, talk's note,
# simulate and pack each speak the language chosen.
set -u
bin="$(cd "$1" && pwd)/rokusho"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

mkdir -p "$work/top/ghost/master"
printf '\\ev,OnBoot,Hello.\r\n\\e,Hi.\r\n' > "$work/top/ghost/master/ai.txt"
printf 'charset,UTF-8\r\nname,Hana\r\nshiori,rokusho.dll\r\n' > "$work/top/ghost/master/descript.txt"

# What runs the tool: only the variables named decide its language.
in_env() { env -u ROKUSHO_LANG -u LC_ALL -u LC_MESSAGES -u LANG "$@"; }

# arguments | Japanese it prints | English it prints with --lang en
cases=(
  "talk|GHOSTDIR をひとつ指定してください|expected one GHOSTDIR"
  "talk $work/none|ゴーストのフォルダが見つかりません|ghost directory not found"
  "simulate --help|使い方: rokusho simulate|usage: rokusho simulate"
  "--help|使い方: rokusho コマンド|usage: rokusho COMMAND"
  "lint --help|エンジンと同じように辞書を読み込み|Loads the dictionaries as the engine does"
  "talk $work/top|help でコマンドの一覧|type help for the commands"
  "simulate $work/top --minutes 1 --time 2026-12-18T10:00|ゴーストは 0 回話しました|the ghost spoke 0 times"
  "pack $work/top --list|入れる: ghost/master/ai.txt|in: ghost/master/ai.txt"
  "run $work/top $work/none.txt|スクリプト $work/none.txt を読めません|cannot read script"
  "request $work/top --lib $work/none.so|--lib: $work/none.so を読み込めません|--lib: cannot load $work/none.so"
)
for c in "${cases[@]}"; do
  IFS='|' read -r args ja en <<< "$c"
  # shellcheck disable=SC2086
  for how in "--lang ja" "ROKUSHO_LANG=ja" "LANG=ja_JP.UTF-8" "LC_ALL=ja_JP.UTF-8 LANG=C"; do
    if [ "${how#--}" != "$how" ]; then
      in_env LANG=C "$bin" $args $how < /dev/null > "$work/out" 2>&1
    else
      in_env $how "$bin" $args < /dev/null > "$work/out" 2>&1
    fi
    grep -qF -- "$ja" "$work/out" || fail "$args ($how) lacks \"$ja\": $(cat "$work/out")"
  done
  # --lang en before the command too; it outweighs the environment.
  # shellcheck disable=SC2086
  in_env ROKUSHO_LANG=ja LANG=ja_JP.UTF-8 "$bin" --lang en $args < /dev/null > "$work/out" 2>&1
  grep -qF -- "$en" "$work/out" || fail "--lang en $args lacks \"$en\": $(cat "$work/out")"
  grep -qE 'ます|ません|です' "$work/out" && fail "--lang en $args shows Japanese: $(cat "$work/out")"
done

# No language known: English.
in_env "$bin" talk > "$work/out" 2>&1
grep -qF 'expected one GHOSTDIR' "$work/out" || fail "no language set: $(cat "$work/out")"
# A bad --lang is refused before anything is done.
in_env "$bin" pack "$work/top" --lang xx > "$work/out" 2>&1
[ $? = 2 ] && grep -qx 'rokusho: --lang is ja or en, not xx' "$work/out" ||
  fail "--lang xx: $(cat "$work/out")"
[ -e "$work/top.nar" ] && fail "pack --lang xx wrote the archive"
exit $failed
