// SPDX-License-Identifier: GPL-3.0-or-later
// vxcalc's batch path on any bytes: the reader gives the same records whatever the block size,
// the batch ends with a defined outcome, every output line is a row of 46 fields whose numbers
// rise, every message names a row or the header, and good and bad rows add up.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cli/Batch.h"

namespace {

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "invariant failed: %s\n", what);
        std::abort();
    }
}

vx::csv::Reader::Source from(const std::string& text, std::size_t block) {
    return [&text, block, at = std::size_t{0}](char* buffer,
                                               std::size_t size) mutable -> vx::Result<std::size_t> {
        const std::size_t n = std::min({block, size, text.size() - at});
        std::memcpy(buffer, text.data() + at, n);
        at += n;
        return n;
    };
}

std::vector<std::string> records(const std::string& text, std::size_t block) {
    vx::csv::Reader reader(from(text, block));
    std::vector<std::string> out;
    vx::csv::Record record;
    while (reader.next(record)) {
        std::string flat = record.blank ? "blank" : std::string(record.problem) + "|";
        for (auto field : record.fields) flat += std::to_string(field.size()) + ":" + std::string(field);
        out.push_back(flat);
    }
    return out;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        check(end != std::string::npos, "every line ends in LF");
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    check(records(input, 65536) == records(input, 1 + size % 7), "the same records in any blocks");

    vx::csv::Reader reader(from(input, 4096));
    std::string out;
    std::string messages;
    vx::cli::BatchOptions options;
    options.stopOnError = size % 2 == 1;
    const vx::cli::BatchOutcome outcome = vx::cli::runBatch(
        reader,
        [&out](std::string_view bytes) {
            out += bytes;
            return vx::Status::ok();
        },
        [&messages](std::string_view bytes) {
            messages += bytes;
            return vx::Status::ok();
        },
        options);

    const std::vector<std::string> written = lines(out);
    if (!outcome.failure.isOk()) {
        check(written.empty(), "a failed header writes nothing");
        return 0;
    }
    check(!written.empty() &&
              written.front() == vx::cli::batchHeader().substr(0, vx::cli::batchHeader().size() - 1),
          "the header line first");
    check(written.size() - 1 + outcome.bad == outcome.rows, "good and bad rows add up");
    check(!options.stopOnError || outcome.bad <= 1, "stops at the first bad row");
    long last = 0;
    for (std::size_t i = 1; i < written.size(); ++i) {
        check(std::count(written[i].begin(), written[i].end(), ',') == 45, "46 fields a line");
        const long row = std::strtol(written[i].c_str(), nullptr, 10);
        check(row > last, "rows in input order");
        last = row;
    }
    for (const std::string& message : lines(messages))
        check(message.starts_with("vxcalc batch: row "), "messages name their row");
    return 0;
}
