// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/LaunchMessages.h"

namespace vx::windows {

LaunchMessage shellExecuteErrorMessage(const platform::LaunchOutcome& outcome, const std::string& address) {
    const std::string number = std::to_string(outcome.errorNumber);
    return {"Shell Execute Error: " + number,
            "Error number: " + number + "\nReason: " + outcome.reason + "\nAddress: " + address};
}

LaunchMessage spreadsheetErrorMessage(const platform::LaunchOutcome& outcome,
                                      const std::filesystem::path& file) {
    return {"VX Error Message", "The results file could not be opened in a spreadsheet program.\n" +
                                    file.string() + "\nError " + std::to_string(outcome.errorNumber) + ": " +
                                    outcome.reason};
}

}  // namespace vx::windows
