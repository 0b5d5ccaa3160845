// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/launch/Spreadsheet.h"

#include <system_error>
#include <utility>

namespace vx::platform {

Spreadsheet::Spreadsheet(std::string program, ProgramLauncher& launcher)
    : program_(std::move(program)), launcher_(launcher) {}

void Spreadsheet::open(const std::filesystem::path& file, LaunchHandler handler) {
    // A full path also keeps a file name that starts with '-' from reading as an option.
    std::error_code ec;
    auto full = std::filesystem::absolute(file, ec);
    launcher_.start(program_, {(ec ? file : full).lexically_normal().string()}, std::move(handler));
}

}  // namespace vx::platform
