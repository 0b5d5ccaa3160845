#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs every libFuzzer target of a fuzz build for SECONDS each, on a copy of its seed corpus
# (tests/fixtures/fuzz/<target>) kept in the build folder, so the source tree stays clean.
# Prints the executions per target; fails when a target finds a crash, hang or broken invariant.
#   scripts/fuzz.sh BUILD [SECONDS] [extra libFuzzer options...]
set -euo pipefail

build=${1:?usage: fuzz.sh BUILD [SECONDS]}
seconds=${2:-60}
shift $(( $# >= 2 ? 2 : 1 ))
root=$(cd "$(dirname "$0")/.." && pwd)
seeds=$root/tests/fixtures/fuzz
work=$build/fuzz-run
mkdir -p "$work"

status=0
for target in fuzz_design_load fuzz_profile_write fuzz_numbers fuzz_results_line fuzz_batch; do
    program=$build/fuzz/$target
    [[ -x $program ]] || { echo "$target: not built (cmake --preset fuzz && cmake --build --preset fuzz)"; status=1; continue; }
    corpus=$work/$target/corpus
    mkdir -p "$corpus" "$work/$target/artifacts"
    cp -n "$seeds/$target"/* "$corpus"/ 2>/dev/null || true
    log=$work/$target/log.txt
    if "$program" "$corpus" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 \
        -artifact_prefix="$work/$target/artifacts/" -print_final_stats=1 "$@" >"$log" 2>&1; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
        size=$(find "$corpus" -type f | wc -l)
        printf '%-20s %12s executions in %ss, corpus %s files\n' "$target" "${runs:-?}" "$seconds" "$size"
    else
        echo "$target: FAILED (see $log; input in $work/$target/artifacts/)"
        tail -30 "$log"
        status=1
    fi
done
exit $status
