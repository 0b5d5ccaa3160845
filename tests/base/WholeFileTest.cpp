// SPDX-License-Identifier: GPL-3.0-or-later
// The one whole-file reader: a file read whole, a missing one nothing, anything else in its place
// refused at once.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "base/WholeFile.h"
#include "support/TempFolder.h"
#include "support/TestFiles.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

// Lays out real files in a temporary folder and reads them back, telling apart the two layers of
// the answer: the Result fails when a path is refused, and the optional inside it is empty when
// nothing is there.
TEST(WholeFileTest, ReadsAFileWholeAndAMissingOneAsNothing) {
    vx::testing::TempFolder folder;
    // The count of 16 covers 8 characters up to the line end, the NUL, the 6 of "binary" and the
    // literal's own terminator, so a reader that stops at a NUL or alters line ends fails. The
    // long tail brings the file to 200016 bytes.
    const std::string bytes = std::string("F=7.15\r\n\0binary", 16) + std::string(200000, 'x');
    vx::testing::spit(folder.path() / "726.ini", bytes);
    vx::testing::spit(folder.path() / "empty.ini", "");

    const Result<std::optional<std::string>> read = readWholeFile(folder.path() / "726.ini");
    ASSERT_TRUE(read) << read.status().reason();
    ASSERT_TRUE(*read);
    EXPECT_EQ(**read, bytes);

    const Result<std::optional<std::string>> empty = readWholeFile(folder.path() / "empty.ini");
    // A file of no bytes must give an optional that holds an empty string, unlike the missing file
    // below.
    ASSERT_TRUE(empty && *empty);
    EXPECT_EQ(**empty, "");

    const Result<std::optional<std::string>> missing = readWholeFile(folder.path() / "missing.ini");
    ASSERT_TRUE(missing) << missing.status().reason();
    EXPECT_FALSE(*missing);
}

TEST(WholeFileTest, RefusesWhatIsNoFileWithoutWaiting) {
    vx::testing::TempFolder folder;
    // Opening a pipe for reading normally blocks until a writer comes, and none does here, so a
    // plain blocking open would hang the test.
    ASSERT_EQ(::mkfifo((folder.path() / "pipe.ini").c_str(), 0600), 0);
    fs::create_directory(folder.path() / "dir.ini");
    struct Case {
        const char* name;
        fs::path path;
    };
    const Case cases[] = {
        {"a pipe, with no writer to wait for", folder.path() / "pipe.ini"},
        {"a folder", folder.path() / "dir.ini"},
        {"a device", "/dev/null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<std::optional<std::string>> read = readWholeFile(c.path);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.status().reason(), "Cannot read \"" + c.path.string() + "\": it is not a file");
    }
}

}  // namespace
}  // namespace vx
