// SPDX-License-Identifier: GPL-3.0-or-later
// "email Report" from a design window: the report documents, the "Send email" window and the
// report mail, with a fake xdg-email on PATH. The window never waits for the mail program.

#include <QApplication>
#include <QPushButton>
#include <QScopeGuard>

#include "DesignWindowTestSupport.h"
#include "support/Designers.h"
#include "support/FakePrograms.h"
#include "support/MailRecorder.h"
#include "windows/PrintVX.h"
#include "windows/SendEmailWindow.h"

using vx::UnitSystem;
using vx::windows::Answer;
using vx::windows::ButtonId;

namespace {

bool sendEmailWindowShown() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->windowTitle() == QStringLiteral("Send email")) return true;
    }
    return false;
}

class SendEmailDesignWindowTest : public vx::testing::DesignWindowFixture {
protected:
    void SetUp() override {
        DesignWindowFixture::SetUp();
        vx::windows::reportHooks().random = [](std::int64_t low, std::int64_t) {
            return low == 11 ? 47 : low;
        };
        vx::windows::reportHooks().sendMail = vx::windows::desktopReportMail;
        vx::testing::addDesigners(workDir(), {"Alice Smith"});
    }
    // The mail attaches its own copy of Report.RTF, in a folder of its own in DQ.
    void expectTheReportMail(const std::vector<std::string>& arguments) const {
        ASSERT_EQ(arguments.size(), 5u) << ::testing::PrintToString(arguments);
        EXPECT_EQ(std::vector<std::string>(arguments.begin(), arguments.begin() + 4),
                  (std::vector<std::string>{"--utf8", "--subject", "My completed VX Antenna", "--attach"}));
        const std::filesystem::path attached = arguments[4];
        EXPECT_EQ(attached.filename(), "Report.RTF");
        EXPECT_EQ(attached.parent_path().parent_path(), workDir() / "DQ");
        EXPECT_TRUE(attached.parent_path().filename().string().starts_with(".vx-mail-")) << attached;
        EXPECT_EQ(vx::testing::slurp(attached), vx::testing::slurp(workDir() / "DQ" / "Report.RTF"));
    }
    vx::testing::FakeMailPrograms fakes;
};

TEST_F(SendEmailDesignWindowTest, TheReportGoesToTheMailProgramAsReportRtf) {
    auto& w = open(UnitSystem::Imperial);
    enterFirstExample();
    press(ButtonId::Save);
    press(ButtonId::Mail);
    ASSERT_TRUE(waitForHandOffs());
    expectTheReportMail(fakes.arguments("xdg-email"));
    EXPECT_TRUE(std::filesystem::exists(workDir() / "DQ" / "Report.RTF"));
    EXPECT_TRUE(std::filesystem::exists(workDir() / "DQ" / "dq47.html"));
    EXPECT_TRUE(dialogs().messages().isEmpty());
    EXPECT_FALSE(sendEmailWindowShown());
    EXPECT_TRUE(w.isVisible());
}

// The "Send email" window stands while the mail program has the message, and the window's
// buttons show busy; both end with the hand-off.
TEST_F(SendEmailDesignWindowTest, TheSendEmailWindowIsUpWhileTheMailIsHandedOver) {
    open(UnitSystem::Imperial);
    auto program = std::make_shared<vx::testing::HoldingMailRecorder>();
    const auto releaseAtEnd = qScopeGuard([&] { program->release(); });
    vx::windows::reportHooks().sendMail = vx::windows::reportMailThrough(program);
    enterFirstExample();
    press(ButtonId::Save);
    press(ButtonId::Mail);
    ASSERT_TRUE(waitUntil([&] { return program->holding(); }));
    EXPECT_TRUE(sendEmailWindowShown());
    EXPECT_EQ(button(ButtonId::Mail)->cursor().shape(), Qt::WaitCursor);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    program->release();
    ASSERT_TRUE(waitForHandOffs());
    ASSERT_EQ(program->handOffs().size(), 1u);
    EXPECT_TRUE(program->handOffs()[0].modal);
    EXPECT_FALSE(sendEmailWindowShown());
    EXPECT_FALSE(button(ButtonId::Mail)->testAttribute(Qt::WA_SetCursor));
    EXPECT_EQ(button(ButtonId::Forum)->cursor().shape(), Qt::BitmapCursor);  // its hand is back
}

// A mail program that takes its time (a mail client starting, a user writing the message): the
// window takes input and repaints meanwhile, and the outcome comes when the program is done.
TEST_F(SendEmailDesignWindowTest, TheWindowAnswersWhileTheMailProgramTakesItsTime) {
    fakes.addWaiting("xdg-email");
    const auto releaseAtEnd = qScopeGuard([&] { fakes.release("xdg-email"); });
    open(UnitSystem::Imperial);
    enterFirstExample();
    press(ButtonId::Save);
    press(ButtonId::Mail);
    ASSERT_TRUE(waitUntil([&] { return fakes.waiting("xdg-email"); }));
    EXPECT_TRUE(sendEmailWindowShown());
    expectAnswering();
    EXPECT_FALSE(fakes.ran("xdg-email"));  // still waiting, all the while
    fakes.release("xdg-email");
    ASSERT_TRUE(waitForHandOffs());
    expectTheReportMail(fakes.arguments("xdg-email"));
    EXPECT_FALSE(sendEmailWindowShown());
    EXPECT_TRUE(dialogs().messages().isEmpty());
}

// A mail program that fails after a while: the window says so when it knows.
TEST_F(SendEmailDesignWindowTest, AFailureIsToldWhenTheOutcomeComes) {
    fakes.addWaiting("xdg-email", 3);
    open(UnitSystem::Imperial);
    enterFirstExample();
    press(ButtonId::Save);
    dialogs().answer(Answer::Ok);
    press(ButtonId::Mail);
    ASSERT_TRUE(waitUntil([&] { return fakes.waiting("xdg-email"); }));
    EXPECT_TRUE(dialogs().messages().isEmpty());
    fakes.release("xdg-email");
    ASSERT_TRUE(waitForHandOffs());
    EXPECT_EQ(
        dialogs().messages(),
        QStringList{"The mail could not be handed to the mail program:\nxdg-email ended with exit status "
                    "3: no mail program is set up on this desktop."});
}

}  // namespace
