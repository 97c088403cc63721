#!/usr/bin/env bash
# Bootstraps, builds and runs every test; ends with CTest's summary line.
set -euo pipefail
cd "$(dirname "$0")"
scripts/bootstrap.sh
BUILD_DIR=${BUILD_DIR:-build}
# Lets a fresh clone in another folder reuse the compiler cache of earlier builds.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)"

if [ -d sandbox/test ] && [ -d sandbox/node_modules ]; then
    (cd sandbox && node --test --test-reporter=dot test/)
fi

# One session bus with an unlocked keyring, so the credential-store tests use the real Secret
# Service, and one X server for the tests that need real windows.
# The keyring lives in a throwaway folder: always fresh, and never the user's own.
export BUILD_DIR
KEYRING_HOME=$(mktemp -d)
trap 'rm -rf "$KEYRING_HOME"' EXIT
XDG_DATA_HOME="$KEYRING_HOME" dbus-run-session -- bash -c '
    echo -n "norvik-test" | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1 || true
    xvfb-run -a -s "-screen 0 1600x1000x24" \
        ctest --test-dir "$BUILD_DIR" --output-on-failure -j2 --timeout 300
'
