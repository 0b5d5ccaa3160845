// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Hands the results file to the spreadsheet program (the desktop's default program for it through
// xdg-open, unless the setting names another), without waiting for it.

#include <filesystem>
#include <string>

#include "platform/launch/ProgramLauncher.h"

namespace vx::platform {

class Spreadsheet {
public:
    explicit Spreadsheet(std::string program, ProgramLauncher& launcher = desktopLauncher());

    // The file's full path goes to the program as its one argument.
    void open(const std::filesystem::path& file, LaunchHandler handler);

    const std::string& program() const { return program_; }

private:
    std::string program_;
    ProgramLauncher& launcher_;
};

}  // namespace vx::platform
