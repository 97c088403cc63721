#!/usr/bin/env bash
# Refreshes the README's picture of the linked home from the screenshot tour (after a look change).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
NORVIK_SCREENSHOTS="$shots" xvfb-run -a -s "-screen 0 1600x1000x24" \
    ctest --test-dir "$BUILD_DIR" -R tst_e2e_link_inbox --output-on-failure >/dev/null
cp "$shots/e2e_live.png" docs/home.png
echo "docs/home.png refreshed"
