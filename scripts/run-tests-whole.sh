#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs each test program of a build once as a whole, in one process, beside ctest's one test per
# process: whatever a test leaves behind (an environment variable, the current folder, a queued
# call, a global setting) then meets the tests after it, and a wait that never ends shows.
# Usage: scripts/run-tests-whole.sh BUILD_DIR (build/dev, build/asan).
set -u
build=${1:?usage: run-tests-whole.sh BUILD_DIR}
root=$(cd "$(dirname "$0")/.." && pwd)
tests=$(cd "$build/tests" && pwd)

export QT_QPA_PLATFORM=offscreen
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"

failed=()
while IFS= read -r program; do
    [ -n "$program" ] || continue
    name=$(basename "$program")
    log="$tests/$name.whole.log"
    if (cd "$tests" && timeout "${WHOLE_TIMEOUT:-1200}" "$program" >"$log" 2>&1); then
        echo "$name: passed, run whole"
    else
        status=$?
        [ "$status" -eq 124 ] && reason="did not finish within ${WHOLE_TIMEOUT:-1200} s" || reason="status $status"
        echo "$name: FAILED, run whole ($reason); the end of $log:"
        tail -n 40 "$log"
        failed+=("$name")
    fi
done <"$tests/test-programs.txt"
if [ "${#failed[@]}" -gt 0 ]; then
    echo "run whole, failed: ${failed[*]}"
    exit 1
fi
