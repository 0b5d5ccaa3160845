// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "windows/LaunchMessages.h"

namespace vx::windows {
namespace {

// A program that could not be started is told by the system's error number, one that ran and
// failed by its exit status.
TEST(LaunchMessagesTest, SayWhichProgramFailedWithItsNumberAndReason) {
    const std::string forum = "https://forum.vx-antenna.example/index.php?board=1&topic='vx';$(id)";
    const platform::LaunchOutcome browserFailed{
        "xdg-open", {forum}, true,
        0,          3,       "xdg-open ended with exit status 3. A required tool could not be found."};
    const platform::LaunchOutcome noBrowser{"vx-no-browser",
                                            {forum},
                                            false,
                                            2,
                                            0,
                                            "vx-no-browser could not be started: No such file or directory."};
    const platform::LaunchOutcome sheetFailed{
        "exits-3", {"/data/vx.csv"}, true, 0, 3, "exits-3 ended with exit status 3."};
    const platform::LaunchOutcome noSheet{
        "vx-no-spreadsheet",
        {"/data/vx.csv"},
        false,
        2,
        0,
        "vx-no-spreadsheet could not be started: No such file or directory."};
    struct Case {
        const char* name;
        LaunchMessage message;
        std::string caption;
        std::string text;
    };
    const std::string sheetText =
        "The results file could not be opened in a spreadsheet program.\n/data/vx.csv\n";
    const Case cases[] = {
        {"browser ended badly", shellExecuteErrorMessage(browserFailed, forum), "Shell Execute Error: 3",
         "Exit status: 3\nReason: " + browserFailed.reason + "\nAddress: " + forum},
        {"no browser", shellExecuteErrorMessage(noBrowser, forum), "Shell Execute Error: 2",
         "Error number: 2\nReason: " + noBrowser.reason + "\nAddress: " + forum},
        {"spreadsheet ended badly", spreadsheetErrorMessage(sheetFailed, "/data/vx.csv"), "VX Error Message",
         sheetText + "Exit status 3: " + sheetFailed.reason},
        {"no spreadsheet", spreadsheetErrorMessage(noSheet, "/data/vx.csv"), "VX Error Message",
         sheetText + "Error 2: " + noSheet.reason},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.message.caption, c.caption);
        EXPECT_EQ(c.message.text, c.text);
    }
}

}  // namespace
}  // namespace vx::windows
