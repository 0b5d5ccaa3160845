// SPDX-License-Identifier: GPL-3.0-or-later
// Walks a failure over every write and sync of the settings bookkeeping and of the user file:
// whatever step fails, the caller hears of it and nothing stored earlier is lost.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>

#include "platform/files/FileFaults.h"
#include "shell/Settings.h"
#include "shell/UserFile.h"
#include "support/Designers.h"
#include "support/FolderTest.h"
#include "support/TestFiles.h"

namespace vx::shell {
namespace {

namespace fs = std::filesystem;
using platform::FileFaults;
using ::testing::AnyOf;
using ::testing::HasSubstr;

using vx::testing::slurp;
using vx::testing::spit;

using FaultWalkTest = vx::testing::FolderTest;

TEST_F(FaultWalkTest, SettingsBookkeepingKeepsTheEarlierFile) {
    const fs::path file = folder_ / "vx.INI";
    const std::string before = "; kept\r\n[Sectors]\r\n__Dont_Touch_Me__=3\r\n[Other]\r\nA=1\r\n";
    spit(file, before);
    FileFaults::reset();
    ASSERT_TRUE(SettingsManager(file).write());
    const std::int64_t steps = FileFaults::steps();
    const std::string after = slurp(file);
    ASSERT_GE(steps, 4);  // write, sync, close, rename
    ASSERT_NE(after, before);

    for (std::int64_t n = 1; n <= steps; ++n) {
        SCOPED_TRACE("failing step " + std::to_string(n) + " of " + std::to_string(steps));
        spit(file, before);
        FileFaults::failAt(n);
        const Status status = SettingsManager(file).write();
        FileFaults::reset();
        EXPECT_FALSE(status);
        EXPECT_THAT(status.reason(), HasSubstr("No space left on device"));
        EXPECT_EQ(slurp(file), before);
        EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
    }
}

// The user file's names, read through a connection of its own once the test's is closed.
std::vector<std::string> storedNames(const fs::path& folder) {
    EXPECT_FALSE(UserFile::isOpen(folder));
    return vx::testing::storedDesigners(folder);
}

struct UserChange {
    const char* what;
    std::function<Status(UserFile&, std::int64_t second)> apply;
    std::vector<std::string> after;
};

// Every step of an insert, an update and a remove: a failure is reported, and the file then holds
// every earlier profile unchanged, as if the change had not been tried.
TEST_F(FaultWalkTest, UserFileLosesNoProfileWhateverStepFails) {
    const std::vector<std::string> before = {"Ada", "Bo", "Cy"};
    const UserChange changes[] = {
        {"insert",
         [](UserFile& f, std::int64_t) { return f.insert("Dee").status(); },
         {"Ada", "Bo", "Cy", "Dee"}},
        {"update", [](UserFile& f, std::int64_t id) { return f.update(id, "Bea"); }, {"Ada", "Bea", "Cy"}},
        {"remove", [](UserFile& f, std::int64_t id) { return f.remove(id); }, {"Ada", "Cy"}},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.what);
        // A fresh file of three profiles for each attempt.
        std::int64_t second = 0;
        auto fresh = [&] {
            FileFaults::reset();
            fs::remove_all(folder_ / "users");
            fs::create_directory(folder_ / "users");
            auto opened = UserFile::open(folder_ / "users");
            EXPECT_TRUE(opened) << opened.reason();
            auto file = opened.valueOr(nullptr);
            for (const auto& name : before) {
                const auto id = file->insert(name);
                EXPECT_TRUE(id) << id.reason();
                if (name == "Bo") second = id.valueOr(0);
            }
            return file;
        };

        auto file = fresh();
        FileFaults::reset();
        ASSERT_TRUE(change.apply(*file, second));
        const std::int64_t steps = FileFaults::steps();
        file.reset();
        ASSERT_GE(steps, 2);  // at least the journal's and the file's writes and syncs
        EXPECT_EQ(storedNames(folder_ / "users"), change.after);

        for (std::int64_t n = 1; n <= steps; ++n) {
            SCOPED_TRACE("failing step " + std::to_string(n) + " of " + std::to_string(steps));
            file = fresh();
            FileFaults::failAt(n);
            const Status error = change.apply(*file, second);
            FileFaults::reset();
            EXPECT_THAT(error.kind(), AnyOf(StatusKind::Io, StatusKind::NoSpace)) << error.reason();
            EXPECT_THAT(error.reason(), HasSubstr("VX1.db"));
            EXPECT_THAT(error.reason(), AnyOf(HasSubstr("disk is full"), HasSubstr("disk I/O error")));
            file.reset();
            EXPECT_EQ(storedNames(folder_ / "users"), before);
        }
    }
}

}  // namespace
}  // namespace vx::shell
