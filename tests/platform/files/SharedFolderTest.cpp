// SPDX-License-Identifier: GPL-3.0-or-later
// Files made new and the folder that several runs share: links at any name are replaced, never
// written through; a run's private folder lives as long as the run; what a killed run left goes.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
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
    std::unique_ptr<SharedFolder> open(const SharedFolder::StaleName& stale = {}) {
        auto opened = SharedFolder::open(folder_ / "DQ", stale);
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

TEST_F(SharedFolderTest, PublishingRenamesIntoTheSharedFolderReplacingLinks) {
    auto shared = open();
    ASSERT_TRUE(shared);
    spit(folder_ / "outside", "not ours");
    fs::create_symlink(folder_ / "outside", folder_ / "DQ" / "Report.RTF");
    for (const char* name : {"47.RTF", "dq47.html"}) {
        auto file = NewFile::create(shared->workFolder() / name);
        ASSERT_TRUE(file);
        file->write(name);
        ASSERT_TRUE(file->commit());
    }
    ASSERT_TRUE(shared->publish(
        {{"dq47.html", folder_ / "DQ" / "dq47.html"}, {"47.RTF", folder_ / "DQ" / "Report.RTF"}}));
    EXPECT_EQ(slurp(folder_ / "DQ" / "Report.RTF"), "47.RTF");
    EXPECT_FALSE(fs::is_symlink(folder_ / "DQ" / "Report.RTF"));
    EXPECT_EQ(slurp(folder_ / "DQ" / "dq47.html"), "dq47.html");
    EXPECT_EQ(slurp(folder_ / "outside"), "not ours");
    EXPECT_TRUE(entries(shared->workFolder()).empty());

    // A move that fails says which file; the others before it are in place.
    EXPECT_EQ(shared->publish({{"gone.RTF", folder_ / "DQ" / "x.RTF"}}).kind(), StatusKind::NotFound);
}

TEST_F(SharedFolderTest, WhatKilledRunsLeftGoesAndWhatLiveRunsHoldStays) {
    fs::create_directories(folder_ / "DQ" / ".vx-run-killed0000");
    spit(folder_ / "DQ" / ".vx-run-killed0000" / "47.RTF", "half");
    spit(folder_ / "DQ" / "471.wmf", "left in the folder itself");
    spit(folder_ / "DQ" / "notes.txt", "the user's");
    auto alive = open();
    ASSERT_TRUE(alive);
    auto next = open([](std::string_view name) { return name == "471.wmf" || name == "notes"; });
    ASSERT_TRUE(next);
    EXPECT_EQ(entries(folder_ / "DQ"),
              (std::vector<std::string>{
                  std::min(alive->workFolder().filename().string(), next->workFolder().filename().string()),
                  std::max(alive->workFolder().filename().string(), next->workFolder().filename().string()),
                  "notes.txt"}));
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
