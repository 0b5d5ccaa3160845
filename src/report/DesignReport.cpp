#include "report/DesignReport.h"

#include "report/ReportLayout.h"
#include "shell/UserFile.h"

namespace vx::report {

DesignReport::DesignReport(ReportValues values, std::vector<std::string> designers, QImage logo)
    : values_(std::move(values)), designers_(std::move(designers)), logo_(std::move(logo)) {}

int DesignReport::percent() const {
    return recordCount() == 0 ? 100 : static_cast<int>(processed() * 100 / recordCount());
}

void DesignReport::processNext(std::size_t batch) {
    for (std::size_t i = 0; i < batch && !finished(); ++i) {
        pages_.push_back(buildReportPage(values_, designers_[pages_.size()], logo_));
    }
}

bool readDesigners(const std::filesystem::path& folder, std::vector<std::string>& designers,
                   std::string* error) {
    designers.clear();
    shell::UserFileError failure;
    const auto file = shell::UserFile::open(folder, &failure);
    if (!file) {
        if (error != nullptr) *error = failure.message;
        return false;
    }
    const auto records = file->byKey(&failure);
    if (failure) {
        if (error != nullptr) *error = failure.message;
        return false;
    }
    for (const auto& record : records) designers.push_back(shell::trimmedUser(record.user));
    return true;
}

}  // namespace vx::report
