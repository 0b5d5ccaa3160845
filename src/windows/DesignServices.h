#pragma once
// What the design window asks of the layers below, in the window's own terms: loading and
// saving design files, the results line, the working copy, the spreadsheet and the forum.

#include <QString>
#include <filesystem>
#include <memory>
#include <string>

#include "calc/Record.h"
#include "platform/Status.h"

class QWidget;

namespace vx::shell {
class UserFile;
}

namespace vx::windows::design {

struct Loaded {
    Status status = Status::ok();
    int unitKey = 0;
};

// Fills record from the design file at path and returns its unit key.
Loaded loadDesign(const std::filesystem::path& path, Record& record);
Status saveDesign(const Record& record, int unitKey, const std::filesystem::path& path);
Status appendResults(const std::filesystem::path& folder, const Record& record, const std::string& designer);
Status writeWorkingCopy(const Record& record, const std::filesystem::path& folder);
void removeWorkingCopy(const std::filesystem::path& folder);

// The user file of folder, open for as long as the pointer lives; null with a reason.
std::shared_ptr<shell::UserFile> openUserFile(const std::filesystem::path& folder, std::string* error);
// USER of the first designer profile in stored order; empty when there is none.
std::string firstDesigner(const shell::UserFile* userFile);

// Hands the results file to the desktop's spreadsheet program.
Status openSpreadsheet(const std::filesystem::path& resultsFile);

struct LaunchFailure {
    QString caption;  // empty when the page was opened
    QString text;
};
// Opens the forum page in the default browser.
LaunchFailure openForumPage(QWidget* parent);

}  // namespace vx::windows::design
