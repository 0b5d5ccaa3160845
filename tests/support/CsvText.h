// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Comma-separated text parsed whole with the program's own reader, for checking what a command or
// a window wrote.

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/Csv.h"

namespace vx::testing {

struct CsvText {
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> problems;  // of the records not well formed, in order
};

inline CsvText parseCsv(const std::string& text) {
    auto at = std::make_shared<std::size_t>(0);
    csv::Reader reader([&text, at](char* buffer, std::size_t size) -> Result<std::size_t> {
        const std::size_t n = std::min(size, text.size() - *at);
        std::memcpy(buffer, text.data() + *at, n);
        *at += n;
        return n;
    });
    CsvText out;
    csv::Record record;
    while (reader.next(record)) {
        if (!record.problem.empty()) out.problems.emplace_back(record.problem);
        out.records.emplace_back(record.fields.begin(), record.fields.end());
    }
    return out;
}

}  // namespace vx::testing
