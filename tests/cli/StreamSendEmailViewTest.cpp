// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "cli/StreamSendEmailView.h"
#include "mail/SendReportMail.h"
#include "support/MailRecorder.h"
#include "support/TempFolder.h"
#include "support/TestFiles.h"

namespace vx::cli {
namespace {

using namespace vx::mail;
using vx::testing::spit;

TEST(StreamSendEmailViewTest, WritesEachLineOfAProblem) {
    std::ostringstream out;
    bool shown = false;
    StreamSendEmailView view(out, "vxcalc: ", &shown);
    view.show();
    EXPECT_FALSE(shown);
    view.showProblem("The mail could not be handed to the mail program:|xdg-email was not found.");
    view.close();
    EXPECT_TRUE(shown);
    EXPECT_EQ(
        out.str(),
        "vxcalc: The mail could not be handed to the mail program:\nvxcalc: xdg-email was not found.\n");
}

TEST(StreamSendEmailViewTest, TheCommandLineReportMailTellsWhatFailed) {
    const vx::testing::TempFolder temp;
    const std::filesystem::path& dir = temp.path();
    std::filesystem::create_directories(dir / "DQ");
    spit(dir / "DQ" / "dq47.html", "<HTML></HTML>\r\n");
    auto program = std::make_shared<vx::testing::MailRecorder>();
    std::ostringstream err;
    bool failed = false;
    const SendReportMailFn send = commandLineReportMail(program, dir / "DQ", err, "vxcalc report: ", &failed);

    ReportMailRequest request;
    request.bodyFile = (dir / "DQ" / "dq47.html").string();
    request.attachmentName = "Report";
    spit(dir / "DQ" / "Report.RTF", "{\\rtf1}");
    EXPECT_EQ(send(request), ReportMailResult::Done);
    EXPECT_FALSE(failed);
    EXPECT_EQ(err.str(), "");
    ASSERT_EQ(program->handOffs().size(), 1u);
    EXPECT_TRUE(program->handOffs()[0].modal);

    std::filesystem::remove(dir / "DQ" / "Report.RTF");
    EXPECT_EQ(send(request), ReportMailResult::Done);
    EXPECT_FALSE(failed);
    EXPECT_EQ(err.str(),
              "vxcalc report: The mail was handed over without these files, which do not exist:\n"
              "vxcalc report: " +
                  (dir / "DQ" / "Report.RTF").string() + "\n");

    err.str("");
    program->failWith("xdg-email was not found");
    EXPECT_EQ(send(request), ReportMailResult::Done);
    EXPECT_TRUE(failed);
    EXPECT_EQ(err.str(),
              "vxcalc report: The mail could not be handed to the mail program:\n"
              "vxcalc report: xdg-email was not found.\n"
              "vxcalc report: \n"
              "vxcalc report: These files would have been left out, as they do not exist:\n"
              "vxcalc report: " +
                  (dir / "DQ" / "Report.RTF").string() + "\n");

    failed = false;
    err.str("");
    request.bodyFile = (dir / "missing.html").string();
    EXPECT_EQ(send(request), ReportMailResult::NoBody);
    EXPECT_TRUE(failed);
    EXPECT_EQ(err.str(), "vxcalc report: the mail body " + request.bodyFile + " could not be read\n");
}

}  // namespace
}  // namespace vx::cli
