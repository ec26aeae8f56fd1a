#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, ASan, UBSan) into build-fuzz/ (CMake's preset fuzz)
# and runs each for a bounded time, starting from the seeds in fuzz/corpus/<target>/ and from
# what earlier runs kept in build-fuzz/corpus/<target>/. Prints one line per target. On a finding
# it prints the fuzzer's report and saves the input as build-fuzz/crash-*; replay it with
# build-fuzz/fuzz/fuzz_<target> <file>.
# Usage: scripts/fuzz.sh [seconds per target, default 30]
set -euo pipefail
# shellcheck source=setup.sh
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
report_failures

seconds=${1:-30}
# libFuzzer takes 0 as "no limit".
[[ "$seconds" =~ ^[1-9][0-9]*$ ]] || { echo "usage: $0 [seconds per target, at least 1]" >&2; exit 2; }
FUZZ_DIR="$ROOT/build-fuzz"
TARGETS=(inifile conversions) # as the preset fuzz builds them

install_packages "${PACKAGES[@]}" "${CHECK_PACKAGES[@]}"
echo "   building build-fuzz/ (preset fuzz)"
workflow fuzz

for target in "${TARGETS[@]}"; do
    corpus="$FUZZ_DIR/corpus/$target"
    log="$FUZZ_DIR/$target.log"
    mkdir -p "$corpus"
    options=(-max_total_time="$seconds" -timeout=10 -print_final_stats=1
             -artifact_prefix="$FUZZ_DIR/")
    [ -f "$ROOT/fuzz/$target.dict" ] && options+=(-dict="$ROOT/fuzz/$target.dict")
    if ! "$FUZZ_DIR/fuzz/fuzz_$target" "${options[@]}" "$corpus" "$ROOT/fuzz/corpus/$target" \
            >"$log" 2>&1; then
        grep -v '^#' "$log" | tail -n 60 >&2
        echo "fuzz_$target found a fault; the input is in $FUZZ_DIR/crash-* (full log: $log)" >&2
        exit 1
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    kept=$(grep -o 'corp: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2)
    echo "fuzz_$target: $runs runs in $seconds s, no fault; corpus $kept inputs"
done
