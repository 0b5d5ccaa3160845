// SPDX-License-Identifier: GPL-3.0-or-later
// vxcalc save, load and working-copy run as a program, in real folders.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "shell/UserFile.h"
#include "support/Designers.h"
#include "support/Golden.h"
#include "support/ProgramRun.h"
#include "support/SmallDisk.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

using vx::testing::expectGolden;
using vx::testing::slurp;
using vx::testing::spit;

using Result = vx::testing::ProgramRun;

const std::vector<std::string> kDesign = {"F=7.15", "CD=2.5", "LD=6.3", "WD=0.04", "SP=0.04", "CCD=1.5"};

std::vector<std::string> with(std::vector<std::string> head, const std::vector<std::string>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

class FileCommandsTest : public ::testing::Test {
protected:
    std::vector<std::string> runAs_;  // a command line that the program runs under

    // Runs vxcalc with the given arguments in the given current folder (default: the test's folder).
    Result vxcalc(std::vector<std::string> args, const fs::path& current = {}) const {
        args.insert(args.begin(), VXCALC);
        args.insert(args.begin(), runAs_.begin(), runAs_.end());
        return vx::testing::runProgram(std::move(args), current.empty() ? folder_ : current);
    }

    std::size_t lineCount(const fs::path& file) const {
        const std::string bytes = slurp(file);
        std::size_t lines = 0;
        for (std::size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2))
            ++lines;
        return lines;
    }

    vx::testing::TempFolder temp_;
    const fs::path folder_ = temp_.path();
};

TEST_F(FileCommandsTest, SaveWritesTheDesignFileAndTheResultsLine) {
    spit(folder_ / "vx.ini", "[VX]\r\nF=1\r\n");
    Result first = vxcalc(with({"save", "--dir", folder_.string()}, kDesign));
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.out, (folder_ / "726.ini").string() + "\n");
    EXPECT_EQ(first.err, "");
    expectGolden(slurp(folder_ / "726.ini"), "files/726.ini");
    EXPECT_FALSE(fs::exists(folder_ / "vx.ini"));  // the save removes the working copy
    EXPECT_EQ(lineCount(folder_ / "vx.csv"), 2u);
    EXPECT_TRUE(slurp(folder_ / "vx.csv").ends_with(",\"\"\r\n"));  // no user file: empty designer

    Result second = vxcalc(with({"save", "--metric"}, {"F=7.15", "CD=50.8", "LD=6.3"}));
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.out, (fs::canonical(folder_) / "M7506.ini").string() + "\n");
    EXPECT_TRUE(slurp(folder_ / "M7506.ini").ends_with("\r\nMetric=1\r\n"));
    EXPECT_EQ(lineCount(folder_ / "vx.csv"), 3u);  // no second header
    EXPECT_FALSE(fs::exists(folder_ / "VX1.db"));  // a save creates no user file

    Result metric = vxcalc(with({"save", "--metric", "--dir=."}, {"F=7.15", "CD=2.5", "LD=6.3"}));
    ASSERT_EQ(metric.status, 0) << metric.err;
    EXPECT_TRUE(metric.out.ends_with("/M726.ini\n"));
}

TEST_F(FileCommandsTest, SaveNamesTheFileFromFrequencyDiameterAndRatio) {
    struct Case {
        std::vector<std::string> args;
        const char* name;
    };
    const Case cases[] = {
        {{"F=7.15", "CD=2.5", "LD=6.3"}, "726.ini"},
        {{"--metric", "F=7.15", "CD=2.5", "LD=6.3"}, "M726.ini"},
        {{"--metric", "F=7.15", "CD=50.8", "LD=6.3"}, "M7506.ini"},
        {{"F=0.5", "CD=0.5", "LD=6"}, "500506.ini"},
        {{"F=14.2", "CD=1", "LD=6"}, "1416.ini"},
        {{}, "000.ini"},
    };
    std::size_t saves = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Result run = vxcalc(with({"save"}, c.args));
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, (fs::canonical(folder_) / c.name).string() + "\n");
        EXPECT_TRUE(fs::is_regular_file(folder_ / c.name));
        EXPECT_EQ(lineCount(folder_ / "vx.csv"), 2 + saves++);
    }
}

TEST_F(FileCommandsTest, SaveTakesTheFirstDesignerInStoredOrder) {
    ASSERT_NO_FATAL_FAILURE(vx::testing::addDesigners(folder_, {"Zed Jones W1ZZ", "Amy Adams K1AA"}));
    Result run = vxcalc(with({"save", "--dir", folder_.string()}, kDesign));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(slurp(folder_ / "vx.csv").ends_with(",\"Zed Jones W1ZZ\"\r\n"));
}

// 7.15 MHz and 7.9 MHz with the same diameter and ratio share 726.ini. A file that holds another
// design is kept, and the save fails naming it, unless --replace says to replace it; the same
// design saved again, or a file of that name that holds no design, is written without a word.
TEST_F(FileCommandsTest, SaveKeepsAFileThatHoldsAnotherDesignUnlessToldToReplaceIt) {
    const std::vector<std::string> otherFrequency = {"F=7.9",   "CD=2.5",  "LD=6.3",
                                                     "WD=0.04", "SP=0.04", "CCD=1.5"};
    const std::vector<std::string> otherWire = {"F=7.15",  "CD=2.5",  "LD=6.3",
                                                "WD=0.05", "SP=0.05", "CCD=1.5"};
    struct Case {
        const char* name;
        std::vector<std::string> second;
        bool refused;
    };
    const Case cases[] = {
        {"another frequency", otherFrequency, true},
        {"another wire", otherWire, true},
        {"the same design again", kDesign, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vx::testing::TempFolder temp;
        const fs::path dir = temp.path();
        ASSERT_EQ(vxcalc(with({"save", "--dir", dir.string()}, kDesign)).status, 0);
        spit(dir / "vx.ini", "[VX]\r\nF=1\r\n");
        const std::string design = slurp(dir / "726.ini");
        const std::string results = slurp(dir / "vx.csv");

        const Result second = vxcalc(with({"save", "--dir", dir.string()}, c.second));
        if (!c.refused) {
            EXPECT_EQ(second.status, 0) << second.err;
            EXPECT_EQ(second.err, "");
            continue;
        }
        EXPECT_EQ(second.status, 1);
        EXPECT_EQ(second.out, "");
        EXPECT_EQ(second.err, "vxcalc save: \"" + (dir / "726.ini").string() +
                                  "\" holds another design (7.15 MHz, cylinder diameter 2.5 in, "
                                  "length/diameter ratio 6.3), so it was not replaced. Give --replace to "
                                  "replace it, or --dir to save in another folder.\n");
        // Nothing was touched: the design file, the results and the working copy.
        EXPECT_EQ(slurp(dir / "726.ini"), design);
        EXPECT_EQ(slurp(dir / "vx.csv"), results);
        EXPECT_TRUE(fs::exists(dir / "vx.ini"));

        const Result replaced = vxcalc(with({"save", "--replace", "--dir", dir.string()}, c.second));
        EXPECT_EQ(replaced.status, 0) << replaced.err;
        Result load = vxcalc({"load", (dir / "726.ini").string()});
        EXPECT_EQ("F=" + load.values["F"], c.second[0]);
        EXPECT_EQ("WD=" + load.values["WD"], c.second[3]);
        EXPECT_EQ(lineCount(dir / "vx.csv"), 3u);
    }
}

// A user file another program holds locked: as in the window, the design is not saved without
// its designer, and nothing is written, unless --no-designer says to save without one.
TEST_F(FileCommandsTest, SaveWithALockedUserFileWritesNothingUnlessToldToGoWithoutADesigner) {
    ASSERT_NO_FATAL_FAILURE(vx::testing::addDesigners(folder_, {"Amy Adams K1AA"}));
    ASSERT_EQ(vxcalc(with({"save", "--dir", folder_.string()}, kDesign)).status, 0);
    spit(folder_ / "vx.ini", "the working copy");
    const std::string results = slurp(folder_ / "vx.csv");
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(vx::shell::UserFile::pathIn(folder_).c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    const std::vector<std::string> otherDesign = {"F=14.2", "CD=0.75", "LD=6"};
    Result locked = vxcalc(with({"save", "--dir", folder_.string()}, otherDesign));
    EXPECT_EQ(locked.status, 1);
    EXPECT_NE(locked.err.find("vxcalc save: the design was not saved: its designer could not be read."),
              std::string::npos)
        << locked.err;
    EXPECT_NE(locked.err.find(vx::shell::UserFile::pathIn(folder_).string()), std::string::npos)
        << locked.err;
    EXPECT_NE(locked.err.find("--no-designer"), std::string::npos) << locked.err;
    EXPECT_EQ(locked.out, "");
    EXPECT_FALSE(fs::exists(folder_ / "14756.ini"));
    EXPECT_EQ(slurp(folder_ / "vx.csv"), results);
    EXPECT_EQ(slurp(folder_ / "vx.ini"), "the working copy");

    Result without = vxcalc(with({"save", "--no-designer", "--dir", folder_.string()}, otherDesign));
    EXPECT_EQ(without.status, 0) << without.err;
    EXPECT_EQ(without.err, "");
    EXPECT_TRUE(fs::exists(folder_ / "14756.ini"));
    EXPECT_TRUE(slurp(folder_ / "vx.csv").ends_with(",\"\"\r\n"));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
}

TEST_F(FileCommandsTest, SaveOverAHandWrittenFileKeepsItsOtherLines) {
    // It holds no design: written without a question.
    spit(folder_ / "notes.ini", "; mine\n[Notes]\nA=1\n");
    spit(folder_ / "726.ini", slurp(folder_ / "notes.ini"));
    ASSERT_EQ(vxcalc(with({"save"}, kDesign)).status, 0);
    EXPECT_TRUE(slurp(folder_ / "726.ini").starts_with("; mine\n[Notes]\nA=1\n[VX]\r\nF=7.15\r\n"));

    // It holds another design (Metric, 0 MHz): replaced when asked to, keeping the rest.
    spit(folder_ / "726.ini", "; mine\n[Notes]\nA=1\n\n[vx]\nMETRIC=1\nf=0\n");
    Result run = vxcalc(with({"save", "--replace", "--dir", folder_.string()}, kDesign));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string bytes = slurp(folder_ / "726.ini");
    EXPECT_TRUE(bytes.starts_with("; mine\n[Notes]\nA=1\n\n[vx]\nMETRIC=0\nf=7.15\nRFR=0\r\n")) << bytes;
    Result load = vxcalc({"load", (folder_ / "726.ini").string()});
    EXPECT_EQ(load.values["Metric"], "0");
    EXPECT_EQ(load.values["F"], "7.15");
}

TEST_F(FileCommandsTest, LoadPrintsTheFileAndItsUnitKey) {
    spit(folder_ / "hand.ini",
         "[vx]\r\nmetric=1\r\nF=7,15\r\nCD=50.8\r\nLD=6.3\r\nFAC=2.345\r\nPCWD=9\r\nSCD=abc\r\n");
    Result run = vxcalc({"load", (folder_ / "hand.ini").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.values["Metric"], "1");
    EXPECT_EQ(run.values["F"], "7.15");
    EXPECT_EQ(run.values["FAC"], "2.35");
    EXPECT_EQ(run.values["SCD"], "0");
    EXPECT_EQ(run.values["PCWD"], "0");  // not read back
    EXPECT_EQ(run.values["C"], "0");     // loading computes nothing
    EXPECT_TRUE(run.out.starts_with("F=7.15\nRFR=0\n"));

    // --recalc: the Metric window recalculates Metric; the Imperial one falls back to inches.
    Result metric = vxcalc({"load", "--metric", "--recalc", (folder_ / "hand.ini").string()});
    Result imperial = vxcalc({"load", "--recalc", (folder_ / "hand.ini").string()});
    Result calcMetric = vxcalc({"calc", "--metric", "F=7.15", "CD=50.8", "LD=6.3", "FAC=2.35"});
    Result calcImperial = vxcalc({"calc", "F=7.15", "CD=50.8", "LD=6.3", "FAC=2.35"});
    ASSERT_EQ(metric.status, 0) << metric.err;
    EXPECT_EQ(metric.values["C"], calcMetric.values["C"]);
    EXPECT_EQ(imperial.values["C"], calcImperial.values["C"]);
    EXPECT_NE(metric.values["C"], imperial.values["C"]);
    EXPECT_EQ(metric.values["Metric"], "1");
    EXPECT_EQ(metric.values["NAME"], "M7506.ini");
}

TEST_F(FileCommandsTest, SaveThenLoadGivesTheSameDesign) {
    Result calc = vxcalc(with({"calc"}, kDesign));
    ASSERT_EQ(vxcalc(with({"save"}, kDesign)).status, 0);
    Result load = vxcalc({"load", "726.ini"});
    ASSERT_EQ(load.status, 0) << load.err;
    for (const auto& [key, value] : calc.values) {
        SCOPED_TRACE(key);
        if (key == "PCWD" || key == "WR") continue;
        EXPECT_EQ(load.values[key], value);
    }
}

TEST_F(FileCommandsTest, WorkingCopyMatchesTheGoldenFile) {
    Result run = vxcalc(with({"working-copy", "--dir", folder_.string()}, kDesign));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, (folder_ / "vx.ini").string() + "\n");
    expectGolden(slurp(folder_ / "vx.ini"), "files/vx.ini");
}

TEST_F(FileCommandsTest, CommandLineMistakesExitTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {"save", "F"},        {"save", "NOPE=1"},          {"save", "F=1e3"},
        {"save", "--dir"},    {"save", "--bogus"},         {"load"},
        {"load", "a", "b"},   {"load", "--dir", "x", "a"}, {"working-copy", "F"},
        {"save", "--recalc"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args.back());
        Result run = vxcalc(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err, "");
        EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), {}), 0);
}

TEST_F(FileCommandsTest, FailuresExitOneAndLoseNothing) {
    ASSERT_EQ(vxcalc(with({"save"}, kDesign)).status, 0);
    const std::string design = slurp(folder_ / "726.ini");
    const std::string results = slurp(folder_ / "vx.csv");

    Result missing = vxcalc(with({"save", "--dir", "missing"}, kDesign));
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("missing"), std::string::npos);

    // The design file's name taken by a folder: the design is not saved and no line is added.
    fs::create_directory(folder_ / "sub");
    fs::create_directory(folder_ / "sub" / "726.ini");
    fs::copy_file(folder_ / "vx.csv", folder_ / "sub" / "vx.csv");
    Result folderInTheWay = vxcalc(with({"save", "--dir", "sub"}, kDesign));
    EXPECT_EQ(folderInTheWay.status, 1);
    EXPECT_NE(folderInTheWay.err.find("the design was not saved"), std::string::npos);
    EXPECT_EQ(slurp(folder_ / "sub" / "vx.csv"), results);

    // The results file on a full device: the message says the design was saved but its line was not.
    fs::create_directory(folder_ / "full");
    fs::create_symlink("/dev/full", folder_ / "full" / "vx.csv");
    Result full = vxcalc(with({"save", "--dir", "full"}, kDesign));
    EXPECT_EQ(full.status, 1);
    EXPECT_NE(full.err.find("its results line was not written"), std::string::npos);
    EXPECT_NE(full.err.find("No space left on device"), std::string::npos);

    // A load says why the file cannot be read.
    fs::create_directory(folder_ / "folder.ini");
    spit(folder_ / "notes.ini", "[Notes]\nF=7.1\n");
    const struct {
        const char* file;
        std::string message;
    } loads[] = {
        {"nothing.ini", "Cannot read \"nothing.ini\": no such file"},
        {"folder.ini", "Cannot read \"folder.ini\": it is a folder"},
        {"notes.ini", "\"notes.ini\" is not a design file: it has no [VX] section"},
        {"/dev/null", "Cannot read \"/dev/null\": it is not a file"},
    };
    for (const auto& load : loads) {
        SCOPED_TRACE(load.file);
        Result run = vxcalc({"load", load.file});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "vxcalc load: " + load.message + "\n");
        EXPECT_EQ(run.out, "");
    }

    EXPECT_EQ(slurp(folder_ / "726.ini"), design);
    EXPECT_EQ(slurp(folder_ / "vx.csv"), results);
}

TEST_F(FileCommandsTest, ReadOnlyFolderExitsOneAndKeepsTheEarlierFiles) {
    ASSERT_EQ(vxcalc(with({"save"}, kDesign)).status, 0);
    const std::string design = slurp(folder_ / "726.ini");
    const std::string results = slurp(folder_ / "vx.csv");
    fs::permissions(folder_, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    fs::permissions(folder_ / "vx.csv", fs::perms::owner_write, fs::perm_options::remove);
    // Root ignores permission bits: run the failing save as an unprivileged user instead.
    if (::geteuid() == 0) {
        if (::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "no setpriv to drop root";
        runAs_ = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
    }
    Result run = vxcalc(with({"save", "--replace"}, {"F=7.9", "CD=2.5", "LD=6.3"}));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("Permission denied"), std::string::npos);
    EXPECT_EQ(slurp(folder_ / "726.ini"), design);
    EXPECT_EQ(slurp(folder_ / "vx.csv"), results);
}

// A design file that is there but cannot be read is a failure with the reason, not a design of
// zeros (the window shows zeros; a script is told).
TEST_F(FileCommandsTest, LoadOfAFileThatCannotBeReadExitsOne) {
    ASSERT_EQ(vxcalc(with({"save"}, kDesign)).status, 0);
    fs::permissions(folder_ / "726.ini", fs::perms::none);
    if (::geteuid() == 0) {
        if (::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "no setpriv to drop root";
        runAs_ = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
    }
    Result run = vxcalc({"load", "726.ini"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("726.ini"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Permission denied"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
}

// A design file the user made read-only is not replaced, though the folder would allow it.
TEST_F(FileCommandsTest, ReadOnlyDesignFileIsKept) {
    ASSERT_EQ(vxcalc(with({"save"}, kDesign)).status, 0);
    const std::string design = slurp(folder_ / "726.ini");
    fs::permissions(folder_, fs::perms::all);
    fs::permissions(folder_ / "726.ini",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    if (::geteuid() == 0) {
        if (::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "no setpriv to drop root";
        runAs_ = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
    }
    Result run = vxcalc(with({"save", "--replace"}, {"F=7.9", "CD=2.5", "LD=6.3"}));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("Permission denied"), std::string::npos) << run.err;
    EXPECT_EQ(slurp(folder_ / "726.ini"), design);
}

// A small filesystem filled to the last byte; needs the right to mount, so it is skipped elsewhere.
TEST_F(FileCommandsTest, FullDiskExitsOneAndKeepsTheEarlierFiles) {
    vx::testing::SmallDisk small(64 * 1024);
    if (!small.mounted()) GTEST_SKIP() << "cannot mount a small filesystem here: " << small.why();
    const fs::path disk = small.path();

    ASSERT_EQ(vxcalc(with({"save", "--dir", disk.string()}, kDesign)).status, 0);
    const std::string design = slurp(disk / "726.ini");
    const std::string results = slurp(disk / "vx.csv");
    {
        std::ofstream filler(disk / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        for (int i = 0; i < 64 && filler; ++i)
            filler.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    for (const char* diameter : {"CD=2.5", "CD=2.9"}) {  // the same file name, other values
        SCOPED_TRACE(diameter);
        Result run =
            vxcalc(with({"save", "--replace", "--dir", disk.string(), "F=7.9", diameter, "LD=6.3"}, {}));
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("No space left on device"), std::string::npos) << run.err;
        EXPECT_EQ(slurp(disk / "726.ini"), design);
        EXPECT_EQ(slurp(disk / "vx.csv"), results);
    }
}

}  // namespace
