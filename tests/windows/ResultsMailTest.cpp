// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QCursor>
#include <QPushButton>
#include <QScopeGuard>
#include <filesystem>
#include <memory>

#include "support/FakePrograms.h"
#include "support/GuiFixture.h"
#include "support/MailRecorder.h"
#include "support/TestFiles.h"
#include "windows/EmailResultsButton.h"

namespace vx::windows {
namespace {

class ResultsMailWindowTest : public vx::testing::GuiFixture {
protected:
    void SetUp() override {
        GuiFixture::SetUp();
        vx::testing::spit(workDir() / "vx.ini", "[VX]\r\nF=7.15\r\n");
        setEnv("VX_RESULTS_RECIPIENT", "results@example.org");
    }
    vx::testing::FakeMailPrograms fakes;
};

TEST_F(ResultsMailWindowTest, HandsTheResultsToXdgEmail) {
    vx::testing::spit(workDir() / "vx.csv", "\"F\"\r\n");
    QWidget window;
    sendResultsMail(&window, workDir());
    ASSERT_TRUE(waitForHandOffs());
    EXPECT_EQ(fakes.arguments("xdg-email"),
              (std::vector<std::string>{"--utf8", "--subject", "My Finished VX Results", "--attach",
                                        (workDir() / "vx.csv").string(), "--attach",
                                        (workDir() / "vx.ini").string(), "results@example.org"}));
    EXPECT_TRUE(dialogs().prompts().empty());
}

TEST_F(ResultsMailWindowTest, BeforeAnySaveTheMailGoesWithoutTheResultsFile) {
    QWidget window;
    dialogs().answer(Answer::Ok);
    sendResultsMail(&window, workDir());
    ASSERT_TRUE(waitForHandOffs());
    EXPECT_EQ(fakes.arguments("xdg-email"),
              (std::vector<std::string>{"--utf8", "--subject", "My Finished VX Results", "--attach",
                                        (workDir() / "vx.ini").string(), "results@example.org"}));
    ASSERT_EQ(dialogs().prompts().size(), 1u);
    EXPECT_EQ(dialogs().prompts()[0].caption, "VX Error Message");
    EXPECT_EQ(dialogs().prompts()[0].text.toStdString(),
              "The mail was handed over without these files, which do not exist:\n" +
                  (workDir() / "vx.csv").string());
}

TEST_F(ResultsMailWindowTest, NoMailProgramIsToldAndTheWindowGoesOn) {
    vx::testing::spit(workDir() / "vx.csv", "\"F\"\r\n");
    const struct {
        const char* program;
        int exit;
        const char* message;
    } cases[] = {
        {"vx-no-such-mail-program", 0,
         "The mail could not be handed to the mail program:\nvx-no-such-mail-program was not found."},
        {"xdg-email", 3,
         "The mail could not be handed to the mail program:\nxdg-email ended with exit status 3: "
         "no mail program is set up on this desktop."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        setEnv("VX_MAIL_PROGRAM", c.program);
        fakes.exitWith("xdg-email", c.exit);
        dialogs().clear();
        dialogs().answer(Answer::Ok);
        QWidget window;
        sendResultsMail(&window, workDir());
        ASSERT_TRUE(waitForHandOffs());
        EXPECT_EQ(dialogs().messages(), QStringList{c.message});
    }
}

// While the mail program has the message, the window's buttons show the wait pointer and
// nothing else does; afterwards each button has its own pointer back.
TEST_F(ResultsMailWindowTest, TheWaitPointerShowsOnTheWindowsButtonsWhileTheMailIsHandedOver) {
    vx::testing::spit(workDir() / "vx.csv", "\"F\"\r\n");
    auto program = std::make_shared<vx::testing::HoldingMailRecorder>();
    const auto releaseAtEnd = qScopeGuard([&] { program->release(); });
    QWidget window;
    auto* email = new QPushButton(QStringLiteral("Email Results"), &window);
    auto* forum = new QPushButton(QStringLiteral("VX Forum"), &window);
    forum->setCursor(Qt::PointingHandCursor);
    window.show();
    sendResultsMail(&window, workDir(), program, "results@example.org");
    ASSERT_TRUE(waitUntil([&] { return program->holding(); }));
    EXPECT_EQ(email->cursor().shape(), Qt::WaitCursor);
    EXPECT_EQ(forum->cursor().shape(), Qt::WaitCursor);
    EXPECT_FALSE(window.testAttribute(Qt::WA_SetCursor));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    program->release();
    ASSERT_TRUE(waitForHandOffs());
    EXPECT_FALSE(email->testAttribute(Qt::WA_SetCursor));
    EXPECT_EQ(forum->cursor().shape(), Qt::PointingHandCursor);
    ASSERT_EQ(program->handOffs().size(), 1u);
    EXPECT_FALSE(program->handOffs()[0].modal);
}

}  // namespace
}  // namespace vx::windows
