// SPDX-License-Identifier: GPL-3.0-or-later
// Opening and saving design files in the design window, with real files in the working folder.

#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>
#include <sstream>

#include "DesignWindowTestSupport.h"
#include "calc/Decimal.h"
#include "files/DesignFile.h"
#include "shell/ProgramState.h"
#include "shell/UserFile.h"
#include "support/Designers.h"
#include "support/RowNames.h"
#include "support/TestFiles.h"

using vx::Field;
using vx::UnitSystem;
using vx::windows::Answer;
using vx::windows::ButtonId;

namespace {

using vx::testing::slurp;

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

class DesignWindowFilesTest : public vx::testing::DesignWindowFixture {
protected:
    // A design file of the first worked example with the given unit key.
    QString writeExample(const QString& name, int unitKey) {
        vx::Record r;
        r.set(Field::F, *vx::Decimal::fromText("7.1"));
        r.set(Field::CD, vx::Decimal::fromInt(2));
        r.set(Field::LD, vx::Decimal::fromInt(6));
        r.set(Field::WD, *vx::Decimal::fromText("0.04"));
        r.set(Field::SP, *vx::Decimal::fromText("0.04"));
        r.set(Field::CCD, *vx::Decimal::fromText("1.5"));
        const QString path = workPath(name);
        EXPECT_TRUE(vx::files::saveDesign(path.toStdString(), r, unitKey).isOk());
        return path;
    }
};

TEST_F(DesignWindowFilesTest, OpeningADesignLoadsItAndRecalculatesOnce) {
    const QString file = writeExample("726.ini", 0);
    auto& w = open(UnitSystem::Imperial, file);
    EXPECT_EQ(w.currentFile(), file);
    EXPECT_EQ(w.recalculationCount(), 1);
    EXPECT_EQ(shown(Field::XC), "2,100.86");
    EXPECT_EQ(shown(Field::F), "7.100");
    EXPECT_EQ(unitLine(), "All measurements are in inches");
    EXPECT_FALSE(w.edited());
    ASSERT_EQ(dialogs().prompts().size(), 1u);
    EXPECT_EQ(dialogs().prompts()[0].caption, "Choose File to Open");
}

TEST_F(DesignWindowFilesTest, OpenDialogChangesTheWorkingFolderAndProposesTheCurrentFile) {
    QDir(workPath("")).mkdir("designs");
    const QString file = writeExample("designs/726.ini", 0);
    auto& w = open(UnitSystem::Imperial, file);
    EXPECT_EQ(QDir::currentPath(), QFileInfo(file).absolutePath());
    dialogs().clear();
    dialogs().cancelFile();
    press(ButtonId::Select);
    ASSERT_EQ(dialogs().prompts().size(), 1u);
    EXPECT_EQ(dialogs().prompts()[0].text, file);  // the proposed file
    EXPECT_EQ(w.currentFile(), file);
}

// The unit checks of a load, in both windows, for every unit key.
struct UnitCheck {
    UnitSystem window;
    int unitKey;
    const char* unitLine;
    const char* message;  // empty for none
    std::uint8_t flagAfter;
    UnitSystem recalculatedIn;
};
const UnitCheck kUnitChecks[] = {
    {UnitSystem::Imperial, 0, "All measurements are in inches", "", 0, UnitSystem::Imperial},
    {UnitSystem::Imperial, 1, "Press ESC & Select Metric Option!",
     "Incorrect choice. You have chosen\na Metric design in error.\nSelect Metric Design instead.\n"
     "Do NOT save this version!",
     0, UnitSystem::Imperial},
    {UnitSystem::Imperial, 2, "Linear measurements are in Inches", "", 2, UnitSystem::Imperial},
    {UnitSystem::Metric, 1, "All measurements are in mm", "", 1, UnitSystem::Metric},
    {UnitSystem::Metric, 0, "Press ESC & select Imperial Design",
     "Incorrect choice. You have chosen\nan Imperial design in error.\nSelect Imperial Design instead.", 0,
     UnitSystem::Metric},
    {UnitSystem::Metric, 2, "Linear measurements are in mm", "", 2, UnitSystem::Metric},
};
// ImperialWindowUnitKey0 and so on.
std::string unitCheckName(const UnitCheck& c) {
    return std::string(c.window == UnitSystem::Metric ? "MetricWindow" : "ImperialWindow") + "UnitKey" +
           std::to_string(c.unitKey);
}
void PrintTo(const UnitCheck& row, std::ostream* out) {
    *out << unitCheckName(row);
}

class WrongUnitDesigns : public DesignWindowFilesTest, public ::testing::WithParamInterface<UnitCheck> {};

TEST_P(WrongUnitDesigns, AreReportedAndMarked) {
    const UnitCheck& c = GetParam();
    const QString file = writeExample(QStringLiteral("design%1.ini").arg(c.unitKey), c.unitKey);
    if (*c.message) dialogs().answer(Answer::Ok);
    auto& w = open(c.window, file);
    EXPECT_EQ(unitLine(), c.unitLine);
    const QStringList messages = dialogs().messages();
    if (*c.message) {
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0], c.message);
        EXPECT_EQ(dialogs().prompts().back().caption, "VX Error Message");
    } else {
        EXPECT_TRUE(messages.isEmpty());
    }
    EXPECT_EQ(vx::shell::programState().unitFlag, c.flagAfter);
    // The loaded values are kept and recalculated in the window's unit system.
    EXPECT_EQ(w.recalculationCount(), 1);
    EXPECT_EQ(shown(Field::F), "7.100");
    vx::Record expected = w.record();
    vx::fullRecalculation(expected, c.recalculatedIn);
    EXPECT_EQ(w.record().get(Field::TPI), expected.get(Field::TPI));
    EXPECT_EQ(w.record().get(Field::LW), expected.get(Field::LW));
}

INSTANTIATE_TEST_SUITE_P(Loads, WrongUnitDesigns, ::testing::ValuesIn(kUnitChecks),
                         vx::testing::rowNames(kUnitChecks, unitCheckName));

TEST_F(DesignWindowFilesTest, SaveWritesTheDesignAndTheResultsLineAndLoadsItBack) {
    ASSERT_NO_FATAL_FAILURE(vx::testing::addDesigners(workDir(), {"Zed Last ZL1ZZ", "Ann First AA1AA"}));
    auto& w = open(UnitSystem::Imperial);
    enterFirstExample();
    const int before = w.recalculationCount();
    press(ButtonId::Save);
    EXPECT_EQ(w.currentFile(), workPath("726.ini"));
    const auto design = lines(slurp(workDir() / "726.ini"));
    ASSERT_EQ(design.size(), 44u);
    EXPECT_EQ(design.front(), "[VX]\r");
    EXPECT_EQ(design[9], "XC=2100.86\r");
    EXPECT_EQ(design.back(), "Metric=0\r");
    const auto results = lines(slurp(workDir() / "vx.csv"));
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[1].substr(0, 28), "\"7.1\",\"120\",\"2\",\"6\",\"10.67\",");
    EXPECT_NE(results[1].find(",\"Zed Last ZL1ZZ\"\r"), std::string::npos);  // first in stored order
    // Loaded back: unit line of a design of this window, and one more recalculation.
    EXPECT_EQ(unitLine(), "All measurements are in inches");
    EXPECT_EQ(w.recalculationCount(), before + 1);
    EXPECT_EQ(shown(Field::XC), "2,100.86");
    EXPECT_FALSE(w.edited());
    EXPECT_TRUE(dialogs().messages().isEmpty());

    press(ButtonId::Save);
    EXPECT_EQ(lines(slurp(workDir() / "vx.csv")).size(), 3u);
}

TEST_F(DesignWindowFilesTest, MetricSaveNamesTheFileWithAnMAndMarksItMetric) {
    auto& w = open(UnitSystem::Metric);
    enter(Field::F, "7.15");
    enter(Field::CD, "50.8");
    enter(Field::LD, "6.3");
    press(ButtonId::Save);
    EXPECT_EQ(w.currentFile(), workPath("M7506.ini"));
    EXPECT_EQ(lines(slurp(workDir() / "M7506.ini")).back(), "Metric=1\r");
    EXPECT_EQ(vx::shell::programState().unitFlag, 1);
    EXPECT_EQ(unitLine(), "All measurements are in mm");
}

TEST_F(DesignWindowFilesTest, SaveRemovesTheWorkingCopy) {
    open(UnitSystem::Imperial);
    enterFirstExample();
    ASSERT_TRUE(vx::files::writeWorkingCopy(workDir(), window().record()).isOk());
    press(ButtonId::Save);
    EXPECT_FALSE(std::filesystem::exists(workDir() / "vx.ini"));
}

// Mended: a save that fails says why and keeps the user's values; nothing is loaded back.
TEST_F(DesignWindowFilesTest, FailedSaveShowsTheReasonAndKeepsTheValues) {
    ASSERT_TRUE(QDir(workPath("")).mkdir("726.ini"));  // a folder where the file should go
    auto& w = open(UnitSystem::Imperial);
    enterFirstExample();
    const vx::Record before = w.record();
    const int recalculations = w.recalculationCount();
    dialogs().answer(Answer::Ok);
    press(ButtonId::Save);
    const QStringList messages = dialogs().messages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("The design could not be saved as 726.ini.\n"))
        << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains("726.ini")) << messages[0].toStdString();
    EXPECT_EQ(dialogs().prompts().back().caption, "VX Error Message");
    EXPECT_EQ(w.record(), before);
    EXPECT_EQ(shown(Field::XC), "2,100.86");
    EXPECT_TRUE(w.currentFile().isEmpty());
    EXPECT_EQ(w.recalculationCount(), recalculations);
    EXPECT_FALSE(std::filesystem::exists(workDir() / "vx.csv"));
}

// Mended: a results line that could not be written is reported; the design file is saved.
TEST_F(DesignWindowFilesTest, ResultsLineThatCouldNotBeWrittenIsReported) {
    ASSERT_TRUE(QDir(workPath("")).mkdir("vx.csv"));
    auto& w = open(UnitSystem::Imperial);
    enterFirstExample();
    dialogs().answer(Answer::Ok);
    press(ButtonId::Save);
    const QStringList messages = dialogs().messages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("The design was saved, but its line could not be added to vx.csv.\n"))
        << messages[0].toStdString();
    EXPECT_EQ(w.currentFile(), workPath("726.ini"));
    EXPECT_TRUE(std::filesystem::is_regular_file(workDir() / "726.ini"));
    EXPECT_EQ(shown(Field::XC), "2,100.86");
}

// Mended: cancelling the open dialog keeps edits; without edits it reloads the file.
TEST_F(DesignWindowFilesTest, CancelledOpenDialogKeepsUnsavedEdits) {
    const QString file = writeExample("726.ini", 0);
    auto& w = open(UnitSystem::Imperial, file);
    enter(Field::F, "14.2");
    EXPECT_TRUE(w.edited());
    const int before = w.recalculationCount();
    dialogs().cancelFile();
    press(ButtonId::Select);
    EXPECT_EQ(shown(Field::F), "14.200");
    EXPECT_EQ(w.recalculationCount(), before);

    // Typed but not yet accepted counts as an edit too.
    typeInto(Field::F, "21.3");
    dialogs().cancelFile();
    w.buttonPressed(ButtonId::Select);
    settle();
    EXPECT_EQ(shown(Field::F), "21.3");
    EXPECT_EQ(w.record().get(Field::F).toFixed(1), "21.3");
}

TEST_F(DesignWindowFilesTest, CancelledOpenDialogWithoutEditsReloadsTheFile) {
    const QString file = writeExample("726.ini", 0);
    auto& w = open(UnitSystem::Imperial, file);
    const int before = w.recalculationCount();
    dialogs().cancelFile();
    press(ButtonId::Select);
    EXPECT_EQ(w.recalculationCount(), before + 1);
    EXPECT_EQ(shown(Field::F), "7.100");
}

TEST_F(DesignWindowFilesTest, TypedSourceWireLengthIsSavedUntilTheNextRecalculationReplacesIt) {
    auto& w = open(UnitSystem::Imperial);
    enterFirstExample();
    const int before = w.recalculationCount();
    enter(Field::SCWL, "20");
    EXPECT_EQ(w.recalculationCount(), before);
    EXPECT_EQ(shown(Field::SCWL), "20.00");
    press(ButtonId::Save);
    EXPECT_NE(slurp(workDir() / "726.ini").find("\r\nSCWL=20\r\n"), std::string::npos);
    EXPECT_EQ(shown(Field::SCWL), "23.89");  // the load's recalculation replaced it
}

// The user file's error has the caption of the browse's, and a save asks before it writes a
// results line without the designer.
TEST_F(DesignWindowFilesTest, UserFileThatCannotBeOpenedIsReportedAndTheSaveAsks) {
    ASSERT_TRUE(
        QDir(workPath("")).mkpath(QString::fromStdString(std::string(vx::shell::kUserFileName)) + "/x"));
    dialogs().answer(Answer::Ok);
    auto& w = open(UnitSystem::Imperial);
    ASSERT_EQ(dialogs().prompts().size(), 2u);  // the message first, then the open dialog
    EXPECT_EQ(dialogs().prompts()[0].caption, "File Error");
    EXPECT_TRUE(dialogs().prompts()[0].text.contains("VX1")) << dialogs().prompts()[0].text.toStdString();
    enterFirstExample();
    dialogs().clear();
    dialogs().answer(Answer::Save);
    press(ButtonId::Save);
    ASSERT_EQ(dialogs().prompts().size(), 1u);
    EXPECT_EQ(dialogs().prompts()[0].caption, "File Error");
    EXPECT_TRUE(dialogs().prompts()[0].text.contains("VX1.db"));
    EXPECT_TRUE(dialogs().prompts()[0].text.contains("without a designer"));
    const auto results = lines(slurp(workDir() / "vx.csv"));
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[1].substr(results[1].size() - 4), ",\"\"\r");  // no designer, as the user chose
    EXPECT_EQ(w.currentFile(), workPath("726.ini"));
}

// Another program holds the user file locked: the save waits a moment, then says so and lets the
// user choose; the designer is never dropped without a word.
TEST_F(DesignWindowFilesTest, LockedUserFileIsReportedAndTheUserChooses) {
    vx::testing::addDesigners(workDir(), {"Alice A1A"});
    auto& w = open(UnitSystem::Imperial);
    enterFirstExample();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(vx::shell::UserFile::pathIn(workDir()).c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    dialogs().clear();
    dialogs().answer(Answer::Cancel);
    press(ButtonId::Save);
    ASSERT_EQ(dialogs().prompts().size(), 1u);
    EXPECT_EQ(dialogs().prompts()[0].caption, "File Error");
    EXPECT_TRUE(dialogs().prompts()[0].text.contains("locked")) << dialogs().prompts()[0].text.toStdString();
    EXPECT_FALSE(std::filesystem::exists(workDir() / "726.ini"));  // cancelled: nothing written
    EXPECT_FALSE(std::filesystem::exists(workDir() / "vx.csv"));
    EXPECT_TRUE(w.currentFile().isEmpty());

    dialogs().clear();
    dialogs().answer(Answer::Save);
    press(ButtonId::Save);
    ASSERT_EQ(dialogs().prompts().size(), 1u);
    auto results = lines(slurp(workDir() / "vx.csv"));
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[1].substr(results[1].size() - 4), ",\"\"\r");

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    dialogs().clear();
    press(ButtonId::Save);
    EXPECT_TRUE(dialogs().prompts().empty());
    results = lines(slurp(workDir() / "vx.csv"));
    ASSERT_EQ(results.size(), 3u);
    EXPECT_NE(results[2].find("\"Alice A1A\"\r"), std::string::npos) << results[2];
}

// After opening a design from another folder, the results line names the designer of that
// folder's user file.
TEST_F(DesignWindowFilesTest, DesignerComesFromTheUserFileOfTheNewWorkingFolder) {
    vx::testing::addDesigners(workDir(), {"Alice A1A"});
    const std::filesystem::path elsewhere = workDir() / "elsewhere";
    std::filesystem::create_directory(elsewhere);
    vx::testing::addDesigners(elsewhere, {"Bob B2B"});
    const QString file = writeExample("elsewhere/726.ini", 0);
    auto& w = open(UnitSystem::Imperial);
    enterFirstExample();
    press(ButtonId::Save);
    dialogs().chooseFile(file);
    press(ButtonId::Select);
    ASSERT_EQ(w.currentFile(), file);
    press(ButtonId::Save);
    const auto here = lines(slurp(workDir() / "vx.csv"));
    const auto there = lines(slurp(elsewhere / "vx.csv"));
    ASSERT_EQ(here.size(), 2u);
    ASSERT_EQ(there.size(), 2u);
    EXPECT_NE(here[1].find("\"Alice A1A\"\r"), std::string::npos) << here[1];
    EXPECT_NE(there[1].find("\"Bob B2B\"\r"), std::string::npos) << there[1];
    EXPECT_FALSE(vx::shell::UserFile::isOpen(workDir()));  // the first folder's file is let go
}

TEST_F(DesignWindowFilesTest, LoadedFactorBelowOneIsGuarded) {
    vx::Record r;
    r.set(Field::FAC, *vx::Decimal::fromText("0.5"));
    ASSERT_TRUE(vx::files::saveDesign(workPath("low.ini").toStdString(), r, 0).isOk());
    open(UnitSystem::Imperial, workPath("low.ini"));
    EXPECT_EQ(shown(Field::FAC), "2.00");
}

}  // namespace
