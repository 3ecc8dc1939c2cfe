#!/usr/bin/env bash
# The same protocol cases against librokusho.so and against rokusho.dll under wine: replies,
# the files the ghost writes and the trace log must match byte for byte. Then the checks only
# the DLL has: its exports, its imports, the presence of other programs (a mutex, a window)
# and the machine facts the Windows calls report.
#
#   scripts/wine-parity.sh NATIVE_BUILD WIN32_BUILD
#
# A case is a directory under tests/cases/:
#   requests.txt   requests separated by a line "----" CR LF; "{NUL}" stands for a zero byte,
#                  a request ends at "{END}" (so it can end without a line end), and a
#                  request that is only the line "{EMPTY}" is sent as no bytes at all
#   ghost          the name of a fixture directory under tests/fixtures/, or "-" for a ghost
#                  directory that does not exist
#   host-options   options for the test host (tools/testhost.cpp)
#   expect         UTF-8 lines that must appear in the replies, in this order
#   expect-wine    the same for the Windows replies alone; expect-native for the native ones
#   log            "SHIORI.log" or "SHIORI_U.log": that file is created empty beside each
#                  host, and the two logs must match once the date line, the milliseconds
#                  and the ghost directory (written "{ghost}") are blanked
#   expect-log     UTF-8 lines that must appear in that log, in this order; a line that
#                  begins with "!" must appear nowhere in it
#   windows-only   the native host cannot run it
# Without a "log" file neither host may write one.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -ne 2 ]; then
  sed -n '7p' "$0" >&2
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

bash "$here/scripts/install-deps.sh" wine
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
probe "the ANSI code page" codepage 0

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

# A file of replies as UTF-8 text: each reply in the character set its "Charset:" line names
# (UTF-8, or code page 932 for any other); other files as UTF-8 when they are, else as 932.
readable() {
  local parts part i=0
  parts=$(mktemp -d "$work/readable.XXXXXX")
  LC_ALL=C awk -v dir="$parts" 'BEGIN { f = dir "/0" }
    { print > f } $0 == "----\r" { close(f); f = dir "/" ++n }' "$1"
  while [ -f "$parts/$i" ]; do
    part="$parts/$i"
    i=$((i + 1))
    if LC_ALL=C grep -q $'^Charset: UTF-8\r$' "$part"; then
      tr -d '\r' <"$part"
    elif ! LC_ALL=C grep -q '^Charset: ' "$part" && iconv -f UTF-8 -t UTF-8 "$part" >/dev/null 2>&1; then
      tr -d '\r' <"$part"
    else
      iconv -f CP932 -t UTF-8 -c "$part" 2>/dev/null | tr -d '\r'
    fi
  done
  rm -rf "$parts"
}

on_purpose_args() {
  local e
  for e in "${ON_PURPOSE[@]}"; do printf '%s\0' -e "$e"; done
}

normalise() {
  local expr=()
  mapfile -d '' expr < <(on_purpose_args)
  LC_ALL=C sed "${expr[@]}" "$1" >"$2"
}

# normalise_log LOG GHOST_DIR OUT: besides the differences on purpose, the date line (the
# time, and the zone's name, which each system gives in its own words), the milliseconds and the ghost
# directory differ from run to run and from host to host.
normalise_log() {
  local expr=()
  mapfile -d '' expr < <(on_purpose_args)
  LC_ALL=C sed "${expr[@]}" -e '2s/.*/{date}/' -e 's/^> \[-\{0,1\}[0-9]*ms\]$/> [*ms]/' "$1" |
    GHOST=$2 perl -pe 's/\Q$ENV{GHOST}\E/{ghost}/g' >"$3"
}

# show FILE: the start of a text for a failure message.
show() {
  sed -n '1,80s/^/    /p' "$1"
  [ "$(wc -l <"$1")" -le 80 ] || echo "    ..."
}

# expect_lines TEXT_FILE LINES_FILE LABEL: the lines of LINES_FILE occur in the text in their
# order; a line that begins with "!" occurs nowhere in it.
expect_lines() {
  local text rest line
  [ -f "$2" ] || return 0
  text=$(<"$1")
  rest=$text
  while IFS= read -r line; do
    [ -n "$line" ] || continue
    if [ "${line:0:1}" = "!" ]; then
      case "$text" in
      *"${line:1}"*)
        fail "$3: '${line:1}' should not be there:"
        show "$1"
        return 0
        ;;
      esac
      continue
    fi
    case "$rest" in
    *"$line"*) rest=${rest#*"$line"} ;;
    *)
      fail "$3: '$line' missing (or out of order):"
      show "$1"
      return 0
      ;;
    esac
  done <"$2"
}

# check_log CASE_DIR DIR SIDE GHOST_DIR: the log beside one side's host. Leaves the log,
# normalised, in DIR/SIDE.log and as UTF-8 text in DIR/SIDE.log.txt.
check_log() {
  local case_dir=$1 dir=$2 side=$3 label host name other raw problem=""
  label="$(basename "$case_dir") ($side)"
  host="$dir/$side/host"
  if [ ! -f "$case_dir/log" ]; then
    for other in SHIORI.log SHIORI_U.log; do
      [ ! -e "$host/$other" ] || fail "$label: the host wrote $other though it was not there"
    done
    return 0
  fi
  name=$(tr -d '\r\n' <"$case_dir/log")
  other=SHIORI_U.log
  [ "$name" = SHIORI_U.log ] && other=SHIORI.log
  [ ! -e "$host/$other" ] || fail "$label: $other was written beside $name"
  raw="$host/$name"
  normalise_log "$raw" "$4" "$dir/$side.log"
  local from=CP932
  [ "$name" = SHIORI_U.log ] && from=UTF-8
  if ! iconv -f "$from" -t UTF-8 "$dir/$side.log" >"$dir/$side.log.txt" 2>/dev/null; then
    fail "$label: $name is not in $from"
    return 0
  fi
  # Every load starts the file afresh with the header; unload ends the run.
  local text="$dir/$side.log.txt"
  if [ ! -s "$raw" ]; then
    problem="nothing was written to it"
  elif [ "$(sed -n 1p "$text")" != "ROKUSHO version 1,0,20,0" ]; then
    problem="the first line is not the version line"
  elif ! sed -n 2p "$raw" | LC_ALL=C grep -Eq \
    '^[A-Z][a-z]{2}, [0-9]{2} [A-Z][a-z]{2} [0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2} .'; then
    problem="the second line is no date"
  elif [ "$(sed -n 3p "$text")" != "----------" ]; then
    problem="the third line is not '----------'"
  elif ! grep -qxF "load: {ghost}" "$text"; then
    problem="no line 'load: ' with the ghost directory"
  elif ! grep -qxF "[request]" "$text"; then
    problem="no request trace"
  elif [ "$(tail -n 1 "$text")" != unload ]; then
    problem="the last line is not 'unload'"
  fi
  if [ -n "$problem" ]; then
    fail "$label: $name: $problem:"
    show "$text"
    return 0
  fi
  expect_lines "$text" "$case_dir/expect-log" "$label, $name"
}

# same LABEL NATIVE WINE NATIVE_TEXT WINE_TEXT: two files are equal, else the difference.
same() {
  cmp -s "$2" "$3" && return 0
  fail "$1 differ (- native, + wine):"
  diff -u --label native --label wine "$4" "$5" | sed -n '1,80s/^/    /p' || true
}

# listing DIR: every name below DIR, sorted.
listing() {
  if [ -d "$1" ]; then
    (cd "$1" && find . | LC_ALL=C sort)
  else
    echo "(no directory)"
  fi
}

run_case() {
  local case_dir=$1 name ghost options=() dir side
  name=$(basename "$case_dir")
  ghost=$(tr -d '\r\n' <"$case_dir/ghost")
  [ "$ghost" = - ] || [ -d "$here/tests/fixtures/$ghost" ] || {
    fail "$name: no fixture ghost '$ghost'"
    return 0
  }
  [ -f "$case_dir/host-options" ] && read -r -a options <"$case_dir/host-options"
  dir="$work/$name"
  for side in native wine; do
    mkdir -p "$dir/$side/host"
    if [ "$ghost" != - ]; then
      mkdir -p "$dir/$side/ghost"
      cp -R "$here/tests/fixtures/$ghost/." "$dir/$side/ghost/"
    fi
    [ ! -f "$case_dir/log" ] || : >"$dir/$side/host/$(tr -d '\r\n' <"$case_dir/log")"
  done
  # The log goes beside the host program, so each side runs its own copy of its host.
  cp "$win/rokusho_winhost.exe" "$dir/wine/host/"
  cp "$native/rokusho_testhost" "$dir/native/host/"
  local before=$failures wine_ghost
  wine_ghost=$(wine_path "$dir/wine/ghost")

  if ! wine_run 120 "$dir/wine.stdout" "$dir/wine.stderr" "$dir/wine/host/rokusho_winhost.exe" \
    "$(wine_path "$win/rokusho.dll")" "$wine_ghost" "$(wine_path "$case_dir/requests.txt")" \
    "$(wine_path "$dir/wine/replies.txt")" "${options[@]}"; then
    fail "$name: the Windows host failed:"
    cat "$dir/wine.stderr"
    return 0
  fi
  readable "$dir/wine/replies.txt" >"$dir/wine.txt"
  expect_lines "$dir/wine.txt" "$case_dir/expect" "$name (wine)"
  expect_lines "$dir/wine.txt" "$case_dir/expect-wine" "$name (wine)"
  check_log "$case_dir" "$dir" wine "$wine_ghost\\"

  if [ -f "$case_dir/windows-only" ]; then
    [ "$failures" -ne "$before" ] || echo "ok: $name (Windows only)"
    return 0
  fi
  if ! "$dir/native/host/rokusho_testhost" "$native/librokusho.so" "$dir/native/ghost" \
    "$case_dir/requests.txt" "$dir/native/replies.txt" "${options[@]}" \
    >"$dir/native.stdout" 2>"$dir/native.stderr"; then
    fail "$name: the native host failed:"
    cat "$dir/native.stderr"
    return 0
  fi
  readable "$dir/native/replies.txt" >"$dir/native.txt"
  expect_lines "$dir/native.txt" "$case_dir/expect" "$name (native)"
  expect_lines "$dir/native.txt" "$case_dir/expect-native" "$name (native)"
  check_log "$case_dir" "$dir" native "$dir/native/ghost/"

  local f
  normalise "$dir/native/replies.txt" "$dir/native.cmp"
  normalise "$dir/wine/replies.txt" "$dir/wine.cmp"
  same "$name: replies" "$dir/native.cmp" "$dir/wine.cmp" \
    <(readable "$dir/native.cmp") <(readable "$dir/wine.cmp")
  for f in "${WRITTEN_FILES[@]}"; do
    if [ -f "$dir/native/ghost/$f" ] || [ -f "$dir/wine/ghost/$f" ]; then
      same "$name: $f" "$dir/native/ghost/$f" "$dir/wine/ghost/$f" \
        <(readable "$dir/native/ghost/$f") <(readable "$dir/wine/ghost/$f")
    fi
  done
  # Nothing else may appear or go, such as a temporary file left by a failed write.
  listing "$dir/native/ghost" >"$dir/native.files"
  listing "$dir/wine/ghost" >"$dir/wine.files"
  same "$name: the ghost's files" "$dir/native.files" "$dir/wine.files" \
    "$dir/native.files" "$dir/wine.files"
  if [ -f "$dir/native.log.txt" ] && [ -f "$dir/wine.log.txt" ]; then
    same "$name: logs" "$dir/native.log" "$dir/wine.log" "$dir/native.log.txt" "$dir/wine.log.txt"
  fi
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
  text=$(readable "$2")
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

if [ -f "$work/facts/wine/replies.txt" ]; then
  check_facts "facts under wine's own version" "$work/facts/wine/replies.txt"
  reg="$work/versions.reg"
  echo REGEDIT4 >"$reg"
  for row in "${WINDOWS_VERSIONS[@]}"; do
    read -r v _ <<<"$row"
    printf '\n[HKEY_CURRENT_USER\\Software\\Wine\\AppDefaults\\rokusho_winhost_%s.exe]\n' "$v" >>"$reg"
    printf '"Version"="%s"\n' "$v" >>"$reg"
  done
  wine_run 60 "$work/regedit.out" "$work/regedit.err" regedit /S "$(wine_path "$reg")" ||
    fail "the Windows versions could not be set: $(cat "$work/regedit.err")"
  for row in "${WINDOWS_VERSIONS[@]}"; do
    read -r v family version <<<"$row"
    host="$work/facts/wine/host/rokusho_winhost_$v.exe"
    cp "$win/rokusho_winhost.exe" "$host"
    if wine_run 120 "$work/facts/$v.stdout" "$work/facts/$v.stderr" "$host" \
      "$(wine_path "$win/rokusho.dll")" "$(wine_path "$work/facts/wine/ghost")" \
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

if [ "$failures" -ne 0 ]; then
  echo "wine parity: $failures failure(s)"
  exit 1
fi
echo "wine parity: all cases match"
