#!/usr/bin/env bash
# Installs, only when missing, the Debian packages that each named need takes; quiet when all
# are there. The one list of what each script needs:
#   bash scripts/install-deps.sh NEED...
#   demo         the engine and the author's tool: a C++ compiler, CMake, Ninja, libedit
#                for line editing in talk, and nlohmann/json (header-only) for its JSON
#   test         the demo's, GoogleTest, and python3 for the release test's look into the archive
#                and the language server's session
#   pack         python3, which packs the release archive, and the demo's, for the tool that
#                packs the sample
#   release      the cross-built DLL and tool (the i686 mingw compiler, CMake, Ninja,
#                nlohmann/json) and the packing
#   vsix         Node.js and npm, which install the VS Code extension's language client, and
#                python3, which packs it
#   wine         the tests' and the release's, wine with its 32-bit half, and the locale
#                sources from which the wine runs build their Japanese locale
#   fuzz         clang and its libFuzzer runtime, CMake, Ninja and nlohmann/json
#   bench        the tests' and Google Benchmark; python3 writes the ghosts and the report
#   fresh-check  debootstrap and git, for the check on a new Debian root
#   wasm         the tests' (the native side of the parity) and Emscripten, with the Node.js
#                it runs on; npm, for the host-side wrapper of the parity, comes with vsix
#   playground   the WebAssembly build's, npm for the page's zip reader (unless the Node.js
#                installed brings its own), and python3, which lays the page out
#   browser      the playground's and Chromium, which its tests drive headless
#   ci           everything .ci/run uses
# As root it installs with apt-get, else through sudo when there is one; without either it
# prints the command to run as root and exits 1.
set -euo pipefail

packages_of() {
  case "$1" in
    demo) echo cmake ninja-build g++ libedit-dev nlohmann-json3-dev ;;
    test) packages_of demo; echo libgtest-dev libgmock-dev python3 ;;
    pack) packages_of demo; echo python3 ;;
    release) packages_of pack; echo cmake ninja-build g++-mingw-w64-i686-posix nlohmann-json3-dev ;;
    vsix) echo nodejs npm python3 ;;
    wine) packages_of test; packages_of release; echo wine wine32:i386 locales ;;
    fuzz) echo cmake ninja-build clang libclang-rt-14-dev nlohmann-json3-dev ;;
    bench) packages_of test; echo libbenchmark-dev ;;
    fresh-check) echo debootstrap git ;;
    wasm) packages_of test; echo emscripten nodejs ;;
    playground)
      packages_of wasm
      command -v npm > /dev/null || echo npm
      echo python3
      ;;
    browser) packages_of playground; echo chromium ;;
    ci) for need in test wine fuzz fresh-check wasm browser; do packages_of "$need"; done ;;
    *)
      echo "install-deps: no need named '$1' (demo, test, pack, vsix, release, wine, fuzz, bench," \
        "fresh-check, wasm, playground, browser, ci)" >&2
      return 2
      ;;
  esac
}

installed() {
  [ "$(dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null)" = installed ]
}

if [ $# -eq 0 ]; then
  sed -n '4p' "$0" >&2
  exit 2
fi
wanted=""
for need in "$@"; do
  wanted+=" $(packages_of "$need")" || exit 2
done
missing=()
for p in $(tr ' ' '\n' <<<"$wanted" | awk 'NF && !seen[$0]++'); do
  installed "$p" || missing+=("$p")
done
[ ${#missing[@]} -gt 0 ] || exit 0

add_i386=no
if printf '%s\n' "${missing[@]}" | grep -q ':i386$' &&
  ! dpkg --print-foreign-architectures | grep -qx i386; then
  add_i386=yes
fi

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null; then
  as_root=(sudo)
else
  command="apt-get update && apt-get install ${missing[*]}"
  [ "$add_i386" = no ] || command="dpkg --add-architecture i386 && $command"
  echo "install-deps: missing ${missing[*]}; as root run: $command" >&2
  exit 1
fi

echo "install-deps: installing ${missing[*]}"
[ "$add_i386" = no ] || "${as_root[@]}" dpkg --add-architecture i386
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { "${as_root[@]}" apt-get update -qq &&
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
  cat "$log" >&2
  echo "install-deps: apt-get failed" >&2
  exit 1
fi
