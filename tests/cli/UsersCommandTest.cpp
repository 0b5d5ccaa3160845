// SPDX-License-Identifier: GPL-3.0-or-later
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "shell/UserFile.h"
#include "support/Designers.h"
#include "support/ProgramRun.h"
#include "support/TempFolder.h"

namespace vx::cli {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;

using Outcome = vx::testing::ProgramRun;

class UsersCommandTest : public ::testing::Test {
protected:
    // vxcalc users --dir DIR ARGS...
    Outcome users(std::vector<std::string> args, bool withDir = true) {
        if (withDir) args.insert(args.begin(), {"--dir", dir.string()});
        args.insert(args.begin(), "users");
        return vx::testing::runVxcalc(std::move(args));
    }

    vx::testing::TempFolder temp;
    const std::filesystem::path dir = temp.path();
};

TEST_F(UsersCommandTest, AddsListsRenamesAndRemoves) {
    for (const char* name : {"charlie K1C", "alice A1A", "Bob B2B"})
        EXPECT_EQ(users({"add", name}).status, 0);
    auto listed = users({"list"});
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(listed.out, "alice A1A\nBob B2B\ncharlie K1C\n");

    EXPECT_EQ(users({"rename", "BOB b2b", "Robert B2B"}).status, 0);
    EXPECT_EQ(users({"remove", "ALICE A1A"}).status, 0);
    EXPECT_EQ(users({"list"}).out, "charlie K1C\nRobert B2B\n");

    // The file is the one the program reads.
    EXPECT_EQ(vx::testing::storedDesigners(dir), (std::vector<std::string>{"charlie K1C", "Robert B2B"}));
}

TEST_F(UsersCommandTest, RefusesADuplicateIgnoringCase) {
    ASSERT_EQ(users({"add", "Alice A1A"}).status, 0);
    ASSERT_EQ(users({"add", "Bob B2B"}).status, 0);
    for (auto args :
         std::vector<std::vector<std::string>>{{"add", "ALICE a1a"}, {"rename", "Bob B2B", "alice A1A"}}) {
        SCOPED_TRACE(args[0]);
        auto run = users(args);
        EXPECT_EQ(run.status, 1);
        // In the user's words: the name it clashes with, no name of the file's insides.
        EXPECT_EQ(run.err,
                  "vxcalc users: The designer profiles already hold the name \"Alice A1A\" (names are "
                  "compared without regard to letter case, to how their accents are typed and to invisible "
                  "characters).\n");
    }
    EXPECT_EQ(users({"list"}).out, "Alice A1A\nBob B2B\n");
}

TEST_F(UsersCommandTest, UnknownNamesAndMissingFoldersFail) {
    ASSERT_EQ(users({"add", "Alice A1A"}).status, 0);
    for (auto args : std::vector<std::vector<std::string>>{{"rename", "Nobody", "X"}, {"remove", "Nobody"}}) {
        SCOPED_TRACE(args[0]);
        auto run = users(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_THAT(run.err, HasSubstr("Nobody"));
    }
    auto run = users({"--dir", (dir / "missing").string(), "list"}, false);
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.err, HasSubstr("missing"));
}

TEST_F(UsersCommandTest, ListingAFolderWithoutAUserFileCreatesNone) {
    auto run = users({"list"});
    EXPECT_EQ(run.status, 0);
    EXPECT_THAT(run.out, IsEmpty());
    EXPECT_FALSE(std::filesystem::exists(shell::UserFile::pathIn(dir)));
}

TEST_F(UsersCommandTest, RenamingToBlankKeepsTheRecordUnlisted) {
    ASSERT_EQ(users({"add", "Alice A1A"}).status, 0);
    EXPECT_EQ(users({"rename", "Alice A1A", ""}).status, 0);
    EXPECT_THAT(users({"list"}).out, IsEmpty());
    EXPECT_EQ(vx::testing::storedDesigners(dir), std::vector<std::string>{""});
}

TEST_F(UsersCommandTest, CutsLongNamesToFortyCharacters) {
    auto run = users({"add", std::string(45, 'x')});
    EXPECT_EQ(run.status, 0);
    EXPECT_THAT(run.err, HasSubstr("cut to 40"));
    EXPECT_EQ(users({"list"}).out, std::string(40, 'x') + "\n");
}

TEST_F(UsersCommandTest, BadUsageExitsTwo) {
    std::vector<std::vector<std::string>> cases{
        {},
        {"lst"},
        {"list", "extra"},
        {"add"},
        {"add", "   "},
        {"rename", "a"},
        {"remove"},
        {"--colour", "list"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        auto run = users(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_THAT(run.err, HasSubstr("Usage"));
    }
    EXPECT_EQ(users({"list", "--dir"}, false).status, 2);
    EXPECT_FALSE(std::filesystem::exists(shell::UserFile::pathIn(dir)));
}

TEST_F(UsersCommandTest, NamesAreOneNameInEveryScript) {
    ASSERT_EQ(users({"add", "J\u00FCrgen DL1ABC"}).status, 0);
    ASSERT_EQ(users({"add", "\u00C9mile F1EM"}).status, 0);
    ASSERT_EQ(users({"add", "zoe Z1Z"}).status, 0);
    for (const char* other : {"J\u00DCRGEN dl1abc", "\u00E9MILE f1em"}) {
        SCOPED_TRACE(other);
        auto run = users({"add", other});
        EXPECT_EQ(run.status, 1);
        EXPECT_THAT(run.err, HasSubstr("already hold the name"));
    }
    EXPECT_EQ(users({"list"}).out, "\u00C9mile F1EM\nJ\u00FCrgen DL1ABC\nzoe Z1Z\n");
    EXPECT_EQ(users({"remove", "\u00C9MILE F1EM"}).status, 0);
    EXPECT_EQ(users({"list"}).out, "J\u00FCrgen DL1ABC\nzoe Z1Z\n");
}

// Of a file of the earlier schema that holds one name twice, both records stay; the list names
// the one left out, and it can be removed by its own spelling.
TEST_F(UsersCommandTest, ProfilesThatHoldOneNameAreNotedAndCanBeRemoved) {
    vx::testing::writeEarlierUserFile(dir, {"J\u00DCRGEN DL1ABC", "Anna", "J\u00FCrgen DL1ABC"});
    auto listed = users({"list"});
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(listed.out, "Anna\nJ\u00DCRGEN DL1ABC\n");
    EXPECT_THAT(listed.err, HasSubstr("\"J\u00FCrgen DL1ABC\" is the same name as \"J\u00DCRGEN DL1ABC\""));
    EXPECT_EQ(users({"remove", "J\u00FCrgen DL1ABC"}).status, 0);
    listed = users({"list"});
    EXPECT_EQ(listed.out, "Anna\nJ\u00DCRGEN DL1ABC\n");
    EXPECT_THAT(listed.err, IsEmpty());
}

// A name that would break the lines of vx.csv is refused with the reason, and nothing is written.
TEST_F(UsersCommandTest, RefusesControlCharactersAndBytesThatAreNotText) {
    ASSERT_EQ(users({"add", "Alice A1A"}).status, 0);
    const std::vector<std::vector<std::string>> cases{
        {"add", "Bob\nB2B"},
        {"add", "Bob\tB2B"},
        {"add", "Bob \xFF"},
        {"rename", "Alice A1A", "Alice\r\nA1A"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        auto run = users(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_THAT(run.err, ::testing::AnyOf(HasSubstr("control characters"), HasSubstr("UTF-8")));
    }
    EXPECT_EQ(vx::testing::storedDesigners(dir), std::vector<std::string>{"Alice A1A"});
}

// A damaged user file is reported and not written.
TEST_F(UsersCommandTest, DamagedUserFileIsNotWritten) {
    ASSERT_EQ(users({"add", "Alice A1A"}).status, 0);
    const std::string bytes = vx::testing::damageUserFile(dir);
    for (auto args : std::vector<std::vector<std::string>>{{"add", "Bob B2B"}, {"list"}}) {
        SCOPED_TRACE(args[0]);
        auto run = users(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_THAT(run.err, HasSubstr("damaged"));
    }
    EXPECT_EQ(vx::testing::slurp(shell::UserFile::pathIn(dir)), bytes);
}

TEST_F(UsersCommandTest, TakesNamesThatLookLikeOptionsAfterADoubleDash) {
    EXPECT_EQ(users({"add", "--", "-x- DL1"}).status, 0);
    EXPECT_EQ(users({"list"}).out, "-x- DL1\n");
}

}  // namespace
}  // namespace vx::cli
