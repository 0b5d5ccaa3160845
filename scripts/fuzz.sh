#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs every libFuzzer target of a fuzz build for SECONDS each, on a copy of its seed corpus
# (tests/fixtures/fuzz/<target>) kept in the build folder, so the source tree stays clean.
# FUZZ_JOBS targets run at once (default 1). Prints the executions per target; fails when a
# target finds a crash, hang or broken invariant.
#   scripts/fuzz.sh BUILD [SECONDS] [extra libFuzzer options...]
set -uo pipefail

build=${1:?usage: fuzz.sh BUILD [SECONDS]}
seconds=${2:-60}
shift $(( $# >= 2 ? 2 : 1 ))
root=$(cd "$(dirname "$0")/.." && pwd)
seeds=$root/tests/fixtures/fuzz
work=$build/fuzz-run
jobs=${FUZZ_JOBS:-1}
targets=(fuzz_design_load fuzz_profile_write fuzz_numbers fuzz_results_line fuzz_batch)
mkdir -p "$work"

fuzz_one() {
    local target=$1 program=$build/fuzz/$1
    shift
    local corpus=$work/$target/corpus log=$work/$target/log.txt
    mkdir -p "$corpus" "$work/$target/artifacts"
    cp -n "$seeds/$target"/* "$corpus"/ 2>/dev/null || true
    "$program" "$corpus" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 \
        -artifact_prefix="$work/$target/artifacts/" -print_final_stats=1 "$@" >"$log" 2>&1
    echo $? >"$work/$target/status"
}

status=0
for target in "${targets[@]}"; do
    rm -f "$work/$target/status"
    if [[ ! -x $build/fuzz/$target ]]; then
        echo "$target: not built (cmake --preset fuzz && cmake --build --preset fuzz)"
        status=1
        continue
    fi
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
    fuzz_one "$target" "$@" &
done
wait

for target in "${targets[@]}"; do
    [[ -f $work/$target/status ]] || continue
    log=$work/$target/log.txt
    corpus=$work/$target/corpus
    if [ "$(cat "$work/$target/status")" -eq 0 ]; then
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
