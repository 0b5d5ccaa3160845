// SPDX-License-Identifier: GPL-3.0-or-later
// Walks a failure over every step of a save (design file, then results line): whatever
// step fails, the caller hears of it, the design file is the earlier one or the new one
// (never a mixture), and the results file holds whole lines only. The same for the working copy.

#include <gtest/gtest.h>

#include "calc/Calc.h"
#include "files/DesignFile.h"
#include "files/ResultsFile.h"
#include "platform/files/FileFaults.h"
#include "support/FolderTest.h"
#include "support/TestFiles.h"

namespace vx::files {
namespace {

namespace fs = std::filesystem;
using platform::FileFaults;
using vx::testing::FolderTest;
using vx::testing::slurp;
using vx::testing::spit;

Status save(const fs::path& folder, const Record& record) {
    if (Status saved = saveDesign(folder / "726.ini", record, 0); !saved) return saved;
    return appendResults(folder, record, "Jo");
}

using FaultWalkTest = FolderTest;

TEST_F(FaultWalkTest, EveryFailingStepIsReportedAndLosesNothing) {
    Record earlier;
    earlier.set(Field::F, *Decimal::fromText("7.15"));
    earlier.set(Field::CD, *Decimal::fromText("2.5"));
    earlier.set(Field::LD, *Decimal::fromText("6.3"));
    Record later = earlier;
    later.set(Field::WD, *Decimal::fromText("0.04"));
    later.set(Field::SP, *Decimal::fromText("0.04"));
    later.set(Field::CCD, *Decimal::fromText("1.5"));
    fullRecalculation(earlier, UnitSystem::Imperial);
    fullRecalculation(later, UnitSystem::Imperial);

    // Where the walk starts: a hand-made design file and a results file of two lines.
    spit(folder_ / "726.ini", "; mine\r\n[VX]\r\nF=1\r\n");
    ASSERT_TRUE(save(folder_, earlier));
    const std::string designBefore = slurp(folder_ / "726.ini");
    const std::string resultsBefore = slurp(folder_ / "vx.csv");

    // The steps of one save, counted on a copy of the folder: the design file's first.
    const fs::path copy = folder_ / "copy";
    fs::create_directory(copy);
    fs::copy_file(folder_ / "726.ini", copy / "726.ini");
    fs::copy_file(folder_ / "vx.csv", copy / "vx.csv");
    FileFaults::reset();
    ASSERT_TRUE(saveDesign(copy / "726.ini", later, 0));
    const std::int64_t designSteps = FileFaults::steps();
    ASSERT_TRUE(appendResults(copy, later, "Jo"));
    const std::int64_t steps = FileFaults::steps();
    const std::string designAfter = slurp(copy / "726.ini");
    const std::string resultsAfter = slurp(copy / "vx.csv");
    ASSERT_GE(steps, 6);  // the design file's write, sync, close, rename; the line's write, sync, ...
    ASSERT_NE(designAfter, designBefore);

    for (std::int64_t n = 1; n <= steps; ++n) {
        SCOPED_TRACE("failing step " + std::to_string(n) + " of " + std::to_string(steps));
        spit(folder_ / "726.ini", designBefore);
        spit(folder_ / "vx.csv", resultsBefore);
        FileFaults::failAt(n);
        const Status status = save(folder_, later);
        FileFaults::reset();
        EXPECT_FALSE(status);
        EXPECT_NE(status.reason().find("No space left on device"), std::string::npos);
        // A failure in the design file's steps keeps the earlier file byte for byte; one in the
        // results append comes after the design file was saved whole.
        EXPECT_EQ(slurp(folder_ / "726.ini"), n <= designSteps ? designBefore : designAfter);
        // A line that failed midway is cut away again: the results file is as it was.
        EXPECT_EQ(slurp(folder_ / "vx.csv"), resultsBefore);
        std::size_t entries = 0;
        for (const auto& entry : fs::directory_iterator(folder_)) entries += entry.path() != copy;
        EXPECT_EQ(entries, 2u);  // no temporary file left behind
    }
    // With no fault, the same save goes through.
    spit(folder_ / "726.ini", designBefore);
    spit(folder_ / "vx.csv", resultsBefore);
    ASSERT_TRUE(save(folder_, later));
    EXPECT_EQ(slurp(folder_ / "726.ini"), designAfter);
    EXPECT_EQ(slurp(folder_ / "vx.csv"), resultsAfter);
}

TEST_F(FaultWalkTest, WorkingCopyKeepsTheEarlierOneWhateverStepFails) {
    Record earlier;
    earlier.set(Field::F, *Decimal::fromText("7.15"));
    Record later = earlier;
    later.set(Field::CD, *Decimal::fromText("2.5"));
    ASSERT_TRUE(writeWorkingCopy(folder_, earlier));
    const std::string before = slurp(folder_ / "vx.ini");

    const fs::path copy = folder_ / "copy";
    fs::create_directory(copy);
    fs::copy_file(folder_ / "vx.ini", copy / "vx.ini");
    FileFaults::reset();
    ASSERT_TRUE(writeWorkingCopy(copy, later));
    const std::int64_t steps = FileFaults::steps();
    const std::string after = slurp(copy / "vx.ini");
    fs::remove_all(copy);
    ASSERT_GE(steps, 4);  // write, sync, close, rename
    ASSERT_NE(after, before);

    for (std::int64_t n = 1; n <= steps; ++n) {
        SCOPED_TRACE("failing step " + std::to_string(n) + " of " + std::to_string(steps));
        FileFaults::failAt(n);
        const Status status = writeWorkingCopy(folder_, later);
        FileFaults::reset();
        EXPECT_FALSE(status);
        EXPECT_NE(status.reason().find("vx.ini"), std::string::npos) << status.reason();
        EXPECT_EQ(slurp(folder_ / "vx.ini"), before);
        EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
    }
    ASSERT_TRUE(writeWorkingCopy(folder_, later));
    EXPECT_EQ(slurp(folder_ / "vx.ini"), after);
}

}  // namespace
}  // namespace vx::files
