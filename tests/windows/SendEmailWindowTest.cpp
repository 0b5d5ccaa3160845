// SPDX-License-Identifier: GPL-3.0-or-later
#include <QWidget>
#include <filesystem>

#include "mail/SendReportMail.h"
#include "support/AccessibleTexts.h"
#include "support/FakePrograms.h"
#include "support/GuiFixture.h"
#include "support/TestFiles.h"
#include "windows/SendEmailWindow.h"

namespace vx::windows {
namespace {

using vx::testing::spit;

class SendEmailWindowTest : public vx::testing::GuiFixture {
protected:
    void SetUp() override {
        GuiFixture::SetUp();
        std::filesystem::create_directories(workDir() / "DQ");
        spit(workDir() / "DQ" / "dq47.html",
             "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\r\n\r\n<HTML><HEAD>\r\n\r\n"
             "<BODY bgColor=#FFFFFF><DIV>\r\n\r\n</DIV></BODY></HTML>\r\n");
    }
    // What the report documents step asks for.
    mail::ReportMailRequest request() const {
        mail::ReportMailRequest r;
        r.subject = "My completed VX Antenna";
        r.bodyFile = (workDir() / "DQ" / "dq47.html").string();
        r.attachmentName = "Report";
        return r;
    }
    vx::testing::FakeMailPrograms fakes;
};

TEST_F(SendEmailWindowTest, IsShownWhileTheMailIsHandedOver) {
    QWidget parent;
    SendEmailWindow window(&parent);
    EXPECT_EQ(window.widget()->windowTitle(), "Send email");
    EXPECT_FALSE(window.widget()->isVisible());
    window.show();
    EXPECT_TRUE(window.widget()->isVisible());
    EXPECT_FALSE(window.widget()->isModal());
    vx::testing::expectEveryTextAndPictureTold(window.widget());  // what it says, heard
    dialogs().answer(Answer::Ok);
    window.showProblem("The mail could not be handed to the mail program:|xdg-email was not found.");
    window.close();
    EXPECT_FALSE(window.widget()->isVisible());
    ASSERT_EQ(dialogs().prompts().size(), 1u);
    EXPECT_EQ(dialogs().prompts()[0].caption, "VX Error Message");
    EXPECT_EQ(dialogs().prompts()[0].text,
              "The mail could not be handed to the mail program:\nxdg-email was not found.");
}

TEST_F(SendEmailWindowTest, TheDesktopReportMailReachesXdgEmail) {
    spit(workDir() / "DQ" / "Report.RTF", "{\\rtf1}");
    QWidget parent;
    EXPECT_EQ(desktopReportMail(&parent, request()), mail::ReportMailResult::Done);
    ASSERT_TRUE(waitForHandOffs());
    EXPECT_EQ(fakes.arguments("xdg-email"),
              (std::vector<std::string>{"--utf8", "--subject", "My completed VX Antenna", "--attach",
                                        (workDir() / "DQ" / "Report.RTF").string()}));
    EXPECT_TRUE(dialogs().prompts().empty());
}

TEST_F(SendEmailWindowTest, AReportWithoutPagesIsMailedWithoutItsDocument) {
    QWidget parent;
    dialogs().answer(Answer::Ok);
    desktopReportMail(&parent, request());
    ASSERT_TRUE(waitForHandOffs());
    EXPECT_EQ(fakes.arguments("xdg-email"),
              (std::vector<std::string>{"--utf8", "--subject", "My completed VX Antenna"}));
    EXPECT_EQ(dialogs().messages(),
              QStringList{QString::fromStdString(
                  "The mail was handed over without these files, which do not exist:\n" +
                  (workDir() / "DQ" / "Report.RTF").string())});
}

TEST_F(SendEmailWindowTest, SendingAtOnceGoesToSendmail) {
    spit(workDir() / "DQ" / "Report.RTF", "{\\rtf1}");
    setEnv("VX_SENDMAIL", fakes.sendmailPath());
    QWidget parent;
    mail::ReportMailRequest r = request();
    r.to = "a@x,b@y";
    r.deliveryMode = 2;
    desktopReportMail(&parent, r);
    ASSERT_TRUE(waitForHandOffs());
    EXPECT_FALSE(fakes.ran("xdg-email"));
    EXPECT_EQ(fakes.arguments("sendmail"), (std::vector<std::string>{"-t", "-i"}));
    const std::string message = fakes.input("sendmail");
    EXPECT_NE(message.find("To: a@x, b@y\n"), std::string::npos) << message;
    EXPECT_NE(message.find("filename=Report.rtf"), std::string::npos) << message;
}

}  // namespace
}  // namespace vx::windows
