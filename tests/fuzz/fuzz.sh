#!/usr/bin/env bash
# Runs one fuzz target of build-fuzz (see CMakeLists.txt) on a copy of its corpus until it has
# made `runs` executions or `seconds` have passed, then merges what it found back into
# corpus/<target>, minimised. Crashes land in build-fuzz/work/<target>/ with the run's log.
# Usage: tests/fuzz/fuzz.sh <target> [seconds=1800] [runs=10000000]
set -euo pipefail
cd "$(dirname "$0")"
target=$1
seconds=${2:-1800}
runs=${3:-10000000}
build=${BUILD_FUZZ:-../../build-fuzz}
fuzzer="$build/fuzz_$target"
work="$build/work/$target"
corpus="corpus/$target"
dict=""
case $target in
    socketio_codec) dict="-dict=socketio.dict" ;;
    socketio_client) dict="-dict=client.dict" ;;
    decode | conversation | live_events | scanner) dict="-dict=json.dict" ;;
    records) dict="-dict=records.dict" ;;
esac

mkdir -p "$work/found" "$corpus"
regressions=()
[ -d "regressions/$target" ] && regressions=("regressions/$target")
cp -n "$corpus"/* "$work/found/" 2>/dev/null || true
export QT_QPA_PLATFORM=offscreen
# Each run allocates kilobytes, so a smaller quarantine still catches any use after free within
# a run, and the process stops paging in fresh memory on every allocation.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=32}
# A property that does not hold aborts; everything else is a sanitizer's report.
# Under the sanitizers on a shared machine a large but legitimate picture takes seconds.
nice -n 15 "$fuzzer" "$work/found" "${regressions[@]}" $dict -runs="$runs" \
    -max_total_time="$seconds" -timeout=30 -print_final_stats=1 \
    -artifact_prefix="$work/" 2>&1 | tee "$work/log" | grep -E "^#[0-9]+.*(pulse|DONE)|ERROR|SUMMARY|stat::"

# The kept corpus: only the inputs that reach something no smaller one does.
rm -rf "$work/merged" && mkdir -p "$work/merged"
nice -n 15 "$fuzzer" -merge=1 "$work/merged" "$corpus" "$work/found" 2>&1 | tail -1
rm -f "$corpus"/* && cp "$work/merged"/* "$corpus/"
echo "$target: $(ls "$corpus" | wc -l) inputs kept in $corpus"
