// SPDX-License-Identifier: GPL-3.0-or-later
// "Email Results" from a design window, with a fake xdg-email on PATH.

#include <QScopeGuard>

#include "DesignWindowTestSupport.h"
#include "support/FakePrograms.h"
#include "support/TestFiles.h"

using vx::UnitSystem;
using vx::windows::Answer;
using vx::windows::ButtonId;

namespace {

class ResultsMailDesignWindowTest : public vx::testing::DesignWindowFixture {
protected:
    void SetUp() override {
        DesignWindowFixture::SetUp();
        setEnv("VX_RESULTS_RECIPIENT", "results@example.org");
    }
    std::vector<std::string> expectedArguments(bool withResults) const {
        std::vector<std::string> out{"--utf8", "--subject", "My Finished VX Results"};
        if (withResults) out.insert(out.end(), {"--attach", (workDir() / "vx.csv").string()});
        out.insert(out.end(), {"--attach", (workDir() / "vx.ini").string(), "results@example.org"});
        return out;
    }
    vx::testing::FakeMailPrograms fakes;
};

TEST_F(ResultsMailDesignWindowTest, SavedResultsAndTheWorkingCopyGoToTheMailProgram) {
    open(UnitSystem::Imperial);
    enterFirstExample();
    press(ButtonId::Save);
    press(ButtonId::Email);
    ASSERT_TRUE(waitForHandOffs());
    EXPECT_EQ(fakes.arguments("xdg-email"), expectedArguments(true));
    const std::string ini = vx::testing::slurp(workDir() / "vx.ini");
    EXPECT_NE(ini.find("XC=2100.86"), std::string::npos);
    EXPECT_EQ(ini.find("MRR="), std::string::npos);
    EXPECT_EQ(ini.find("Metric="), std::string::npos);
    EXPECT_TRUE(dialogs().messages().isEmpty());
}

TEST_F(ResultsMailDesignWindowTest, BeforeAnySaveTheUserIsToldTheResultsFileIsMissing) {
    open(UnitSystem::Metric);
    enterFirstExample();
    dialogs().answer(Answer::Ok);
    press(ButtonId::Email);
    ASSERT_TRUE(waitForHandOffs());
    EXPECT_EQ(fakes.arguments("xdg-email"), expectedArguments(false));
    ASSERT_EQ(dialogs().prompts().size(), 2u);  // the open dialog, then the message
    EXPECT_EQ(dialogs().prompts()[1].caption, "VX Error Message");
    EXPECT_EQ(dialogs().prompts()[1].text.toStdString(),
              "The mail was handed over without these files, which do not exist:\n" +
                  (workDir() / "vx.csv").string());
    EXPECT_TRUE(window().isVisible());
}

TEST_F(ResultsMailDesignWindowTest, NoMailProgramIsToldAndTheWindowGoesOn) {
    open(UnitSystem::Imperial);
    enterFirstExample();
    press(ButtonId::Save);
    fakes.exitWith("xdg-email", 3, "xdg-email: no method available for opening 'mailto:'");
    dialogs().answer(Answer::Ok);
    press(ButtonId::Email);
    ASSERT_TRUE(waitForHandOffs());
    EXPECT_EQ(
        dialogs().messages(),
        QStringList{"The mail could not be handed to the mail program:\nxdg-email ended with exit status 3 "
                    "(xdg-email: no method available for opening 'mailto:'): no mail program is set up on "
                    "this desktop."});
    EXPECT_TRUE(window().isVisible());
}

// A mail program that takes its time: the window takes input and repaints meanwhile, its
// buttons busy, and the outcome comes when the program is done.
TEST_F(ResultsMailDesignWindowTest, TheWindowAnswersWhileTheMailProgramTakesItsTime) {
    fakes.addWaiting("xdg-email");
    const auto releaseAtEnd = qScopeGuard([&] { fakes.release("xdg-email"); });
    open(UnitSystem::Imperial);
    enterFirstExample();
    press(ButtonId::Save);
    press(ButtonId::Email);
    ASSERT_TRUE(waitUntil([&] { return fakes.waiting("xdg-email"); }));
    EXPECT_EQ(button(ButtonId::Email)->cursor().shape(), Qt::WaitCursor);
    expectAnswering();
    EXPECT_FALSE(fakes.ran("xdg-email"));
    fakes.release("xdg-email");
    ASSERT_TRUE(waitForHandOffs());
    EXPECT_EQ(fakes.arguments("xdg-email"), expectedArguments(true));
    EXPECT_FALSE(button(ButtonId::Email)->testAttribute(Qt::WA_SetCursor));
    EXPECT_TRUE(dialogs().messages().isEmpty());
}

}  // namespace
