// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/LaunchMessages.h"

#include <string_view>

namespace vx::windows {

namespace {

// A program that could not be started has the system's error number, one that ran its exit status.
std::string numberLine(const platform::LaunchOutcome& outcome, std::string_view errorWords,
                       std::string_view exitWords) {
    return std::string(outcome.started ? exitWords : errorWords) +
           std::to_string(outcome.started ? outcome.exitStatus : outcome.errorNumber);
}

}  // namespace

LaunchMessage shellExecuteErrorMessage(const platform::LaunchOutcome& outcome, const std::string& address) {
    const int number = outcome.started ? outcome.exitStatus : outcome.errorNumber;
    return {"Shell Execute Error: " + std::to_string(number),
            numberLine(outcome, "Error number: ", "Exit status: ") + "\nReason: " + outcome.reason +
                "\nAddress: " + address};
}

LaunchMessage spreadsheetErrorMessage(const platform::LaunchOutcome& outcome,
                                      const std::filesystem::path& file) {
    return {"VX Error Message", "The results file could not be opened in a spreadsheet program.\n" +
                                    file.string() + "\n" + numberLine(outcome, "Error ", "Exit status ") +
                                    ": " + outcome.reason};
}

}  // namespace vx::windows
