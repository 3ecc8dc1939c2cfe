#!/usr/bin/env bash
# Packs the VS Code extension of editors/vscode as a .vsix, its language client installed
# from the npm registry by the versions of its package-lock.json.
#
#   bash scripts/vsix.sh OUT.vsix [--exe rokusho.exe]
#
# --exe bundles the Windows tool, which the extension starts on Windows.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 1 ] || { echo "usage: bash scripts/vsix.sh OUT.vsix [--exe PATH]" >&2; exit 2; }
out=$1
shift
exe=()
if [ $# -gt 0 ]; then
  [ "$1" = --exe ] && [ $# -eq 2 ] || { echo "usage: bash scripts/vsix.sh OUT.vsix [--exe PATH]" >&2; exit 2; }
  exe=(--exe "$2")
fi

# An npm of the machine's own (one that came with its Node.js) serves as well.
command -v npm > /dev/null || bash "$root/scripts/install-deps.sh" vsix
bash "$root/scripts/install-deps.sh" pack
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cp -r "$root/editors/vscode/." "$stage/"
rm -rf "$stage/node_modules"
if ! (cd "$stage" && npm ci --omit=dev --ignore-scripts --no-audit --no-fund > npm.log 2>&1); then
  cat "$stage/npm.log" >&2
  echo "vsix: npm could not install the language client" >&2
  exit 1
fi
rm -f "$stage/npm.log"
python3 -B "$root/packaging/vsix.py" --extension "$stage" "${exe[@]}" --out "$out"
