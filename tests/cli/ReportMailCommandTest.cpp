// SPDX-License-Identifier: GPL-3.0-or-later
// vxcalc report --mail, run as its own process, with a fake xdg-email on PATH.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "SavedDesignTest.h"
#include "support/FakePrograms.h"
#include "support/ProgramRun.h"
#include "support/TempFolder.h"
#include "support/TestFiles.h"

namespace {

namespace fs = std::filesystem;

using Outcome = vx::testing::ProgramRun;

Outcome vxcalc(std::vector<std::string> args) {
    return vx::testing::runVxcalc(std::move(args));
}

// Without a runtime folder of the session, as under a plain shell; nothing but vxcalc's own
// lines may appear.
class ReportMailCommand : public vx::testing::SavedDesignTest {
protected:
    vx::testing::FakeMailPrograms fakes;
    vx::testing::ScopedEnv noRuntimeFolder_{"XDG_RUNTIME_DIR", std::nullopt};
    vx::testing::ScopedEnv temporaryFolder_{"TMPDIR", fakes.folder().string()};
    std::optional<vx::testing::ScopedEnv> mailProgram_;
};

TEST_F(ReportMailCommand, TheReportMailGoesToTheMailProgramWithReportRtf) {
    addDesigners({"Alice Smith"});
    const Outcome report = vxcalc({"report", "--dir", dir(), design_, "--mail"});
    ASSERT_EQ(report.status, 0) << report.err;
    // The mail's own copy of Report.RTF, in a folder of its own that no later run touches.
    const fs::path rtf = folder() / "DQ" / "Report.RTF";
    const std::vector<std::string> arguments = fakes.arguments("xdg-email");
    ASSERT_EQ(arguments.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(arguments.begin(), arguments.begin() + 4),
              (std::vector<std::string>{"--utf8", "--subject", "My completed VX Antenna", "--attach"}));
    const fs::path attached = arguments[4];
    EXPECT_EQ(attached.filename(), "Report.RTF");
    EXPECT_TRUE(attached.parent_path().filename().string().starts_with(".vx-mail-")) << attached;
    EXPECT_EQ(attached.parent_path().parent_path(), folder() / "DQ");
    EXPECT_EQ(vx::testing::slurp(attached), vx::testing::slurp(rtf));
    EXPECT_TRUE(report.out.ends_with(rtf.string() + "\n" + attached.string() + "\n")) << report.out;
    EXPECT_EQ(report.err, "");
}

TEST_F(ReportMailCommand, TheMailProgramsOwnOutputStaysOutOfOurs) {
    addDesigners({"Alice Smith"});
    fakes.addScript("xdg-email", "#!/bin/sh\necho 'xdg-email: opening your mail program'\n");
    const Outcome report = vxcalc({"report", "--dir", dir(), design_, "--mail"});
    ASSERT_EQ(report.status, 0) << report.err;
    EXPECT_TRUE(report.out.ends_with("/Report.RTF\n")) << report.out;
    EXPECT_EQ(report.out.find("opening"), std::string::npos) << report.out;
    EXPECT_EQ(report.err, "xdg-email: opening your mail program\n");
}

// Only this run's document is mailed: a run that made none starts no mail, even with an earlier
// Report.RTF in the folder, and says why.
TEST_F(ReportMailCommand, ARunThatMadeNoDocumentStartsNoMail) {
    std::filesystem::create_directory(folder() / "DQ");
    vx::testing::spit(folder() / "DQ" / "Report.RTF", "{\\rtf1 an earlier report}");
    const Outcome none = vxcalc({"report", "--dir", dir(), design_, "--mail"});
    EXPECT_EQ(none.status, 1);
    EXPECT_FALSE(fakes.ran("xdg-email"));
    EXPECT_EQ(none.err, "vxcalc report: there are no designer profiles in " + dir() +
                            ", and the report has a page for each\n"
                            "vxcalc report: add yours with: vxcalc users --dir " +
                            dir() +
                            " add \"YOUR NAME AND CALL\"\n"
                            "vxcalc report: there are no pages, so no report document was made\n"
                            "vxcalc report: no mail was started\n");

    addDesigners({"Alice Smith"});
    std::filesystem::remove_all(folder() / "DQ");
    vx::testing::spit(folder() / "DQ", "a file where the folder should be");
    const Outcome unusable = vxcalc({"report", "--dir", dir(), design_, "--mail"});
    EXPECT_EQ(unusable.status, 1);
    EXPECT_FALSE(fakes.ran("xdg-email"));
    EXPECT_EQ(unusable.err, "vxcalc report: The report document could not be written in " +
                                (folder() / "DQ").string() +
                                ":\nvxcalc report: Not a directory.\nvxcalc report: no mail was started\n");
}

TEST_F(ReportMailCommand, AMailProgramThatIsNotThereEndsWithOne) {
    addDesigners({"Alice Smith"});
    mailProgram_.emplace("VX_MAIL_PROGRAM", "vx-no-such-mail-program");
    const Outcome report = vxcalc({"report", "--dir", dir(), design_, "--mail"});
    EXPECT_EQ(report.status, 1);
    EXPECT_EQ(report.err,
              "vxcalc report: The mail could not be handed to the mail program:\n"
              "vxcalc report: vx-no-such-mail-program was not found.\n");
    EXPECT_FALSE(fakes.ran("xdg-email"));
}

TEST_F(ReportMailCommand, MailGoesWithNoOtherOutput) {
    const Outcome report = vxcalc({"report", "--dir", dir(), design_, "--mail", "--documents"});
    EXPECT_EQ(report.status, 2);
    EXPECT_EQ(report.err,
              "vxcalc report: --documents and --mail: give only one of --pdf OUT, --documents and --mail\n"
              "Usage: vxcalc report [--dir DIR] FILE (--pdf OUT | --documents | --mail)\n");
    EXPECT_FALSE(fakes.ran("xdg-email"));
}

}  // namespace
