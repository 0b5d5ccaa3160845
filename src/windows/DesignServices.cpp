/*
 * Opens the user file that belongs to a folder and reads the first designer's name from it, with
 * the caller holding the opened file between the two steps.
 */
#include "windows/DesignServices.h"

#include "shell/UserFile.h"

namespace vx::windows::design {

Loaded loadDesign(const std::filesystem::path&, Record&) { return {}; }

Status saveDesign(const Record&, int, const std::filesystem::path&) {
    return Status::failure("Design files cannot be written yet.");
}

Status appendResults(const std::filesystem::path&, const Record&, const std::string&) {
    return Status::failure("The results file cannot be written yet.");
}

Status writeWorkingCopy(const Record&, const std::filesystem::path&) {
    return Status::failure("The working copy cannot be written yet.");
}

void removeWorkingCopy(const std::filesystem::path&) {}

std::shared_ptr<shell::UserFile> openUserFile(const std::filesystem::path& folder, std::string* error) {
    shell::UserFileError failure;
    auto file = shell::UserFile::open(folder, &failure);
    // The error text may be null, and it is written on failure alone, so a caller's string keeps
    // its content when the file opens.
    if (!file && error) *error = failure.message;
    return file;
}

// A null file is accepted. No file and a file without records give the same empty string, so a
// caller that must tell them apart has to check the pointer itself.
std::string firstDesigner(const shell::UserFile* userFile) {
    if (!userFile) return {};
    const auto records = userFile->inStoredOrder();
    return records.empty() ? std::string() : records.front().user;
}

Status openSpreadsheet(const std::filesystem::path&) {
    return Status::failure("No spreadsheet program is set up yet.");
}

LaunchFailure openForumPage(QWidget*) { return {QStringLiteral("Shell Execute Error:"), QStringLiteral("No browser.")}; }

}  // namespace vx::windows::design
