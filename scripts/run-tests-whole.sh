#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs each test program of a build once as a whole, in one process, beside ctest's one test per
# process: whatever a test leaves behind (an environment variable, the current folder, a queued
# call, a global setting) then meets the tests after it, and a wait that never ends shows.
# The programs run side by side, WHOLE_JOBS at once (default: one a core); each writes its own
# log, and the results are told in the order of the list, with the end of a failing one's log.
# Usage: scripts/run-tests-whole.sh BUILD_DIR (build/dev, build/asan).
set -u
build=${1:?usage: run-tests-whole.sh BUILD_DIR}
root=$(cd "$(dirname "$0")/.." && pwd)
tests=$(cd "$build/tests" && pwd)
jobs=${WHOLE_JOBS:-$(nproc)}
limit=${WHOLE_TIMEOUT:-1200}

export QT_QPA_PLATFORM=offscreen
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"

run_whole() {
    local program=$1 name
    name=$(basename "$program")
    (cd "$tests" && timeout "$limit" "$program" >"$tests/$name.whole.log" 2>&1)
    echo $? >"$tests/$name.whole.status"
}

programs=()
while IFS= read -r program; do
    [ -n "$program" ] && programs+=("$program")
done <"$tests/test-programs.txt"

for program in "${programs[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
    rm -f "$tests/$(basename "$program").whole.status"
    run_whole "$program" &
done
wait

failed=()
for program in "${programs[@]}"; do
    name=$(basename "$program")
    log="$tests/$name.whole.log"
    status=$(cat "$tests/$name.whole.status" 2>/dev/null || echo 255)
    if [ "$status" -eq 0 ]; then
        echo "$name: passed, run whole"
    else
        [ "$status" -eq 124 ] && reason="did not finish within $limit s" || reason="status $status"
        if grep -q '^\[  FAILED  \] .*(' "$log"; then
            # The failing tests' own output, then the end of the run.
            echo "$name: FAILED, run whole ($reason); the failing tests from $log:"
            awk '/^\[ RUN      \]/ { block = $0 "\n"; next }
                 { block = block $0 "\n" }
                 /^\[  FAILED  \] .*\(/ { printf "%s", block; block = "" }' "$log"
            tail -n 12 "$log"
        else
            echo "$name: FAILED, run whole ($reason); the end of $log:"
            tail -n 40 "$log"
        fi
        failed+=("$name")
    fi
done
if [ "${#failed[@]}" -gt 0 ]; then
    echo "run whole, failed: ${failed[*]}"
    exit 1
fi
