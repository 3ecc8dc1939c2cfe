#!/usr/bin/env bash
# The playground page's tests in headless Chromium: builds the page (scripts/playground.sh),
# installs playwright-core from tests/browser/package-lock.json, and drives the distribution's
# Chromium through it (tests/browser/playground_test.js).
#   bash scripts/browser-test.sh [PAGE_DIR]
# PAGE_DIR is built when not given (build-wasm/playground/); the HTML manual is made from docs/
# as the release makes it, for the test of its "try it" links. Installs what it needs first
# (scripts/install-deps.sh browser).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/install-deps.sh" browser
page=${1:-}
if [ -z "$page" ]; then
  page=$here/build-wasm/playground
  bash "$here/scripts/playground.sh" "$page" > /dev/null
fi
log=$(mktemp)
manual=$(mktemp -d)
trap 'rm -rf "$log" "$manual"' EXIT
python3 -B "$here/packaging/manual.py" "$here/docs" "$manual"
if ! (cd "$here/tests/browser" && npm ci --no-audit --no-fund) > "$log" 2>&1; then
  cat "$log" >&2
  echo "browser-test: npm ci failed" >&2
  exit 1
fi
node "$here/tests/browser/playground_test.js" "$page" "$manual"
