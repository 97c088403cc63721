#!/usr/bin/env bash
# Bootstraps, builds, starts the sandbox service and opens the program against it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/bootstrap.sh
BUILD_DIR=${BUILD_DIR:-build}
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)" --target norvik

args=()
if [ -f sandbox/server.js ]; then
    log=$(mktemp)
    node sandbox/server.js --port 0 --link-after 8 --chatter "$@" >"$log" 2>&1 &
    sandbox_pid=$!
    trap 'kill $sandbox_pid 2>/dev/null || true' EXIT
    for _ in $(seq 1 100); do
        grep -q '^NORVIK_SANDBOX ' "$log" && break
        sleep 0.1
    done
    line=$(grep -m1 '^NORVIK_SANDBOX ' "$log")
    url=$(sed -E 's/.* url=([^ ]+).*/\1/' <<<"$line")
    echo "Sandbox at $url — log in with the Instance ID and Token below:"
    sed -E 's/.*(instanceId=[^ ]+) (token=[^ ]+).*/  \1\n  \2/' <<<"$line"
    args=(--service "$url" --website "$url/site/" --instagram "$url/ig/")
fi
export QTWEBENGINE_DISABLE_SANDBOX=${QTWEBENGINE_DISABLE_SANDBOX:-1}
"$BUILD_DIR/norvik" "${args[@]}"
