// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/GuiFixture.h"
#include "windows/Dialogs.h"

using vx::windows::Answer;
using vx::windows::Buttons;

class DialogsTest : public vx::testing::GuiFixture {};

TEST_F(DialogsTest, ScriptAnswersPromptsInOrderAndTurnsBarsIntoLineBreaks) {
    dialogs().answer(Answer::Ok);
    dialogs().answer(Answer::No);
    vx::windows::showMessage(nullptr, "first|second", "VX Error Message");
    EXPECT_EQ(vx::windows::askQuestion(nullptr, "Sure?", "Confirm Delete", Buttons::YesNo), Answer::No);
    ASSERT_EQ(dialogs().prompts().size(), 2u);
    EXPECT_EQ(dialogs().prompts()[0].text, "first\nsecond");
    EXPECT_EQ(dialogs().prompts()[0].caption, "VX Error Message");
    EXPECT_TRUE(dialogs().unexpected().empty());
}

TEST_F(DialogsTest, FileChoicesComeFromTheScript) {
    dialogs().chooseFile(workPath("726.ini"));
    dialogs().cancelFile();
    EXPECT_EQ(vx::windows::chooseFileToOpen(nullptr, "Choose File to Open", "Antenna Ini Files M = Metric",
                                            "*.ini", ""),
              workPath("726.ini"));
    EXPECT_FALSE(vx::windows::chooseFileToOpen(nullptr, "Choose File to Open", "x", "*.ini", "").has_value());
}
