// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "windows/LaunchMessages.h"

namespace vx::windows {
namespace {

TEST(LaunchMessagesTest, SayWhichProgramFailedWithItsNumberAndReason) {
    const std::string forum = "https://forum.vx-antenna.example/index.php?board=1&topic='vx';$(id)";
    const platform::LaunchOutcome browser{
        "xdg-open",
        {forum},
        true,
        3,
        "xdg-open ended with exit status 3. A required tool could not be found."};
    const LaunchMessage link = shellExecuteErrorMessage(browser, forum);
    EXPECT_EQ(link.caption, "Shell Execute Error: 3");
    EXPECT_EQ(link.text, "Error number: 3\nReason: " + browser.reason + "\nAddress: " + forum);

    const platform::LaunchOutcome sheet{"vx-no-spreadsheet",
                                        {"/data/vx.csv"},
                                        false,
                                        2,
                                        "vx-no-spreadsheet could not be started: No such file or directory."};
    const LaunchMessage results = spreadsheetErrorMessage(sheet, "/data/vx.csv");
    EXPECT_EQ(results.caption, "VX Error Message");
    EXPECT_EQ(results.text,
              "The results file could not be opened in a spreadsheet program.\n/data/vx.csv\nError 2: " +
                  sheet.reason);
}

}  // namespace
}  // namespace vx::windows
