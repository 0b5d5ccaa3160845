// SPDX-License-Identifier: GPL-3.0-or-later
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "support/ProgramRun.h"
#include "support/TempFolder.h"

namespace vx::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

// vxcalc starts without the window system, Qt or the mail layer; what needs them runs in its
// companion program.
TEST(CompanionTest, VxcalcLinksNoQtNoMailAndNoWindowSystem) {
    const ProgramRun linked = runProgram({"/usr/bin/ldd", VXCALC});
    ASSERT_EQ(linked.status, 0) << linked.err;
    for (const char* library : {"libQt6", "libgmime", "libglib", "libX11", "libxcb", "libGL"}) {
        EXPECT_THAT(linked.out, Not(HasSubstr(library)));
    }
}

TEST(CompanionTest, TheReportCommandIsHandedToTheCompanion) {
    const ProgramRun help = runVxcalc({"report", "--help"});
    EXPECT_EQ(help.status, 0) << help.err;
    EXPECT_THAT(help.out, HasSubstr("Usage: vxcalc report [--dir DIR] FILE"));

    const ProgramRun wrong = runVxcalc({"report", "--bogus"});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_THAT(wrong.err, HasSubstr("vxcalc report: unknown option '--bogus'"));
}

TEST(CompanionTest, WithoutItsCompanionVxcalcSaysWhatIsMissing) {
    const TempFolder alone;
    fs::create_directories(alone / "bin");
    fs::copy_file(VXCALC, alone / "bin" / "vxcalc");
    const ProgramRun report =
        runProgram({(alone / "bin" / "vxcalc").string(), "report", "x.ini", "--documents"});
    EXPECT_EQ(report.status, 1);
    EXPECT_THAT(report.err, HasSubstr("vxcalc report: its program "));
    EXPECT_THAT(report.err,
                HasSubstr("libexec/vx/vxcalc-documents cannot be started: No such file or directory"));
    const ProgramRun calc = runProgram({(alone / "bin" / "vxcalc").string(), "calc", "F=7.1"});
    EXPECT_EQ(calc.status, 0);  // what needs no companion still works
}

TEST(CompanionTest, TheCompanionAloneRunsOnlyItsOwnCommands) {
    const fs::path companion = fs::path(VXCALC).parent_path() / "vxcalc-documents";
    for (const char* command : {"calc", "nonsense"}) {
        const ProgramRun run = runProgram({companion.string(), command});
        EXPECT_EQ(run.status, 2) << command;
        EXPECT_THAT(run.err, HasSubstr("run vxcalc"));
    }
}

}  // namespace
}  // namespace vx::testing
