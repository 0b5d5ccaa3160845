// SPDX-License-Identifier: GPL-3.0-or-later
// The batch path of vxcalc on 200,000 rows of varied designs, read from memory and written
// nowhere: reading, storing the entries, the recalculation and the output lines, on one thread
// and on four. "allocs/row" shows that the path allocates nothing per row once warmed up.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "bench/Allocations.h"
#include "cli/Batch.h"

namespace {

constexpr int kRows = 200000;

// Every row another design: HF and VHF frequencies, several cylinder and coil sizes.
std::string batchInput() {
    std::string text = "F,CD,LD,WD,SP,CCD,MBW,FAC\n";
    for (int i = 1; i <= kRows; ++i) {
        const int f = i % 10 == 0 ? 50000 + (i * 37) % 100000 : 1800 + (i * 7919) % 28200;  // kHz
        char line[128];
        std::snprintf(line, sizeof line, "%d.%03d,%d.%d,%d,%s,%s,%d.%d,%s,%s\n", f / 1000, f % 1000,
                      1 + i % 4, (i / 4) % 10, 4 + i % 7, i % 2 ? "0.04" : "0.032", i % 2 ? "0.05" : "0.03",
                      1 + i % 3, i % 10, i % 5 == 0 ? "150" : "", i % 11 == 0 ? "0.5" : "2.5");
        text += line;
    }
    return text;
}

void BM_Batch200000Rows(benchmark::State& state) {
    static const std::string input = batchInput();
    vx::cli::BatchOptions options;
    options.jobs = static_cast<unsigned>(state.range(0));
    std::size_t written = 0;
    const auto run = [&] {
        std::size_t at = 0;
        vx::csv::Reader reader([&at](char* buffer, std::size_t size) -> vx::Result<std::size_t> {
            const std::size_t n = std::min(size, input.size() - at);
            std::memcpy(buffer, input.data() + at, n);
            at += n;
            return n;
        });
        const auto count = [&written](std::string_view bytes) {
            written += bytes.size();
            return vx::Status::ok();
        };
        const vx::cli::BatchOutcome outcome = vx::cli::runBatch(reader, count, count, options);
        if (!outcome.failure.isOk() || outcome.bad != 0 || outcome.rows != kRows)
            state.SkipWithError("the batch did not run through");
    };
    run();  // warms the caches of the calculation
    const long before = allocationCount();
    for (auto _ : state) run();
    state.SetItemsProcessed(state.iterations() * kRows);
    state.counters["allocs/row"] = benchmark::Counter(static_cast<double>(allocationCount() - before) / kRows,
                                                      benchmark::Counter::kAvgIterations);
    state.counters["bytes/row"] =
        benchmark::Counter(static_cast<double>(written) / kRows, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Batch200000Rows)
    ->Arg(1)
    ->Arg(4)
    ->ArgName("jobs")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

}  // namespace
