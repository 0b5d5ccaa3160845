// SPDX-License-Identifier: GPL-3.0-or-later
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/launch/Spreadsheet.h"
#include "platform/launch/WaitForOutcome.h"
#include "support/FakePrograms.h"

namespace vx::platform {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

LaunchOutcome openSheet(Spreadsheet& sheet, const std::filesystem::path& file) {
    return vx::testing::waitForOutcome([&](LaunchHandler handler) { sheet.open(file, handler); });
}

TEST(SpreadsheetTest, HandsTheFullPathOfTheResultsFileToTheProgram) {
    vx::testing::FakePrograms fakes;
    fakes.add("xdg-open");
    Spreadsheet sheet("xdg-open");
    auto full = fakes.folder() / "my designs" / "vx.csv";
    EXPECT_TRUE(openSheet(sheet, full).ok());
    EXPECT_THAT(fakes.arguments("xdg-open"), ElementsAre(full.string()));

    // A name relative to the working folder, even one that looks like an option, goes as a full path.
    auto outcome = openSheet(sheet, "-vx.csv");
    EXPECT_TRUE(outcome.ok());
    EXPECT_THAT(fakes.arguments("xdg-open"),
                ElementsAre((std::filesystem::current_path() / "-vx.csv").string()));
}

TEST(SpreadsheetTest, FailureGivesTheNumberAndTheReason) {
    vx::testing::FakePrograms fakes;
    fakes.add("exits-3", 3);
    const struct {
        const char* program;
        int errorNumber;
        int exitStatus;
        const char* reason;
    } cases[] = {
        {"exits-3", 0, 3, "exits-3 ended with exit status 3."},
        {"vx-no-spreadsheet", 2, 0, "vx-no-spreadsheet could not be started: No such file or directory."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        Spreadsheet sheet(c.program);
        auto outcome = openSheet(sheet, "/data/vx.csv");
        ASSERT_FALSE(outcome.ok());
        EXPECT_EQ(outcome.errorNumber, c.errorNumber);
        EXPECT_EQ(outcome.exitStatus, c.exitStatus);
        EXPECT_THAT(outcome.reason, HasSubstr(c.reason));
    }
}

}  // namespace
}  // namespace vx::platform
