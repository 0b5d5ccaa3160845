#!/usr/bin/env bash
# Runs the calculation benchmarks of a release build and prints the figures.
set -euo pipefail
build=${1:-build/release}
exec "$build/bench/vx_bench" --benchmark_counters_tabular=true "${@:2}"
