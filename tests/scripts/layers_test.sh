#!/bin/bash
# The folders of src/ are layers, each using only those before it in LAYERS (its own folder
# too, without a circle of files). Fails naming every include that looks up or closes a circle.
set -u
src=$(cd "$2" && pwd)/src
LAYERS=(platform text environment dictionary variables message talk protocol module)
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

declare -A rank
for i in "${!LAYERS[@]}"; do rank[${LAYERS[$i]}]=$i; done

declare -A includes # file -> the files of src/ it includes, space-separated
cd "$src" || exit 1
for file in */*; do
  folder=${file%%/*}
  [ -n "${rank[$folder]+x}" ] || fail "$file: folder $folder is in no layer"
  includes[$file]=""
  while IFS= read -r target; do
    to=${target%%/*}
    [ -n "${rank[$to]+x}" ] || continue # not one of ours
    [ -e "$target" ] && includes[$file]+="$target " # a generated header has no includes
    if [ "${rank[$to]}" -gt "${rank[$folder]:-0}" ]; then
      fail "$file includes $target: $to lies above $folder"
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done

# Depth-first search over the includes; a file met again while still open closes a circle.
declare -A state # 1 open, 2 done
visit() {
  local file=$1 next
  state[$file]=1
  for next in ${includes[$file]}; do
    if [ "${state[$next]:-0}" = 1 ]; then
      fail "$file includes $next, which includes $file again"
    elif [ "${state[$next]:-0}" = 0 ]; then
      visit "$next"
    fi
  done
  state[$file]=2
}
for file in "${!includes[@]}"; do
  [ "${state[$file]:-0}" = 0 ] && visit "$file"
done

exit $failed
