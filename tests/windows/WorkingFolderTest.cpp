// SPDX-License-Identifier: GPL-3.0-or-later
// Started from the desktop's menu, VX works in VX of the user's documents folder: the desktop
// entry's option makes that folder (when missing) the working folder, and every file a design
// makes goes there. Started from a terminal, the current folder stays.

#include <QDir>
#include <QTest>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "DesignWindowTestSupport.h"
#include "shell/ProgramArguments.h"
#include "support/Designers.h"
#include "support/FakePrograms.h"
#include "support/TestFiles.h"
#include "windows/PrintVX.h"
#include "windows/WorkingFolder.h"

using vx::windows::ButtonId;

namespace {

namespace fs = std::filesystem;
using vx::testing::slurp;
using vx::testing::spit;

// The words of the desktop entry's Exec line.
std::vector<std::string> desktopEntryCommand() {
    const std::string entry = slurp(fs::path(VX_EXAMPLES) / ".." / "assets" / "vx.desktop");
    std::istringstream lines(entry);
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("Exec=")) continue;
        std::istringstream words(line.substr(5));
        std::vector<std::string> out;
        for (std::string word; words >> word;) out.push_back(word);
        return out;
    }
    return {};
}

class WorkingFolderTest : public vx::testing::DesignWindowFixture {
protected:
    void SetUp() override {
        DesignWindowFixture::SetUp();
        home_ = workDir() / "home";
        fs::create_directories(home_);
        setEnv("HOME", home_.string());
    }

    // The desktop's own name for the documents folder, as a German desktop has it.
    void documentsFolderNamed(const std::string& name) {
        fs::create_directories(workDir() / ".config");
        spit(workDir() / ".config" / "user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/" + name + "\"\n");
    }

    fs::path home_;
};

TEST_F(WorkingFolderTest, TheDesktopEntryStartsInTheDocumentsFolderAndATerminalStartDoesNot) {
    const std::vector<std::string> command = desktopEntryCommand();
    ASSERT_FALSE(command.empty());
    EXPECT_EQ(command.front(), "vx");
    const auto fromMenu = vx::shell::readProgramArguments(command);
    EXPECT_EQ(fromMenu.action, vx::shell::ProgramArguments::Action::Run);
    EXPECT_TRUE(fromMenu.documentsFolder);

    const auto fromTerminal = vx::shell::readProgramArguments({"vx"});
    EXPECT_EQ(fromTerminal.action, vx::shell::ProgramArguments::Action::Run);
    EXPECT_FALSE(fromTerminal.documentsFolder);
}

// The option's folder is made, and a design saved, reported and mailed leaves all its files
// there: the design file, vx.csv, VX1.db, the working copy vx.ini and DQ/.
TEST_F(WorkingFolderTest, EveryFileGoesIntoTheDocumentsFolder) {
    documentsFolderNamed("Dokumente");
    const fs::path documents = home_ / "Dokumente" / "VX";
    vx::windows::startInDocumentsFolder(nullptr);
    ASSERT_TRUE(fs::is_directory(documents));
    EXPECT_EQ(fs::canonical(QDir::currentPath().toStdString()), fs::canonical(documents));

    vx::testing::addDesigners(documents, {"Anna Kovacs HA5AK"});
    vx::windows::reportHooks().sendMail = [](QWidget*, const vx::mail::ReportMailRequest&) {
        return vx::mail::ReportMailResult::Done;
    };
    const vx::testing::FakeMailPrograms mail;
    open(vx::UnitSystem::Imperial);
    EXPECT_EQ(folderLine(), "Files go to: " + QDir::currentPath());
    enterFirstExample();
    press(ButtonId::Save);
    press(ButtonId::Mail);
    press(ButtonId::Email);
    ASSERT_TRUE(waitForHandOffs());
    EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().messages().join("\n").toStdString();

    for (const char* made : {"726.ini", "vx.csv", "VX1.db", "vx.ini", "DQ/Report.RTF"}) {
        SCOPED_TRACE(made);
        EXPECT_TRUE(fs::exists(documents / made));
    }
    // The folder it was started in, and the home folder, got none of them.
    for (const fs::path& folder : {workDir(), home_}) {
        for (const char* made : {"726.ini", "vx.csv", "VX1.db", "vx.ini", "DQ"}) {
            SCOPED_TRACE(made);
            EXPECT_FALSE(fs::exists(folder / made));
        }
    }
}

TEST_F(WorkingFolderTest, WithoutTheDesktopsNameItIsDocumentsInTheHomeFolder) {
    EXPECT_EQ(vx::windows::documentsWorkingFolder().toStdString(), (home_ / "Documents" / "VX").string());
    ASSERT_TRUE(vx::windows::useDocumentsFolder().isOk());
    EXPECT_TRUE(fs::is_directory(home_ / "Documents" / "VX"));
}

// A file where the folder should be: the user is told, and the files go where VX was started.
TEST_F(WorkingFolderTest, AFolderThatCannotBeMadeIsToldAndTheCurrentFolderStays) {
    documentsFolderNamed("Documents");
    fs::create_directories(home_ / "Documents");
    spit(home_ / "Documents" / "VX", "not a folder");
    const QString started = QDir::currentPath();
    dialogs().answer(vx::windows::Answer::Ok);
    vx::windows::startInDocumentsFolder(nullptr);
    EXPECT_EQ(QDir::currentPath(), started);
    ASSERT_EQ(dialogs().prompts().size(), 1u);
    EXPECT_EQ(dialogs().prompts()[0].caption, "VX Error Message");
    EXPECT_EQ(dialogs().prompts()[0].text,
              "The folder " + QString::fromStdString((home_ / "Documents" / "VX").string()) +
                  " cannot be made.\nThe files go into the folder VX was started in: " + started);
}

}  // namespace
