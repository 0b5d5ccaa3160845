// SPDX-License-Identifier: GPL-3.0-or-later
// What a newcomer meets in the design window: the open dialog that offers the examples and says
// that cancelling gives a new design, the line that says where the files go, and a save that
// does not replace another design unasked.

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <filesystem>

#include "DesignWindowTestSupport.h"
#include "calc/Decimal.h"
#include "files/DesignFile.h"
#include "shell/ProgramFolders.h"
#include "support/TestFiles.h"

using vx::Field;
using vx::UnitSystem;
using vx::windows::Answer;
using vx::windows::ButtonId;
using vx::windows::Prompt;

namespace {

namespace fs = std::filesystem;
using vx::testing::slurp;

QString examples() {
    return QString::fromStdString(vx::shell::examplesFolder().string());
}

class DesignWindowFirstStepsTest : public vx::testing::DesignWindowFixture {
protected:
    // Saves a design of 7.15 MHz (or another frequency), 2.5 in and ratio 6.3 as 726.ini.
    fs::path saveDesign(const char* frequency) {
        vx::Record r;
        r.set(Field::F, *vx::Decimal::fromText(frequency));
        r.set(Field::CD, *vx::Decimal::fromText("2.5"));
        r.set(Field::LD, *vx::Decimal::fromText("6.3"));
        const fs::path path = workDir() / "726.ini";
        EXPECT_TRUE(vx::files::saveDesign(path, r, 0).isOk());
        return path;
    }

    // In a window opened empty: 7.9 MHz with the same cylinders, under the same name as 7.15 MHz.
    void enterOtherDesign() {
        enter(Field::F, "7.9");
        enter(Field::CD, "2.5");
        enter(Field::LD, "6.3");
    }

    // The question of the save, when there was one.
    std::vector<Prompt> questions() const {
        std::vector<Prompt> out;
        for (const Prompt& p : const_cast<DesignWindowFirstStepsTest*>(this)->dialogs().prompts())
            if (p.kind == Prompt::Kind::Question) out.push_back(p);
        return out;
    }
};

TEST_F(DesignWindowFirstStepsTest, OpenDialogOffersTheExamplesAndSaysCancellingGivesANewDesign) {
    ASSERT_TRUE(QFileInfo(examples()).isDir()) << examples().toStdString();
    open(UnitSystem::Imperial);
    ASSERT_EQ(dialogs().prompts().size(), 1u);
    const Prompt opening = dialogs().prompts()[0];
    EXPECT_EQ(opening.kind, Prompt::Kind::OpenFile);
    EXPECT_EQ(opening.caption, "Choose File to Open");
    EXPECT_EQ(opening.cancel, "New design");
    EXPECT_TRUE(opening.places.contains(examples()));
    EXPECT_EQ(window().currentFile(), "");  // cancelled: an empty design

    // Later, cancelling keeps the design as it is, and the button says no more than Cancel.
    dialogs().clear();
    dialogs().cancelFile();
    press(ButtonId::Select);
    ASSERT_EQ(dialogs().prompts().size(), 1u);
    EXPECT_EQ(dialogs().prompts()[0].cancel, "");
    EXPECT_TRUE(dialogs().prompts()[0].places.contains(examples()));
}

// An example opens and computes to the worked results, and the files still go where they went:
// the examples' folder is the program's, read only.
TEST_F(DesignWindowFirstStepsTest, AnOpenedExampleComputesAndTheFilesStayInTheWorkingFolder) {
    const QString example = QDir(examples()).filePath("40m-7.1MHz-inches.ini");
    auto& w = open(UnitSystem::Imperial, example);
    EXPECT_EQ(w.currentFile(), example);
    EXPECT_EQ(shown(Field::NT), "28.10");
    EXPECT_EQ(shown(Field::CI), "24.69");
    EXPECT_EQ(shown(Field::AE), "99.39");
    EXPECT_EQ(fs::canonical(QDir::currentPath().toStdString()), fs::canonical(workDir()));
    EXPECT_EQ(folderLine(), "Files go to: " + QDir::currentPath());

    press(ButtonId::Save);
    EXPECT_TRUE(fs::is_regular_file(workDir() / "726.ini"));
    EXPECT_TRUE(fs::is_regular_file(workDir() / "vx.csv"));
    EXPECT_EQ(fs::canonical(w.currentFile().toStdString()), fs::canonical(workDir() / "726.ini"));
    EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().messages().join("\n").toStdString();
}

TEST_F(DesignWindowFirstStepsTest, FolderLineFollowsTheWorkingFolder) {
    QDir(workPath("")).mkdir("designs");
    auto& w = open(UnitSystem::Imperial);
    EXPECT_EQ(folderLine(), "Files go to: " + QString::fromStdString(workDir().string()));
    const fs::path other = workDir() / "designs" / "726.ini";
    ASSERT_TRUE(vx::files::saveDesign(other, vx::Record{}, 0).isOk());
    dialogs().chooseFile(QString::fromStdString(other.string()));
    press(ButtonId::Select);
    EXPECT_EQ(folderLine(), "Files go to: " + workPath("designs"));
    EXPECT_EQ(w.findChild<QLabel*>("folderLine")->toolTip(), workPath("designs"));
}

// 7.15 MHz and 7.9 MHz with the same cylinders both save as 726.ini: the save asks first.
TEST_F(DesignWindowFirstStepsTest, SaveOverAnotherDesignAsksAndCancelKeepsEverything) {
    const fs::path file = saveDesign("7.15");
    const std::string before = slurp(file);
    open(UnitSystem::Imperial);
    enterOtherDesign();
    ASSERT_TRUE(vx::files::writeWorkingCopy(workDir(), window().record()).isOk());
    dialogs().clear();
    dialogs().answer(Answer::Cancel);
    press(ButtonId::Save);
    const auto asked = questions();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].caption, "Replace Design?");
    EXPECT_EQ(asked[0].text, QString::fromStdString(file.string()) +
                                 " already holds another design:\n7.15 MHz, cylinder diameter 2.5 in, "
                                 "length/diameter ratio 6.3.\n\nReplace it with this design (7.9 MHz, "
                                 "cylinder diameter 2.5 in, length/diameter ratio 6.3)?");
    EXPECT_EQ(slurp(file), before);
    EXPECT_FALSE(fs::exists(workDir() / "vx.csv"));
    EXPECT_TRUE(fs::exists(workDir() / "vx.ini"));  // nothing of the save was done
    EXPECT_EQ(window().currentFile(), "");
    EXPECT_TRUE(window().edited());
}

TEST_F(DesignWindowFirstStepsTest, SaveOverAnotherDesignReplacesItWhenTold) {
    const fs::path file = saveDesign("7.15");
    auto& w = open(UnitSystem::Imperial);
    enterOtherDesign();
    dialogs().answer(Answer::Replace);
    press(ButtonId::Save);
    EXPECT_EQ(questions().size(), 1u);
    EXPECT_EQ(vx::files::readDesignKey(file, "F"), "7.9");
    EXPECT_EQ(w.currentFile(), QString::fromStdString(file.string()));
    EXPECT_FALSE(w.edited());  // loaded back
}

TEST_F(DesignWindowFirstStepsTest, SaveOverAnotherDesignCanTakeAnotherName) {
    const fs::path file = saveDesign("7.15");
    const std::string before = slurp(file);
    auto& w = open(UnitSystem::Imperial);
    enterOtherDesign();
    dialogs().clear();
    dialogs().answer(Answer::SaveAs);
    const QString chosen = workPath("7.9MHz.ini");
    dialogs().chooseFile(chosen);
    press(ButtonId::Save);
    ASSERT_EQ(dialogs().prompts().size(), 2u);
    const Prompt saveAs = dialogs().prompts()[1];
    EXPECT_EQ(saveAs.kind, Prompt::Kind::SaveFile);
    EXPECT_EQ(saveAs.caption, "Save Design As");
    EXPECT_EQ(saveAs.text, workPath("726-2.ini"));  // a free name is proposed
    EXPECT_EQ(slurp(file), before);
    EXPECT_EQ(vx::files::readDesignKey(chosen.toStdString(), "F"), "7.9");
    EXPECT_EQ(w.currentFile(), chosen);
    EXPECT_NE(slurp(workDir() / "vx.csv").find("\r\n\"7.9\","), std::string::npos);

    // Another design again, under the name 726.ini, and the save dialog cancelled: nothing saved.
    enter(Field::F, "7.5");
    dialogs().clear();
    dialogs().answer(Answer::SaveAs);
    dialogs().cancelFile();
    const std::string results = slurp(workDir() / "vx.csv");
    press(ButtonId::Save);
    EXPECT_EQ(dialogs().prompts().size(), 2u);
    EXPECT_EQ(slurp(file), before);
    EXPECT_EQ(slurp(workDir() / "vx.csv"), results);
}

// The window's own design file, and a file of the same design, are saved without a question.
TEST_F(DesignWindowFirstStepsTest, NoQuestionForTheCurrentDesignFileOrTheSameDesign) {
    const fs::path file = saveDesign("7.15");
    auto& w = open(UnitSystem::Imperial, QString::fromStdString(file.string()));
    enter(Field::F, "7.9");  // changed, but it is this window's design file
    press(ButtonId::Save);
    EXPECT_TRUE(questions().empty());
    EXPECT_EQ(vx::files::readDesignKey(file, "F"), "7.9");

    // Another window, the same design typed again: nothing to lose, nothing asked.
    w.close();
    open(UnitSystem::Imperial);
    enterOtherDesign();
    press(ButtonId::Recalc);
    press(ButtonId::Save);
    EXPECT_TRUE(questions().empty());
    EXPECT_TRUE(dialogs().unexpected().empty());
}

}  // namespace
