#!/usr/bin/env bash
# The same protocol cases against librokusho.so and against rokusho.dll under wine: replies
# and the files the ghost writes must match byte for byte. Then the checks only the DLL has:
# its exports, its imports, and the presence of other programs (a mutex, a window).
#
#   scripts/wine-parity.sh NATIVE_BUILD WIN32_BUILD
#
# A case is a directory under tests/cases/: "requests.txt" (requests separated by a line
# "----" CR LF), "ghost" (the name of a fixture directory under tests/fixtures/), and
# optionally "host-options" (options for the test host), "expect" (UTF-8 lines that must
# appear in the replies, in this order) and "windows-only" (the native host cannot run it).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -ne 2 ]; then
  sed -n '5p' "$0" >&2
  exit 2
fi
mkdir -p "$1" "$2"
native=$(cd "$1" && pwd)
win=$(cd "$2" && pwd)

# Differences on purpose, and only these: fixture sentences wrap such facts in labelled
# brackets, and both reply files pass through these substitutions before they are compared.
ON_PURPOSE=(
  's/\[host:[^]]*\]/[host:*]/g' # the host program's file name
  's/\[os:[^]]*\]/[os:*]/g'     # the operating system's name, version and build
  's/\[mem:[^]]*\]/[mem:*]/g'   # memory figures, which change from moment to moment
)
# The files a ghost writes into its directory.
WRITTEN_FILES=(rkvar.txt rkconf.txt ai.teach.txt)
# What the DLL may import and must export.
ALLOWED_IMPORTS="KERNEL32.dll msvcrt.dll USER32.dll"
EXPORTS="_load _request _unload load request unload"

# quietly LOG COMMAND...: the command's output only when it fails.
quietly() {
  local log=$1
  shift
  "$@" >"$log" 2>&1 || {
    cat "$log"
    echo "wine parity: '$*' failed" >&2
    exit 1
  }
}

bash "$here/scripts/install-deps.sh"
[ -f "$native/build.ninja" ] || quietly "$native/parity-build.log" cmake -S "$here" -B "$native" -G Ninja
# The file, not the target name: the author's tool is also called rokusho.
quietly "$native/parity-build.log" ninja -C "$native" librokusho.so rokusho_testhost
[ -f "$win/build.ninja" ] || quietly "$win/parity-build.log" \
  cmake -S "$here" -B "$win" --toolchain "$here/cmake/i686-w64-mingw32.cmake" -G Ninja
quietly "$win/parity-build.log" ninja -C "$win"

. "$here/scripts/wine-env.sh"
wine_env_start "$win"

work=$(mktemp -d)
trap 'wine_env_stop; rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# ---- the DLL's own tables ----

objdump_out="$work/objdump.txt"
LC_ALL=C i686-w64-mingw32-objdump -p "$win/rokusho.dll" >"$objdump_out"
imports=$(sed -n 's/^[[:space:]]*DLL Name: //p' "$objdump_out" | sort | tr '\n' ' ')
for dll in $imports; do
  case " ${ALLOWED_IMPORTS,,} " in
  *" ${dll,,} "*) ;;
  *) fail "rokusho.dll imports $dll (allowed: $ALLOWED_IMPORTS)" ;;
  esac
done
exports=$(sed -n '/^\[Ordinal\/Name Pointer] Table/,/^$/s/^[[:space:]]*\[ *[0-9]*] //p' \
  "$objdump_out" | sort | tr '\n' ' ')
[ "$exports" = "$EXPORTS " ] || fail "rokusho.dll exports '$exports', expected '$EXPORTS'"
# The version resource: its strings are UTF-16, so they read plainly once the zeros are gone.
LC_ALL=C tr -d '\0' <"$win/rokusho.dll" >"$work/dll-text"
LC_ALL=C grep -aq "OriginalFilenamerokusho.dll" "$work/dll-text" ||
  fail "rokusho.dll carries no version resource"

# ---- the platform layer, call by call ----

# The DLL uses the Windows calls, the shared library its stand-ins: the same probe of both
# must print the same. The probe is built here against each platform file alone.
g++ -std=c++20 -O2 -I"$here/src" "$here/tools/platform_probe.cpp" \
  "$here/src/platform/posix.cpp" -o "$work/probe"
i686-w64-mingw32-g++-posix -std=c++20 -O2 -I"$here/src" "$here/tools/platform_probe.cpp" \
  "$here/src/platform/win32.cpp" -static -o "$work/probe.exe"

# probe LABEL KIND ARGS...: ARGS that are paths are given as "path:UNIX_PATH".
probe() {
  local label=$1 native_args=() wine_args=() arg
  shift
  for arg in "$@"; do
    case "$arg" in
    path:*) native_args+=("${arg#path:}") wine_args+=("$(wine_path "${arg#path:}")") ;;
    *) native_args+=("$arg") wine_args+=("$arg") ;;
    esac
  done
  # Directories keep their trailing separator.
  [ "${native_args[1]: -1}" = / ] && wine_args[1]="${wine_args[1]%\\}\\"
  if ! "$work/probe" "${native_args[@]}" "$work/probe.native"; then
    fail "$label: the native probe failed"
  elif ! wine_run 120 "$work/probe.out" "$work/probe.err" "$work/probe.exe" "${wine_args[@]}" \
    "$(wine_path "$work/probe.wine")"; then
    fail "$label: the Windows probe failed"
  elif ! cmp -s "$work/probe.native" "$work/probe.wine"; then
    fail "$label: differs (- native, + wine):"
    diff "$work/probe.native" "$work/probe.wine" | head -40 || true
  else
    echo "ok: $label"
  fi
}

probe "code page 932" codepage 932
probe "code page 949" codepage 949

find_dir="$work/find/"
mkdir -p "$find_dir/ai_dir.txt"
for name in aiB.txt AIa.TXT ai_c.txt ai.txt ai1.txtx xai.txt ai~1.txt ai9.dtx ai0.dtx.bak a.txt; do
  : >"$find_dir/$name"
done
probe "file search ai*.txt" find "path:$find_dir" ai .txt
probe "file search ai*.dtx" find "path:$find_dir" ai .dtx
probe "file search in a missing directory" find "path:$work/missing/" ai .txt

for file in "$here"/tests/fixtures/textmode-ghost/*.txt; do
  for size in 7 10000; do
    probe "text mode $(basename "$file"), $size-byte buffer" text "path:$file" $size
  done
done

# ---- the cases ----

# Replies come in UTF-8 or in code page 932; shown as UTF-8 either way.
readable() {
  if iconv -f UTF-8 -t UTF-8 "$1" >/dev/null 2>&1; then
    tr -d '\r' <"$1"
  else
    iconv -f CP932 -t UTF-8 -c "$1" 2>/dev/null | tr -d '\r'
  fi
}

normalise() {
  local expr=() e
  for e in "${ON_PURPOSE[@]}"; do expr+=(-e "$e"); done
  LC_ALL=C sed "${expr[@]}" "$1" >"$2"
}

# expect_in CASE_DIR REPLIES LABEL: the expected lines occur in the replies in their order.
expect_in() {
  local case_dir=$1 replies=$2 label=$3 text rest line
  [ -f "$case_dir/expect" ] || return 0
  text=$(readable "$replies")
  rest=$text
  while IFS= read -r line; do
    [ -n "$line" ] || continue
    case "$rest" in
    *"$line"*) rest=${rest#*"$line"} ;;
    *)
      fail "$label: '$line' missing from the replies (or out of order):"
      echo "$text" | sed 's/^/    /'
      return 0
      ;;
    esac
  done <"$case_dir/expect"
}

run_case() {
  local case_dir=$1 name ghost options=() dir
  name=$(basename "$case_dir")
  ghost=$(tr -d '\r\n' <"$case_dir/ghost")
  [ -d "$here/tests/fixtures/$ghost" ] || {
    fail "$name: no fixture ghost '$ghost'"
    return 0
  }
  [ -f "$case_dir/host-options" ] && read -r -a options <"$case_dir/host-options"
  dir="$work/$name"
  mkdir -p "$dir/native/ghost" "$dir/wine/ghost"
  cp -R "$here/tests/fixtures/$ghost/." "$dir/native/ghost/"
  cp -R "$here/tests/fixtures/$ghost/." "$dir/wine/ghost/"

  if ! wine_run 120 "$dir/wine.stdout" "$dir/wine.stderr" "$win/rokusho_winhost.exe" \
    "$(wine_path "$win/rokusho.dll")" "$(wine_path "$dir/wine/ghost")" \
    "$(wine_path "$case_dir/requests.txt")" "$(wine_path "$dir/wine/replies.txt")" \
    "${options[@]}"; then
    fail "$name: the Windows host failed:"
    cat "$dir/wine.stderr"
    return 0
  fi
  expect_in "$case_dir" "$dir/wine/replies.txt" "$name (wine)"

  if [ -f "$case_dir/windows-only" ]; then
    echo "ok: $name (Windows only)"
    return 0
  fi
  if ! "$native/rokusho_testhost" "$native/librokusho.so" "$dir/native/ghost" \
    "$case_dir/requests.txt" "$dir/native/replies.txt" "${options[@]}" \
    >"$dir/native.stdout" 2>"$dir/native.stderr"; then
    fail "$name: the native host failed:"
    cat "$dir/native.stderr"
    return 0
  fi
  expect_in "$case_dir" "$dir/native/replies.txt" "$name (native)"

  local before=$failures f
  normalise "$dir/native/replies.txt" "$dir/native.cmp"
  normalise "$dir/wine/replies.txt" "$dir/wine.cmp"
  if ! cmp -s "$dir/native.cmp" "$dir/wine.cmp"; then
    fail "$name: replies differ (- native, + wine):"
    diff -u --label native --label wine <(readable "$dir/native.cmp") \
      <(readable "$dir/wine.cmp") || true
  fi
  for f in "${WRITTEN_FILES[@]}"; do
    if [ -f "$dir/native/ghost/$f" ] || [ -f "$dir/wine/ghost/$f" ]; then
      if ! cmp -s "$dir/native/ghost/$f" "$dir/wine/ghost/$f"; then
        fail "$name: $f differs (- native, + wine):"
        diff -u --label native --label wine <(readable "$dir/native/ghost/$f") \
          <(readable "$dir/wine/ghost/$f") || true
      fi
    fi
  done
  [ "$failures" -ne "$before" ] || echo "ok: $name"
}

for case_dir in "$here"/tests/cases/*/; do
  run_case "${case_dir%/}"
done

if [ "$failures" -ne 0 ]; then
  echo "wine parity: $failures failure(s)"
  exit 1
fi
echo "wine parity: all cases match"
