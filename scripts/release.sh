#!/usr/bin/env bash
# Builds rokusho.dll and rokusho.exe and packs dist/rokusho-<version>-win32.zip: the DLL, the
# author's tool, the VS Code extension (rokusho.vsix), the readme and manual, the playground
# page (playground/, built by scripts/playground.sh), the WebAssembly build for web hosts
# (wasm/rokusho.js and rokusho.wasm, built by scripts/wasm.sh), and the sample ghost as an
# installable .nar with a plain shell, which `rokusho pack` makes as it does an author's.
#
#   bash scripts/release.sh [--dll PATH] [--tool PATH] [--playground DIR] [--wasm DIR]
#                           [--out DIR] [--build DIR]
#
# --dll packs that file instead of building one, without the Windows tool and the extension
# (the packing alone, as the tests run it);
# --tool is the native rokusho that packs the sample (default: built in DIR-native, beside the
# cross-build);
# --playground packs that built page instead of building one; --wasm takes rokusho.js and
# rokusho.wasm from DIR instead of building them;
# --out is where the zip goes (default dist/); --build is the cross-build directory
# (default build-release/). Installs what is missing first (scripts/install-deps.sh).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
dll=""
packer=""
playground=""
wasm=""
out="$root/dist"
build="$root/build-release"

usage() {
  echo "usage: bash scripts/release.sh [--dll PATH] [--tool PATH] [--playground DIR] [--wasm DIR]" \
    "[--out DIR] [--build DIR]" >&2
  exit 2
}

while [ $# -gt 0 ]; do
  case "$1" in
    --dll | --tool | --playground | --wasm | --out | --build)
      [ $# -ge 2 ] || usage
      case "$1" in
        --dll) dll="$2" ;;
        --tool) packer="$2" ;;
        --playground) playground="$2" ;;
        --wasm) wasm="$2" ;;
        --out) out="$2" ;;
        --build) build="$2" ;;
      esac
      shift 2
      ;;
    *) usage ;;
  esac
done

version=$(sed -n 's/^project(rokusho VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
if [ -z "$version" ]; then
  echo "release: no version in CMakeLists.txt" >&2
  exit 1
fi

# A user's Windows has no mingw runtime: what we ship needs only the system's DLLs.
check_imports() {
  local runtime
  runtime=$(sed -n 's/^\s*DLL Name: //p' <<< "$2" | grep -i '^lib' || true)
  if [ -n "$runtime" ]; then
    echo "release: $1 needs DLLs that Windows does not have: $runtime" >&2
    exit 1
  fi
}

# A host loads the DLL by these names.
check_dll() {
  local table name
  table=$(i686-w64-mingw32-objdump -p "$1")
  for name in load request unload _load _request _unload; do
    if ! grep -qE "^\s*\[ *[0-9]+\] $name\$" <<< "$table"; then
      echo "release: $1 does not export $name" >&2
      exit 1
    fi
  done
  check_imports "$1" "$table"
}

staging=$(mktemp -d)
tool=()
trap 'rm -rf "$staging"' EXIT

if [ -z "$dll" ]; then
  bash "$root/scripts/install-deps.sh" release
  cmake -S "$root" -B "$build" -G Ninja --toolchain "$root/cmake/i686-w64-mingw32.cmake" > /dev/null
  ninja -C "$build" rokusho_shared rokusho_tool
  # The debug information is for us; the users get the same code without it.
  i686-w64-mingw32-strip --strip-debug -o "$staging/rokusho.dll" "$build/rokusho.dll"
  i686-w64-mingw32-strip --strip-debug -o "$staging/rokusho.exe" "$build/rokusho.exe"
  dll="$staging/rokusho.dll"
  check_dll "$dll"
  check_imports "$staging/rokusho.exe" "$(i686-w64-mingw32-objdump -p "$staging/rokusho.exe")"
  # The VS Code extension, carrying the tool it starts on Windows.
  bash "$root/scripts/vsix.sh" "$staging/rokusho.vsix" --exe "$staging/rokusho.exe"
  tool=(--exe "$staging/rokusho.exe" --vsix "$staging/rokusho.vsix")
elif [ ! -f "$dll" ]; then
  echo "release: no DLL at $dll" >&2
  exit 1
else
  bash "$root/scripts/install-deps.sh" pack
fi

if [ -z "$packer" ]; then
  cmake -S "$root" -B "$build-native" -G Ninja > /dev/null
  ninja -C "$build-native" rokusho_tool
  packer="$build-native/rokusho"
elif [ ! -x "$packer" ]; then
  echo "release: no tool at $packer" >&2
  exit 1
fi

if [ -z "$playground" ]; then
  playground="$staging/playground"
  bash "$root/scripts/playground.sh" "$playground"
elif [ ! -f "$playground/index.html" ]; then
  echo "release: no playground page at $playground" >&2
  exit 1
fi

# The build for web hosts; playground.sh has built it already when it built the page.
if [ -z "$wasm" ]; then
  wasm="$root/build-wasm"
  bash "$root/scripts/wasm.sh" --build-only "$wasm" > /dev/null
fi
for f in rokusho.js rokusho.wasm; do
  if [ ! -f "$wasm/$f" ]; then
    echo "release: no $f in $wasm" >&2
    exit 1
  fi
done

# The sample's top folder, packed by the tool as an author's is.
sample="$staging/sample/rokusho-sample"
python3 -B "$root/packaging/pack.py" --dll "$dll" --ghost "$root/examples/ghost" --stage "$sample"
if ! "$packer" pack "$sample" -o "$staging/rokusho-sample.nar" > "$staging/pack.log" 2>&1; then
  cat "$staging/pack.log" >&2
  echo "release: rokusho pack failed on the sample" >&2
  exit 1
fi
python3 -B "$root/packaging/pack.py" --dll "$dll" --nar "$staging/rokusho-sample.nar" \
  --docs "$root/docs" --playground "$playground" --wasm "$wasm" "${tool[@]}" --version "$version" --out "$out"
