// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a window says when another program did not take a hand-off.

#include <filesystem>
#include <string>

#include "platform/launch/ProgramLauncher.h"

namespace vx::windows {

struct LaunchMessage {
    std::string caption;
    std::string text;
};

// An address the desktop would not open: caption "Shell Execute Error: N", text with the error
// number (or the exit status of a program that ran and failed), the reason and the address, one
// to a line.
LaunchMessage shellExecuteErrorMessage(const platform::LaunchOutcome& outcome, const std::string& address);

// No spreadsheet program took the results file.
LaunchMessage spreadsheetErrorMessage(const platform::LaunchOutcome& outcome,
                                      const std::filesystem::path& file);

}  // namespace vx::windows
