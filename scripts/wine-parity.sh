#!/usr/bin/env bash
# The protocol cases, run by the case runner against librokusho.so and against rokusho.dll
# under wine: the replies, the files the ghost writes and the trace log must match byte for
# byte. Then the checks only the DLL has: its exports, its imports, the platform layer call
# by call, the machine facts the Windows calls report, and the author's tool as rokusho.exe.
#
#   scripts/wine-parity.sh NATIVE_BUILD WIN32_BUILD
#
# A case is a directory under tests/cases/ (tools/runner/case.h says what it holds). Each
# side's run checks the case's expectations and leaves, under compare/ in its work
# directory, what must be the same on both sides: the replies and the log with the
# differences on purpose blanked, and the names of the ghost's files.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -ne 2 ]; then
  sed -n '7p' "$0" >&2
  exit 2
fi
mkdir -p "$1" "$2"
native=$(cd "$1" && pwd)
win=$(cd "$2" && pwd)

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

bash "$here/scripts/install-deps.sh" wine
. "$here/scripts/case-compare.sh"
[ -f "$native/build.ninja" ] || quietly "$native/parity-build.log" cmake -S "$here" -B "$native" -G Ninja
quietly "$native/parity-build.log" ninja -C "$native" rokusho_shared rokusho_runner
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
  "$here"/src/platform/{posix,posix_shared,codepage,codepage_iconv}.cpp -o "$work/probe"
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
probe "the ANSI code page" codepage 0

find_dir="$work/find/"
mkdir -p "$find_dir/ai_dir.txt"
for name in aiB.txt AIa.TXT ai_c.txt ai.txt ai1.txtx xai.txt ai~1.txt ai9.dtx ai0.dtx.bak a.txt; do
  : >"$find_dir/$name"
done
probe "file search ai*.txt" find "path:$find_dir" ai .txt
probe "file search ai*.dtx" find "path:$find_dir" ai .dtx
probe "file search in a missing directory" find "path:$work/missing/" ai .txt

# Each replacement of a state file flushed once and renamed once; a failed one neither.
mkdir -p "$work/replace"
probe "file replacement" replace "path:$work/replace/"

for file in "$here"/tests/fixtures/textmode-ghost/*.txt; do
  for size in 7 10000; do
    probe "text mode $(basename "$file"), $size-byte buffer" text "path:$file" $size
  done
done

# ---- the cases ----

fixtures="$here/tests/fixtures"
run_case() {
  local case_dir=$1 name dir before=$failures status=0 f
  name=$(basename "$case_dir")
  dir="$work/$name"
  mkdir -p "$dir"
  wine_run 120 "$dir/wine.out" "$dir/wine.err" "$win/rokusho_runner.exe" run \
    "$(wine_path "$win/rokusho.dll")" "$(wine_path "$case_dir")" "$(wine_path "$fixtures")" \
    "$(wine_path "$dir/wine")" || {
    fail "$name: the Windows run failed:"
    cat "$dir/wine.out" "$dir/wine.err"
  }
  "$native/rokusho_runner" run "$native/librokusho.so" "$case_dir" "$fixtures" "$dir/native" \
    >"$dir/native.out" 2>&1 || status=$?
  if [ "$status" = 77 ] && [ -f "$case_dir/windows-only" ]; then
    [ "$failures" -ne "$before" ] || echo "ok: $name (Windows only)"
    return 0
  elif [ "$status" != 0 ]; then
    fail "$name: the native run failed:"
    cat "$dir/native.out"
  fi
  compare_case "$name" "$dir" native wine
  [ "$failures" -ne "$before" ] || echo "ok: $name"
}

for case_dir in "$here"/tests/cases/*/; do
  run_case "${case_dir%/}"
done

# ---- the machine facts the Windows calls report ----

# The family names a sentence may show for %wintyp.
FAMILY_NAMES=" Win32S Windows95 Windows98 WindowsME Windows WindowsNT Windows2000 WindowsXP Unknown "
# Wine reports the Windows version that a program's settings name: each row runs the facts
# case through a copy of the host under a name of its own, and the row's family and version
# must come back.
WINDOWS_VERSIONS=(
  "win95 Windows95 4.0"
  "win98 Windows98 4.10"
  "winme WindowsME 4.90"
  "win2k Windows2000 5.0"
  "winxp WindowsXP 5.1"
  "win7 WindowsNT 6.1"
)
cpu_vendor=$(sed -n 's/^vendor_id[[:space:]]*: *//p' /proc/cpuinfo | head -n 1)

# check_facts LABEL REPLIES [FAMILY VERSION]: plausible facts in the facts case's reply.
check_facts() {
  local label=$1 text family version build load count vendor
  text=$(tr -d '\r' <"$2")
  local pattern='\[os:([^]|]*)\|([^]|]*)\|([^]|]*)\]\[mem:([^]]*)\]\[cpu:([^]|]*)\|[^]|]*\|([^]|]*)\]'
  if ! [[ $text =~ $pattern ]]; then
    fail "$label: no facts in the reply: $text"
    return 0
  fi
  family=${BASH_REMATCH[1]} version=${BASH_REMATCH[2]} build=${BASH_REMATCH[3]}
  load=${BASH_REMATCH[4]} count=${BASH_REMATCH[5]} vendor=${BASH_REMATCH[6]}
  local want_family=${3:-} want_version=${4:-}
  if [ -z "$want_family" ]; then
    # An NT system: the family follows from the version.
    case "$version" in
    5.0) want_family=Windows2000 ;;
    5.1) want_family=WindowsXP ;;
    *) want_family=WindowsNT ;;
    esac
    want_version=$version
  fi
  local facts="%wintyp '$family', %winver '$version', %winbld '$build', %winmem '$load',"
  facts+=" %cpunum '$count', %cpumak '$vendor'"
  if [[ $FAMILY_NAMES != *" $family "* ]] || [ "$family" != "$want_family" ] ||
    [ "$version" != "$want_version" ] || ! [[ $version =~ ^[0-9]+\.[0-9]+$ ]] ||
    ! [[ $build =~ ^[0-9]+$ ]] || ! [[ $load =~ ^[0-9]+$ ]] || [ "$load" -gt 100 ] ||
    ! [[ $count =~ ^[0-9]+$ ]] || [ "$count" -lt 1 ] || [ "$vendor" != "$cpu_vendor" ]; then
    fail "$label: implausible facts: $facts (expected $want_family $want_version, vendor" \
      "'$cpu_vendor')"
  else
    echo "ok: $label: $family $version"
  fi
}

facts="$work/facts/wine"
if [ -f "$facts/replies.txt" ]; then
  check_facts "facts under wine's own version" "$facts/replies.txt"
  reg="$work/versions.reg"
  echo REGEDIT4 >"$reg"
  for row in "${WINDOWS_VERSIONS[@]}"; do
    read -r v _ <<<"$row"
    printf '\n[HKEY_CURRENT_USER\\Software\\Wine\\AppDefaults\\rokusho_runner_%s.exe]\n' "$v" >>"$reg"
    printf '"Version"="%s"\n' "$v" >>"$reg"
  done
  wine_run 60 "$work/regedit.out" "$work/regedit.err" regedit /S "$(wine_path "$reg")" ||
    fail "the Windows versions could not be set: $(cat "$work/regedit.err")"
  for row in "${WINDOWS_VERSIONS[@]}"; do
    read -r v family version <<<"$row"
    host="$facts/host/rokusho_runner_$v.exe"
    cp "$win/rokusho_runner.exe" "$host"
    if wine_run 120 "$work/facts/$v.stdout" "$work/facts/$v.stderr" "$host" host \
      "$(wine_path "$win/rokusho.dll")" "$(wine_path "$facts/ghost")" \
      "$(wine_path "$here/tests/cases/facts/requests.txt")" "$(wine_path "$work/facts/$v.txt")"; then
      check_facts "facts as $v" "$work/facts/$v.txt" "$family" "$version"
    else
      fail "facts as $v: the Windows host failed:"
      cat "$work/facts/$v.stderr"
    fi
  done
else
  fail "the facts case did not run"
fi

# The author's tool for Windows gives what the native one gives.
quietly "$native/parity-build.log" ninja -C "$native" rokusho_tool
if ROKUSHO_WIN32_BUILD="$win" bash "$here/tests/scripts/tool_windows_test.sh" "$native" "$here" \
  >"$work/tool-windows.out" 2>&1; then
  echo "ok: rokusho.exe under wine"
else
  fail "rokusho.exe under wine differs from the native tool:"
  tail -40 "$work/tool-windows.out"
fi

if [ "$failures" -ne 0 ]; then
  echo "wine parity: $failures failure(s)"
  exit 1
fi
echo "wine parity: all cases match"
