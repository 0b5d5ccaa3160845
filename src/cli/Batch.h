// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Many designs at once: comma-separated entries in, one line of the whole design per row out,
// in input order, worked on one thread or several. Memory stays the same for any input length.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/Csv.h"
#include "base/Status.h"
#include "calc/Calc.h"

namespace vx::cli {

inline constexpr unsigned kMaxJobs = 256;

struct BatchOptions {
    UnitSystem units = UnitSystem::Imperial;
    unsigned jobs = 1;  // 1: everything on the calling thread
    bool stopOnError = false;
};

// Takes the next bytes of the output or of the messages; a failure stops the batch.
using BatchSink = std::function<Status(std::string_view bytes)>;

struct BatchOutcome {
    std::uint64_t rows = 0;  // rows read after the header, blank lines not counted
    std::uint64_t bad = 0;
    bool stopped = false;           // at the first bad row, as asked
    Status failure = Status::ok();  // the input, its header or the output failed: nothing more was done
};

// The output's first line: row, the design file's keys, WR and NAME.
std::string batchHeader();

// Reads the header (design keys in any order and letter case), then each row: its entries are
// stored into an empty design, which is recalculated once, and written as `vxcalc calc` prints
// it. An empty cell leaves its field at zero; a blank line is skipped (its number is used up).
// A bad row goes to `messages` as "vxcalc batch: row N: reason" and the batch goes on, unless
// asked to stop there.
BatchOutcome runBatch(csv::Reader& input, const BatchSink& output, const BatchSink& messages,
                      const BatchOptions& options);

}  // namespace vx::cli
