// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One run of the design report: the values of a design file and one page per designer
// profile, produced a batch at a time so that a window can show its progress.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "base/Status.h"
#include "platform/page/Page.h"
#include "report/ReportValues.h"

namespace vx::report {

class DesignReport {
public:
    // `designers` in the order their pages are printed (the user file's key order).
    DesignReport(ReportValues values, std::vector<std::string> designers);

    std::size_t recordCount() const { return designers_.size(); }
    std::size_t processed() const { return pages_.size(); }
    bool finished() const { return processed() == recordCount(); }
    int percent() const;  // 0..100 of the records processed

    // Prints the detail band of up to `batch` further records, each on its own page.
    void processNext(std::size_t batch);

    const ReportValues& values() const { return values_; }
    const std::vector<platform::Page>& pages() const { return pages_; }

private:
    ReportValues values_;
    std::vector<std::string> designers_;
    std::vector<platform::Page> pages_;
};

// The designers of the user file in `folder` in key order (blank names left out).
// A failure carries the file's message when the user file cannot be opened or read.
Result<std::vector<std::string>> readDesigners(const std::filesystem::path& folder);

}  // namespace vx::report
