// SPDX-License-Identifier: GPL-3.0-or-later
// Files made new and the folder that several runs share: links at any name are replaced, never
// written through; a run's private folder lives as long as the run; what a killed run left goes.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files/FileFaults.h"
#include "platform/files/NewFile.h"
#include "platform/files/SharedFolder.h"
#include "support/FolderTest.h"
#include "support/TestFiles.h"

namespace vx::platform {
namespace {

namespace fs = std::filesystem;

using vx::testing::slurp;
using vx::testing::spit;

class SharedFolderTest : public vx::testing::FolderTest {
protected:
    std::vector<std::string> entries(const fs::path& folder) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::ranges::sort(names);
        return names;
    }
    std::unique_ptr<SharedFolder> open() {
        auto opened = SharedFolder::open(folder_ / "DQ");
        EXPECT_TRUE(opened) << opened.reason();
        return opened ? std::move(opened).value() : nullptr;
    }
};

// A link of either kind at the name: the new file takes the name, the file elsewhere stays.
TEST_F(SharedFolderTest, ANewFileReplacesWhatHadItsNameWithoutWritingThroughIt) {
    spit(folder_ / "outside", "not ours");
    for (const bool symbolic : {true, false}) {
        SCOPED_TRACE(symbolic);
        const fs::path name = folder_ / "Report.RTF";
        fs::remove(name);
        if (symbolic) {
            fs::create_symlink(folder_ / "outside", name);
        } else {
            fs::create_hard_link(folder_ / "outside", name);
        }
        EXPECT_FALSE(NewFile::create(name, false));  // taken, and not to be replaced
        auto file = NewFile::create(name);
        ASSERT_TRUE(file) << file.reason();
        file->write("ours");
        ASSERT_TRUE(file->commit());
        EXPECT_EQ(slurp(name), "ours");
        EXPECT_FALSE(fs::is_symlink(name));
        EXPECT_EQ(slurp(folder_ / "outside"), "not ours");
        EXPECT_EQ(fs::hard_link_count(folder_ / "outside"), 1u);
    }
}

TEST_F(SharedFolderTest, AFailedWriteNamesTheFileAndTheReason) {
    auto file = NewFile::create(folder_ / "page.wmf");
    ASSERT_TRUE(file);
    FileFaults::failAt(1);
    file->write(std::string(100, 'x'));
    const Status committed = file->commit();
    EXPECT_EQ(committed.kind(), StatusKind::NoSpace);
    EXPECT_EQ(committed.reason(),
              "Cannot write \"" + (folder_ / "page.wmf").string() + "\": No space left on device");
    // What follows a failure is not written either.
    EXPECT_EQ(slurp(folder_ / "page.wmf"), "");
}

TEST_F(SharedFolderTest, ARunWorksInAPrivateFolderThatGoesWithIt) {
    fs::path work;
    {
        auto shared = open();
        ASSERT_TRUE(shared);
        work = shared->workFolder();
        EXPECT_EQ(work.parent_path(), folder_ / "DQ");
        EXPECT_TRUE(work.filename().string().starts_with(SharedFolder::kWorkPrefix));
        EXPECT_EQ(fs::status(work).permissions() & fs::perms::all, fs::perms::owner_all);
        spit(work / "471.wmf", "page");
        fs::create_symlink(folder_ / "elsewhere", work / "472.wmf");
        auto second = open();  // another run at the same time: its own folder, the first one's kept
        ASSERT_TRUE(second);
        EXPECT_NE(second->workFolder(), work);
        EXPECT_TRUE(fs::exists(work / "471.wmf"));
    }
    EXPECT_FALSE(fs::exists(work));
    EXPECT_TRUE(entries(folder_ / "DQ").empty());
}

TEST_F(SharedFolderTest, PublishingRenamesIntoTheSharedFolderReplacingLinksButNothingElse) {
    auto shared = open();
    ASSERT_TRUE(shared);
    spit(folder_ / "outside", "not ours");
    fs::create_symlink(folder_ / "outside", folder_ / "DQ" / "Report.RTF");
    for (const char* name : {"47.RTF", "dq47.html", "other.RTF"}) {
        auto file = shared->create(name);
        ASSERT_TRUE(file);
        file->write(name);
        ASSERT_TRUE(file->commit());
    }
    ASSERT_TRUE(shared->publish({{"dq47.html", "dq47.html"}, {"47.RTF", "Report.RTF"}}));
    EXPECT_EQ(slurp(folder_ / "DQ" / "Report.RTF"), "47.RTF");
    EXPECT_FALSE(fs::is_symlink(folder_ / "DQ" / "Report.RTF"));
    EXPECT_EQ(slurp(folder_ / "DQ" / "dq47.html"), "dq47.html");
    EXPECT_EQ(slurp(folder_ / "outside"), "not ours");
    EXPECT_EQ(entries(shared->workFolder()), std::vector<std::string>{"other.RTF"});

    // A move that fails says which file; the others before it are in place.
    EXPECT_EQ(shared->publish({{"gone.RTF", "x.RTF"}}).kind(), StatusKind::NotFound);
    // A pipe or a folder of the target's name is no file to replace.
    ASSERT_EQ(::mkfifo((folder_ / "DQ" / "pipe.RTF").c_str(), 0600), 0);
    fs::create_directory(folder_ / "DQ" / "folder.RTF");
    for (const char* target : {"pipe.RTF", "folder.RTF"}) {
        SCOPED_TRACE(target);
        const Status refused = shared->publish({{"other.RTF", target}});
        EXPECT_EQ(refused.kind(), StatusKind::Invalid);
        EXPECT_EQ(refused.reason(),
                  "Cannot write \"" + (folder_ / "DQ" / target).string() + "\": it is not a file");
    }
    EXPECT_TRUE(fs::is_fifo(folder_ / "DQ" / "pipe.RTF"));
    EXPECT_TRUE(fs::is_directory(folder_ / "DQ" / "folder.RTF"));
    EXPECT_EQ(entries(shared->workFolder()), std::vector<std::string>{"other.RTF"});
}

// Someone who can write in the shared folder swaps the run's private folder for a link to a
// folder of theirs once the run has it: the run's files still go into its own folder, and
// nothing is made, read or removed in the other one.
TEST_F(SharedFolderTest, APrivateFolderSwappedForALinkChangesNothing) {
    fs::create_directory(folder_ / "elsewhere");
    spit(folder_ / "elsewhere" / "471.wmf", "theirs");
    fs::path moved;
    {
        auto shared = open();
        ASSERT_TRUE(shared);
        const fs::path work = shared->workFolder();
        moved = folder_ / "DQ" / "moved";
        fs::rename(work, moved);
        fs::create_directory_symlink(folder_ / "elsewhere", work);
        auto page = shared->create("471.wmf");
        ASSERT_TRUE(page) << page.reason();
        page->write("ours");
        ASSERT_TRUE(page->commit());
        EXPECT_EQ(slurp(moved / "471.wmf"), "ours");
        auto read = shared->openForReading("471.wmf");
        ASSERT_TRUE(read);
        char first = 0;
        EXPECT_EQ(::read(read->get(), &first, 1), 1);
        EXPECT_EQ(first, 'o');
        ASSERT_TRUE(shared->create("47.RTF")->commit());
        ASSERT_TRUE(shared->publish({{"47.RTF", "Report.RTF"}}));
        EXPECT_TRUE(fs::is_regular_file(folder_ / "DQ" / "Report.RTF"));
    }
    EXPECT_EQ(entries(folder_ / "elsewhere"), std::vector<std::string>{"471.wmf"});
    EXPECT_EQ(slurp(folder_ / "elsewhere" / "471.wmf"), "theirs");
    EXPECT_TRUE(entries(moved).empty());
}

TEST_F(SharedFolderTest, WhatKilledRunsLeftGoesAndWhatLiveRunsHoldStays) {
    fs::create_directories(folder_ / "DQ" / ".vx-run-killed0000");
    spit(folder_ / "DQ" / ".vx-run-killed0000" / "47.RTF", "half");
    // Files in the shared folder itself are not ours to remove, whatever their names.
    for (const char* name : {"471.wmf", "47.RTF", "10.RTF", "notes.txt"})
        spit(folder_ / "DQ" / name, "theirs");
    auto alive = open();
    ASSERT_TRUE(alive);
    auto next = open();
    ASSERT_TRUE(next);
    EXPECT_EQ(entries(folder_ / "DQ"),
              (std::vector<std::string>{
                  std::min(alive->workFolder().filename().string(), next->workFolder().filename().string()),
                  std::max(alive->workFolder().filename().string(), next->workFolder().filename().string()),
                  "10.RTF", "47.RTF", "471.wmf", "notes.txt"}));
}

// A kept copy outlives its run untouched; a later run removes a kept folder only once it is a day
// old and no live program holds it.
TEST_F(SharedFolderTest, KeptCopiesStayUntilTheyAreADayOldAndNoProgramHoldsThem) {
    const auto aged = [](const fs::path& folder) {
        fs::last_write_time(folder, fs::file_time_type::clock::now() - std::chrono::hours(25));
    };
    fs::path copy;
    {
        auto shared = open();
        ASSERT_TRUE(shared);
        auto document = shared->create("47.RTF");
        ASSERT_TRUE(document);
        document->write("the run's document");
        ASSERT_TRUE(document->commit());
        auto kept = shared->keep("47.RTF", "Report.RTF");
        ASSERT_TRUE(kept) << kept.reason();
        copy = *kept;
    }
    EXPECT_EQ(copy.filename(), "Report.RTF");
    EXPECT_EQ(copy.parent_path().parent_path(), folder_ / "DQ");
    EXPECT_TRUE(copy.parent_path().filename().string().starts_with(SharedFolder::kKeptPrefix));
    EXPECT_EQ(fs::status(copy.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(slurp(copy), "the run's document");

    // Held by this program for as long as it runs, however old.
    aged(copy.parent_path());
    ASSERT_TRUE(open());
    EXPECT_EQ(slurp(copy), "the run's document");

    // Kept folders of programs that ended: a fresh one, an old one another program holds, an old one.
    for (const char* name : {".vx-mail-fresh00000", ".vx-mail-held000000", ".vx-mail-old0000000"}) {
        fs::create_directory(folder_ / "DQ" / name);
        spit(folder_ / "DQ" / name / "Report.RTF", name);
    }
    aged(folder_ / "DQ" / ".vx-mail-held000000");
    aged(folder_ / "DQ" / ".vx-mail-old0000000");
    const int held = ::open((folder_ / "DQ" / ".vx-mail-held000000").c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    ASSERT_TRUE(open());
    EXPECT_TRUE(fs::exists(folder_ / "DQ" / ".vx-mail-fresh00000" / "Report.RTF"));
    EXPECT_TRUE(fs::exists(folder_ / "DQ" / ".vx-mail-held000000" / "Report.RTF"));
    EXPECT_FALSE(fs::exists(folder_ / "DQ" / ".vx-mail-old0000000"));
    EXPECT_EQ(slurp(copy), "the run's document");
    ::close(held);
    ASSERT_TRUE(open());
    EXPECT_FALSE(fs::exists(folder_ / "DQ" / ".vx-mail-held000000"));
}

TEST_F(SharedFolderTest, AFolderThatCannotBeUsedGivesTheSystemsReason) {
    spit(folder_ / "DQ", "a file");
    auto file = SharedFolder::open(folder_ / "DQ");
    ASSERT_FALSE(file);
    EXPECT_EQ(file.status().systemError(), ENOTDIR);
    EXPECT_EQ(file.reason(), "Cannot write in \"" + (folder_ / "DQ").string() + "\": Not a directory");
    auto missing = SharedFolder::open(folder_ / "gone" / "DQ");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.kind(), StatusKind::NotFound);
}

}  // namespace
}  // namespace vx::platform
