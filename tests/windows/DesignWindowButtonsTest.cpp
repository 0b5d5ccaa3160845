// SPDX-License-Identifier: GPL-3.0-or-later
// The design window's buttons and keys: report, mail, forum, spreadsheet, save key, close.

#include <QDir>
#include <QLabel>
#include <QTabWidget>
#include <QToolTip>
#include <functional>

#include "DesignWindowTestSupport.h"
#include "platform/launch/ProgramLauncher.h"
#include "shell/ProgramState.h"
#include "shell/Settings.h"
#include "support/FakePrograms.h"
#include "support/RecordingLauncher.h"
#include "windows/EmailResultsButton.h"
#include "windows/PrintVX.h"

using vx::Field;
using vx::UnitSystem;
using vx::testing::RecordingLauncher;
using vx::windows::Answer;
using vx::windows::ButtonId;

namespace {

class DesignWindowButtonsTest : public vx::testing::DesignWindowFixture {
protected:
    DesignWindow& openWithLauncher(UnitSystem units = UnitSystem::Imperial) {
        auto& w = open(units);
        w.setProgramLauncher(launcher_);
        return w;
    }
    RecordingLauncher launcher_;
};

TEST_F(DesignWindowButtonsTest, ForumButtonKeyAndHelpButtonOpenTheForumOnceEach) {
    openWithLauncher();
    const std::string address = vx::shell::setting(vx::shell::Setting::ForumUrl);
    const std::string browser = vx::shell::setting(vx::shell::Setting::Browser);

    press(ButtonId::Forum);
    ASSERT_EQ(launcher_.calls.size(), 1u);
    EXPECT_EQ(launcher_.calls[0].program, browser);
    EXPECT_EQ(launcher_.calls[0].arguments, std::vector<std::string>{address});

    edit(Field::CD)->setFocus();
    QTest::keyClick(edit(Field::CD), Qt::Key_F8);
    settle();
    EXPECT_EQ(launcher_.calls.size(), 2u);

    pages()->setCurrentIndex(1);
    press(ButtonId::HelpForum);  // presses F8 through the queue
    EXPECT_EQ(launcher_.calls.size(), 3u);
    EXPECT_TRUE(dialogs().messages().isEmpty());
    EXPECT_NE(button(ButtonId::Forum)->cursor().shape(), Qt::ArrowCursor);
    EXPECT_NE(button(ButtonId::HelpForum)->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(DesignWindowButtonsTest, ForumThatCannotBeOpenedShowsTheShellExecuteError) {
    auto& w = openWithLauncher();
    launcher_.result = RecordingLauncher::notFound();
    dialogs().answer(Answer::Ok);
    press(ButtonId::Forum);
    ASSERT_EQ(dialogs().prompts().size(), 2u);  // the open dialog, then the error
    const auto& prompt = dialogs().prompts().back();
    EXPECT_TRUE(prompt.caption.startsWith("Shell Execute Error:")) << prompt.caption.toStdString();
    EXPECT_TRUE(prompt.text.contains("No such file or directory"));
    EXPECT_TRUE(
        prompt.text.contains(QString::fromStdString(vx::shell::setting(vx::shell::Setting::ForumUrl))));
    EXPECT_TRUE(w.isVisible());
}

TEST_F(DesignWindowButtonsTest, OpenExcelHandsOverTheResultsFileOfTheWorkingFolder) {
    auto& w = openWithLauncher();
    enterFirstExample();
    typeInto(Field::F, "7.2");  // the update step takes it; the file is not saved
    press(ButtonId::Excel);
    ASSERT_EQ(launcher_.calls.size(), 1u);
    EXPECT_EQ(launcher_.calls[0].program, vx::shell::setting(vx::shell::Setting::Spreadsheet));
    EXPECT_EQ(launcher_.calls[0].arguments, std::vector<std::string>{(workDir() / "vx.csv").string()});
    EXPECT_EQ(w.record().get(Field::F).toFixed(1), "7.2");
    EXPECT_TRUE(w.currentFile().isEmpty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// While a program is being started the window's buttons show busy, the rest of the program not;
// each button has its own pointer back when the outcome comes.
TEST_F(DesignWindowButtonsTest, ButtonsShowBusyUntilTheStartedProgramsOutcomeComes) {
    openWithLauncher();
    launcher_.holding = true;
    press(ButtonId::Excel);
    press(ButtonId::Forum);
    ASSERT_EQ(launcher_.held.size(), 2u);
    EXPECT_EQ(button(ButtonId::Excel)->cursor().shape(), Qt::WaitCursor);
    EXPECT_EQ(button(ButtonId::Forum)->cursor().shape(), Qt::WaitCursor);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    launcher_.held[0]();
    EXPECT_EQ(button(ButtonId::Excel)->cursor().shape(), Qt::WaitCursor);  // the forum's is still to come
    launcher_.held[1]();
    EXPECT_FALSE(button(ButtonId::Excel)->testAttribute(Qt::WA_SetCursor));
    EXPECT_EQ(button(ButtonId::Forum)->cursor().shape(), Qt::BitmapCursor);  // the hand
}

TEST_F(DesignWindowButtonsTest, OpenExcelSaysSoWhenNoProgramTakesTheFile) {
    openWithLauncher();
    launcher_.result = RecordingLauncher::notFound();
    dialogs().answer(Answer::Ok);
    press(ButtonId::Excel);
    ASSERT_EQ(dialogs().messages().size(), 1);
    EXPECT_EQ(dialogs().prompts().back().caption, "VX Error Message");
    EXPECT_TRUE(dialogs().messages()[0].contains("vx.csv"));
}

// The real launcher with a spreadsheet program of our own on the settings' path.
TEST_F(DesignWindowButtonsTest, OpenExcelStartsTheSpreadsheetProgramOfTheSettings) {
    vx::testing::FakePrograms fakes;
    fakes.add("fake-spreadsheet");
    setEnv("VX_SPREADSHEET", fakes.path("fake-spreadsheet").string());
    open(UnitSystem::Imperial);
    press(ButtonId::Excel);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fakes.arguments("fake-spreadsheet").empty(); }, 20000));
    EXPECT_EQ(fakes.arguments("fake-spreadsheet"), std::vector<std::string>{(workDir() / "vx.csv").string()});
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialogs().messages().isEmpty());
}

TEST_F(DesignWindowButtonsTest, OpenExcelWithoutTheProgramShowsAMessageAndGoesOn) {
    setEnv("VX_SPREADSHEET", (workDir() / "no-such-program").string());
    auto& w = open(UnitSystem::Imperial);
    dialogs().answer(Answer::Ok);
    press(ButtonId::Excel);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs().messages().isEmpty(); }, 20000));
    EXPECT_EQ(dialogs().prompts().back().caption, "VX Error Message");
    EXPECT_TRUE(w.isVisible());
}

TEST_F(DesignWindowButtonsTest, SaveKeySaves) {
    open(UnitSystem::Imperial);
    enterFirstExample();
    QTest::keyClick(edit(Field::WD), Qt::Key_F2);
    settle();
    EXPECT_TRUE(std::filesystem::exists(workDir() / "726.ini"));
    EXPECT_EQ(window().currentFile(), workPath("726.ini"));
}

TEST_F(DesignWindowButtonsTest, ReportAndMailButtonsAreEnabled) {
    open(UnitSystem::Imperial);
    for (ButtonId id : {ButtonId::Print, ButtonId::Mail, ButtonId::Email})
        EXPECT_TRUE(button(id)->isEnabled());
    EXPECT_EQ(button(ButtonId::Print)->toolTip(), "You MUST save first to print");
}

// What the report buttons leave behind. The design is unsaved and the user file empty, so
// the report reads nothing (unit flag 0 afterwards) and says it has no records.
TEST_F(DesignWindowButtonsTest, ReportButtonsSetTheModeAndTheUnitFlag) {
    using vx::shell::ReportMode;
    struct Case {
        UnitSystem window;
        std::uint8_t flagBefore;
        ButtonId button;
        bool metricMessage;
        ReportMode mode;
        std::uint8_t flagAfter;
    };
    const Case cases[] = {
        {UnitSystem::Imperial, 0, ButtonId::Print, false, ReportMode::Print, 0},
        {UnitSystem::Imperial, 1, ButtonId::Print, true, ReportMode::Print, 0},
        {UnitSystem::Imperial, 1, ButtonId::Mail, true, ReportMode::Mail, 0},
        {UnitSystem::Imperial, 0, ButtonId::Mail, false, ReportMode::Mail, 0},
        {UnitSystem::Metric, 1, ButtonId::Print, false, ReportMode::Print, 0},
        {UnitSystem::Metric, 0, ButtonId::Print, false, ReportMode::Print, 0},
        {UnitSystem::Metric, 1, ButtonId::Mail, false, ReportMode::Mail, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.window == UnitSystem::Metric ? "Metric " : "Imperial ") << int(c.flagBefore)
                     << (c.button == ButtonId::Print ? " print" : " mail"));
        auto& w = open(c.window);
        dialogs().clear();
        vx::shell::programState().unitFlag = c.flagBefore;
        vx::shell::programState().reportMode =
            c.mode == ReportMode::Print ? ReportMode::Mail : ReportMode::Print;
        if (c.metricMessage) dialogs().answer(Answer::Ok);
        dialogs().answer(Answer::Ok);  // "No Records"
        w.buttonPressed(c.button);
        settle();
        QStringList expected;
        if (c.metricMessage)
            expected << "You are printing a metric\nantenna. Measurements will default to mm.";
        expected << "There are no records available to process.";
        EXPECT_EQ(dialogs().messages(), expected);
        if (c.metricMessage) {
            EXPECT_EQ(dialogs().prompts().front().caption, "");
        }
        EXPECT_EQ(vx::shell::programState().reportMode, c.mode);
        EXPECT_EQ(vx::shell::programState().unitFlag, c.flagAfter);
        EXPECT_EQ(w.recalculationCount(), 0);  // nothing is saved or reloaded before the report
    }
}

TEST_F(DesignWindowButtonsTest, CloseAndEscapeCloseWithoutSaving) {
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "escape" : "close");
        auto& w = open(UnitSystem::Imperial);
        enterFirstExample();
        typeInto(Field::F, "9");
        if (escape) {
            QTest::keyClick(edit(Field::F), Qt::Key_Escape);
        } else {
            press(ButtonId::Close);
        }
        settle();
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(w.result(), QDialog::Rejected);
        const auto entries = QDir(workPath("")).entryList({"*.ini", "*.csv"}, QDir::Files);
        EXPECT_TRUE(entries.isEmpty()) << entries.join(", ").toStdString();
    }
}

}  // namespace

namespace {

// F2 says what was saved and where, on the window's status line and to a screen reader; a field's
// tip goes when another page is shown.
TEST_F(DesignWindowButtonsTest, SaveTellsWhatAndWhereAndTipsLeaveWithTheirPage) {
    auto& w = openWithLauncher();
    enterFirstExample();
    EXPECT_FALSE(statusLine()->isVisible());
    QTest::keyClick(edit(Field::CD), Qt::Key_F2);
    settle();
    const QString said = QStringLiteral("Saved as 726.ini in %1.")
                             .arg(QDir::toNativeSeparators(QString::fromStdString(workDir().string())));
    EXPECT_TRUE(statusLine()->isVisible());
    EXPECT_EQ(statusLine()->text(), said);
    auto* notice = w.findChild<QWidget*>("vxAnnouncer");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->accessibleName(), said);

    QToolTip::showText(edit(Field::CD)->mapToGlobal(QPoint(2, 2)), QStringLiteral("a tip"), edit(Field::CD));
    ASSERT_TRUE(QToolTip::isVisible());
    pages()->setCurrentIndex(1);
    settle();
    EXPECT_FALSE(QToolTip::isVisible());
}

}  // namespace
