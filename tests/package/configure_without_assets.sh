#!/usr/bin/env bash
# A checkout whose vendored fonts and icons are missing must not configure into a program that
# draws no icons: configuring stops and says how to get them.
#   configure_without_assets.sh <source folder> <scratch build folder>
set -euo pipefail
src=$1 out=$2
rm -rf "$out"
mkdir -p "$out/empty"
if cmake -S "$src" -B "$out/build" -G Ninja -DNORVIK_VENDOR_MODULES="$out/empty" \
    -DNORVIK_BUILD_TESTS=OFF >"$out/configure.log" 2>&1; then
    echo "FAIL: configured without the fonts and icons" >&2
    exit 1
fi
# CMake wraps its messages at spaces; a file name stays whole.
if ! tr '\n' ' ' <"$out/configure.log" | grep -q "missing.*scripts/bootstrap.sh"; then
    echo "FAIL: configuring failed without naming scripts/bootstrap.sh:" >&2
    cat "$out/configure.log" >&2
    exit 1
fi
rm -rf "$out"
echo "configure stops without the vendored assets and names scripts/bootstrap.sh"
