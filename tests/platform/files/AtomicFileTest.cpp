// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <iterator>
#include <string>

#include "platform/files/AtomicFile.h"
#include "platform/files/FileFaults.h"
#include "support/AsNobody.h"
#include "support/FolderTest.h"
#include "support/TestFiles.h"

namespace vx::platform {
namespace {

namespace fs = std::filesystem;

using vx::testing::slurp;

class AtomicFileTest : public vx::testing::FolderTest {
protected:
    std::size_t entries() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder_), {}));
    }
};

TEST_F(AtomicFileTest, WritesNewFileAndReplacesOldOne) {
    const fs::path file = folder_ / "726.ini";
    ASSERT_TRUE(writeFileAtomically(file, "one"));
    EXPECT_EQ(slurp(file), "one");
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(writeFileAtomically(file, "two\r\n"));
    EXPECT_EQ(slurp(file), "two\r\n");
    EXPECT_EQ(fs::status(file).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(entries(), 1u);  // no temporary file left
}

// What a save killed between writing and renaming its temporary file leaves behind is removed
// by the next save of the same file once it is a minute old; nothing else is touched.
TEST_F(AtomicFileTest, TemporariesOfAKilledSaveAreRemovedByTheNextSave) {
    struct Case {
        const char* name;
        bool old;
        bool removed;
    } cases[] = {
        {".726.ini.k3x9a0qz.tmp", true, true},
        {".726.ini.00000000.tmp", true, true},
        {".vx.ini.00000000.tmp", true, false},  // of another file
        {".notes.txt.abcdefgh.tmp", true, false},
        {".726.ini.k3x9a0qz.tmp.x", true, false},
        {".726.ini.K3X9A0QZ.tmp", true, false},  // not ours
        {".726.ini.k3x9.tmp", true, false},
        {"726.ini.k3x9a0qz.tmp", true, false},
        {"..k3x9a0qz.tmp", true, false},
        {".M726.ini.abcdefgh.tmp", false, false},  // a save going on
    };
    for (const auto& c : cases) {
        vx::testing::spit(folder_ / c.name, "partial");
        if (c.old)
            fs::last_write_time(folder_ / c.name, fs::file_time_type::clock::now() - std::chrono::minutes(2));
    }
    fs::create_directory(folder_ / ".dir.abcdefgh.tmp");
    fs::last_write_time(folder_ / ".dir.abcdefgh.tmp",
                        fs::file_time_type::clock::now() - std::chrono::minutes(2));
    ASSERT_TRUE(writeFileAtomically(folder_ / "726.ini", "saved"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fs::exists(folder_ / c.name), !c.removed);
    }
    EXPECT_TRUE(fs::is_directory(folder_ / ".dir.abcdefgh.tmp"));
    EXPECT_EQ(slurp(folder_ / "726.ini"), "saved");
}

TEST_F(AtomicFileTest, MissingFolderFailsAndCreatesNothing) {
    const Status status = writeFileAtomically(folder_ / "missing" / "726.ini", "x");
    ASSERT_FALSE(status);
    EXPECT_NE(status.reason().find("726.ini"), std::string::npos);
    EXPECT_NE(status.reason().find("No such file or directory"), std::string::npos);
    EXPECT_FALSE(fs::exists(folder_ / "missing"));
}

TEST_F(AtomicFileTest, EveryFailingStepKeepsTheEarlierFile) {
    const fs::path file = folder_ / "726.ini";
    ASSERT_TRUE(writeFileAtomically(file, "earlier"));
    FileFaults::reset();
    ASSERT_TRUE(writeFileAtomically(file, "earlier"));
    const std::int64_t steps = FileFaults::steps();
    EXPECT_EQ(steps, 4);  // write, sync, close, rename
    for (std::int64_t n = 1; n <= steps; ++n) {
        SCOPED_TRACE(n);
        FileFaults::failAt(n);
        const Status status = writeFileAtomically(file, "later");
        ASSERT_FALSE(status);
        EXPECT_NE(status.reason().find("No space left on device"), std::string::npos);
        EXPECT_EQ(slurp(file), "earlier");
        EXPECT_EQ(entries(), 1u);
    }
}

TEST_F(AtomicFileTest, AStreamReplacesTheFileOnlyWhenCommitted) {
    const fs::path file = folder_ / "out.csv";
    ASSERT_TRUE(writeFileAtomically(file, "earlier"));
    {
        auto writer = AtomicWriter::open(file);
        ASSERT_TRUE(writer) << writer.reason();
        ASSERT_TRUE(writer->write("row,F\n"));
        ASSERT_TRUE(writer->write("1,7.1\n"));
        EXPECT_EQ(slurp(file), "earlier");
        EXPECT_EQ(entries(), 2u);  // the temporary file beside it
        ASSERT_TRUE(writer->commit());
        EXPECT_FALSE(writer->write("more"));
    }
    EXPECT_EQ(slurp(file), "row,F\n1,7.1\n");
    EXPECT_EQ(entries(), 1u);

    {
        // Given up without a commit, or after a failing write: the earlier file stays.
        auto dropped = AtomicWriter::open(file);
        ASSERT_TRUE(dropped);
        ASSERT_TRUE(dropped->write("half"));
    }
    EXPECT_EQ(slurp(file), "row,F\n1,7.1\n");
    EXPECT_EQ(entries(), 1u);
    auto failing = AtomicWriter::open(file);
    ASSERT_TRUE(failing);
    ASSERT_TRUE(failing->write("first"));
    FileFaults::failAt(1);
    const Status status = failing->write("second");
    ASSERT_FALSE(status);
    EXPECT_NE(status.reason().find("out.csv"), std::string::npos);
    EXPECT_FALSE(failing->commit());
    EXPECT_EQ(slurp(file), "row,F\n1,7.1\n");
    EXPECT_EQ(entries(), 1u);
    FileFaults::reset();
}

TEST_F(AtomicFileTest, FollowsLinksAndReplacesOnlyFiles) {
    fs::create_directory(folder_ / "real");
    ASSERT_TRUE(writeFileAtomically(folder_ / "real" / "726.ini", "earlier"));
    fs::create_symlink("real/726.ini", folder_ / "726.ini");
    ASSERT_TRUE(writeFileAtomically(folder_ / "726.ini", "later"));
    EXPECT_TRUE(fs::is_symlink(folder_ / "726.ini"));
    EXPECT_EQ(slurp(folder_ / "real" / "726.ini"), "later");

    ASSERT_EQ(::mkfifo((folder_ / "pipe.ini").c_str(), 0600), 0);
    fs::create_directory(folder_ / "dir.ini");
    for (const char* name : {"pipe.ini", "dir.ini"}) {
        SCOPED_TRACE(name);
        const Status status = writeFileAtomically(folder_ / name, "x");
        ASSERT_FALSE(status);
        EXPECT_NE(status.reason().find("it is not a file"), std::string::npos);
    }
    EXPECT_TRUE(fs::is_fifo(folder_ / "pipe.ini"));
}

TEST_F(AtomicFileTest, ReadOnlyFolderFails) {
    if (vx::testing::ranAsNobody()) return;
    const fs::path file = folder_ / "726.ini";
    ASSERT_TRUE(writeFileAtomically(file, "earlier"));
    fs::permissions(folder_, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const Status status = writeFileAtomically(file, "later");
    ASSERT_FALSE(status);
    EXPECT_NE(status.reason().find("Permission denied"), std::string::npos);
    EXPECT_EQ(slurp(file), "earlier");
}

}  // namespace
}  // namespace vx::platform
