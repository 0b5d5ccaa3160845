#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the benchmarks of a release build and prints the figures: the calculation core and the
# batch path in process (Google Benchmark), then through the programs themselves with hyperfine:
# the start-up of `vxcalc calc` against /bin/true, a batch of 200,000 rows on one thread, and the
# first worked example's full model check with one nec2c at a time against one for each core.
#   scripts/bench.sh [BUILD] [Google Benchmark options...]
set -euo pipefail
build=${1:-build/release}
"$build/bench/vx_bench" --benchmark_counters_tabular=true "${@:2}"

vxcalc=$build/src/cli/vxcalc
work=$build/bench
echo
hyperfine -N --warmup 50 --runs 1000 --export-json "$work/startup.json" \
    /bin/true "$vxcalc calc F=7.1 CD=2 LD=6 WD=0.04 SP=0.04 CCD=1.5"

# 200,000 designs, every row another: HF and VHF frequencies, several cylinder and coil sizes.
rows=200000
python3 - "$work/batch-$rows.csv" "$rows" <<'PY'
import sys
path, rows = sys.argv[1], int(sys.argv[2])
with open(path, "w") as out:
    out.write("F,CD,LD,WD,SP,CCD,MBW,FAC\n")
    for i in range(1, rows + 1):
        f = 50000 + (i * 37) % 100000 if i % 10 == 0 else 1800 + (i * 7919) % 28200
        out.write("%d.%03d,%d.%d,%d,%s,%s,%d.%d,%s,%s\n" % (
            f // 1000, f % 1000, 1 + i % 4, (i // 4) % 10, 4 + i % 7, "0.04" if i % 2 else "0.032",
            "0.05" if i % 2 else "0.03", 1 + i % 3, i % 10, "150" if i % 5 == 0 else "",
            "0.5" if i % 11 == 0 else "2.5"))
PY
echo
hyperfine -N --warmup 1 --runs 5 --export-json "$work/batch.json" \
    "$vxcalc batch --jobs 1 $work/batch-$rows.csv --out /dev/null"

# The full model check (the finer mesh included) of the first worked example, with nec2c.
design="F=7.1 CD=2 LD=6 WD=0.04 SP=0.04 CCD=1.5"
cores=$(nproc)
echo
hyperfine -N --warmup 1 --runs 3 --export-json "$work/model.json" \
    "$vxcalc model --jobs 1 $design" "$vxcalc model --jobs $cores $design"

python3 - "$work/startup.json" "$work/batch.json" "$rows" "$work/model.json" "$cores" <<'PY'
import json, sys
startup = json.load(open(sys.argv[1]))["results"]
batch = json.load(open(sys.argv[2]))["results"][0]
true_ms, calc_ms = startup[0]["mean"] * 1000, startup[1]["mean"] * 1000
print()
print(f"vxcalc calc: {calc_ms:.2f} ms, /bin/true: {true_ms:.2f} ms, ratio {calc_ms / true_ms:.2f}")
print(f"vxcalc batch --jobs 1: {int(sys.argv[3]) / batch['mean']:,.0f} designs a second "
      f"({batch['mean']:.2f} s for {int(sys.argv[3]):,} rows)")
one, all_cores = json.load(open(sys.argv[4]))["results"]
cores = int(sys.argv[5])
ratio = all_cores["median"] / one["median"]
goal = "at most 1/4: " + ("met" if ratio <= 0.25 else "NOT met") if cores >= 8 else "for 8 cores or more"
print(f"vxcalc model, first worked example (medians): --jobs 1 {one['median']:.2f} s, "
      f"--jobs {cores} {all_cores['median']:.2f} s, ratio {ratio:.3f} (goal {goal})")
PY
