// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/DesignReport.h"

#include "report/ReportLayout.h"
#include "shell/UserFile.h"

namespace vx::report {

DesignReport::DesignReport(ReportValues values, std::vector<std::string> designers)
    : values_(std::move(values)), designers_(std::move(designers)) {}

int DesignReport::percent() const {
    return recordCount() == 0 ? 100 : static_cast<int>(processed() * 100 / recordCount());
}

void DesignReport::processNext(std::size_t batch) {
    for (std::size_t i = 0; i < batch && !finished(); ++i) {
        pages_.push_back(buildReportPage(values_, designers_[pages_.size()]));
    }
}

Result<std::vector<std::string>> readDesigners(const std::filesystem::path& folder) {
    const auto file = shell::UserFile::open(folder);
    if (!file) return file.status();
    const auto records = (*file)->byKey();
    if (!records) return records.status();
    std::vector<std::string> designers;
    for (const auto& record : *records) designers.push_back(shell::trimmedUser(record.user));
    return designers;
}

}  // namespace vx::report
