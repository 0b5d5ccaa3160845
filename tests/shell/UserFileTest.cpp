// SPDX-License-Identifier: GPL-3.0-or-later
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <thread>

#include "shell/UserFile.h"
#include "support/Designers.h"
#include "support/TempFolder.h"
#include "support/TestFiles.h"

namespace vx::shell {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using vx::testing::otherProgram;
using vx::testing::spit;
using vx::testing::TempFolder;

std::vector<std::string> names(const std::vector<UserRecord>& records) {
    std::vector<std::string> result;
    for (const auto& r : records) result.push_back(trimmedUser(r.user));
    return result;
}

class UserFileTest : public ::testing::Test {
protected:
    std::shared_ptr<UserFile> openFile() {
        auto file = UserFile::open(folder.path());
        EXPECT_TRUE(file) << file.reason();
        return file.valueOr(nullptr);
    }
    TempFolder folder;
};

TEST_F(UserFileTest, IsCreatedEmptyWhenFirstOpened) {
    ASSERT_FALSE(std::filesystem::exists(folder.path() / "VX1.db"));
    auto file = openFile();
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "VX1.db"));
    EXPECT_EQ(file->path(), folder.path() / "VX1.db");
    EXPECT_TRUE(file->byKey().value().empty());
    EXPECT_TRUE(file->inStoredOrder().value().empty());
}

TEST_F(UserFileTest, ListsByKeyIgnoringCaseAndKeepsStoredOrder) {
    auto file = openFile();
    for (const char* name : {"charlie K1C", "alice A1A", "Bob B2B"}) ASSERT_TRUE(file->insert(name));
    EXPECT_THAT(names(file->byKey().value()), ElementsAre("alice A1A", "Bob B2B", "charlie K1C"));
    EXPECT_THAT(names(file->inStoredOrder().value()), ElementsAre("charlie K1C", "alice A1A", "Bob B2B"));
    for (const auto& record : file->inStoredOrder().value()) EXPECT_EQ(record.user.size(), kUserWidth);
    EXPECT_EQ(file->inStoredOrder().value().front().user, "charlie K1C" + std::string(29, ' '));
}

TEST_F(UserFileTest, RefusesANameAlreadyInTheKeyIgnoringCase) {
    auto file = openFile();
    const auto aliceId = file->insert("Alice A1A");
    const auto bobId = file->insert("Bob B2B");
    ASSERT_TRUE(aliceId && bobId);
    for (const char* duplicate : {"Alice A1A", "ALICE a1a", "alice a1a   "}) {
        SCOPED_TRACE(duplicate);
        const auto added = file->insert(duplicate);
        EXPECT_EQ(added.kind(), StatusKind::AlreadyExists);
        EXPECT_THAT(added.reason(), HasSubstr("The designer profiles already hold the name"));
        EXPECT_EQ(file->update(*bobId, duplicate).kind(), StatusKind::AlreadyExists);
    }
    EXPECT_THAT(names(file->inStoredOrder().value()), ElementsAre("Alice A1A", "Bob B2B"));
    // A record may be rewritten with its own name in other letters.
    EXPECT_TRUE(file->update(*aliceId, "ALICE A1A"));
    EXPECT_THAT(names(file->byKey().value()), ElementsAre("ALICE A1A", "Bob B2B"));
}

TEST_F(UserFileTest, BlankNamesAreStoredOutsideTheKey) {
    auto file = openFile();
    const auto id = file->insert("Alice A1A");
    ASSERT_TRUE(id);
    ASSERT_TRUE(file->insert(""));
    ASSERT_TRUE(file->insert("   "));    // blank names never collide
    ASSERT_TRUE(file->update(*id, ""));  // a name erased to blank
    EXPECT_TRUE(file->byKey().value().empty());
    EXPECT_FALSE(file->findByKey("Alice A1A").value());
    EXPECT_FALSE(file->findByKey("").value());
    auto stored = file->inStoredOrder().value();
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[0].id, *id);
    for (const auto& record : stored) EXPECT_EQ(record.user, std::string(kUserWidth, ' '));
    // The erased name is free again.
    EXPECT_TRUE(file->insert("alice a1a"));
}

TEST_F(UserFileTest, FindsChangesAndRemovesByKey) {
    auto file = openFile();
    ASSERT_TRUE(file->insert("Alice A1A"));
    ASSERT_TRUE(file->insert("Bob B2B"));
    const auto bob = file->findByKey("bob b2b  ").value();
    ASSERT_TRUE(bob);
    EXPECT_EQ(trimmedUser(bob->user), "Bob B2B");
    ASSERT_TRUE(file->update(bob->id, "Robert B2B"));
    EXPECT_THAT(names(file->byKey().value()), ElementsAre("Alice A1A", "Robert B2B"));
    ASSERT_TRUE(file->remove(bob->id));
    EXPECT_THAT(names(file->byKey().value()), ElementsAre("Alice A1A"));
    EXPECT_EQ(file->remove(bob->id).kind(), StatusKind::NotFound);
    EXPECT_EQ(file->update(bob->id, "Carol").kind(), StatusKind::NotFound);
}

TEST_F(UserFileTest, CutsNamesToFortyCharacters) {
    struct Case {
        std::string given, stored;
    } cases[] = {
        {std::string(45, 'a'), std::string(40, 'a')},
        {std::string(39, 'b') + "\xC3\xA9", std::string(39, 'b') + "\xC3\xA9"},  // 40 characters
        {std::string(40, 'c') + "\xC3\xA9", std::string(40, 'c')},               // never split é
        {"J\xC3\xBCrgen DL1", "J\xC3\xBCrgen DL1" + std::string(30, ' ')},       // padded by characters
        {"O'Brien \"x\"); DROP TABLE VX1;--", "O'Brien \"x\"); DROP TABLE VX1;--" + std::string(9, ' ')},
    };
    auto file = openFile();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        const auto id = file->insert(c.given);
        ASSERT_TRUE(id);
        const auto found = file->findByKey(c.given).value();
        ASSERT_TRUE(found);
        EXPECT_EQ(found->id, *id);
        EXPECT_EQ(trimmedUser(found->user), trimmedUser(c.stored));
        EXPECT_EQ(paddedUser(c.given), c.stored);
    }
    EXPECT_EQ(file->inStoredOrder().value().size(), std::size(cases));
}

TEST_F(UserFileTest, OpensAreCountedAndShareOneConnection) {
    EXPECT_FALSE(UserFile::isOpen(folder.path()));
    auto first = openFile();
    auto nested = openFile();
    auto sameFileOtherSpelling = UserFile::open(folder.path() / ".").valueOr(nullptr);
    EXPECT_EQ(first, nested);
    EXPECT_EQ(first, sameFileOtherSpelling);
    ASSERT_TRUE(nested->insert("Alice A1A"));
    EXPECT_THAT(names(first->byKey().value()), ElementsAre("Alice A1A"));

    nested.reset();
    sameFileOtherSpelling.reset();
    EXPECT_TRUE(UserFile::isOpen(folder.path()));
    first.reset();
    EXPECT_FALSE(UserFile::isOpen(folder.path()));

    auto again = openFile();
    EXPECT_THAT(names(again->byKey().value()), ElementsAre("Alice A1A"));
}

TEST_F(UserFileTest, FilesOfTwoFoldersAreSeparate) {
    TempFolder other;
    auto here = openFile();
    auto thereOpened = UserFile::open(other.path());
    ASSERT_TRUE(thereOpened) << thereOpened.reason();
    auto there = thereOpened.valueOr(nullptr);
    EXPECT_NE(here, there);
    ASSERT_TRUE(here->insert("Alice A1A"));
    ASSERT_TRUE(there->insert("alice a1a"));  // its own key
    EXPECT_THAT(names(there->byKey().value()), ElementsAre("alice a1a"));
}

// Another program with the file open at the same time sees our writes at once, and we see its.
TEST_F(UserFileTest, IsSharedWithAnotherProgram) {
    auto file = openFile();
    ASSERT_TRUE(file->insert("Alice A1A"));
    EXPECT_EQ(otherProgram(folder.path(), "INSERT INTO VX1 (USER) VALUES ('bob B2B')"), SQLITE_OK);
    // A program that fills usr_key as we do meets our key.
    EXPECT_EQ(
        otherProgram(folder.path(), "INSERT INTO VX1 (USER, usr_key) VALUES ('ALICE A1A', 'alice a1a')"),
        SQLITE_CONSTRAINT);
    EXPECT_THAT(names(file->byKey().value()), ElementsAre("Alice A1A", "bob B2B"));
    // One that leaves usr_key out can add a name we hold: it stays in the file, out of the key.
    EXPECT_EQ(otherProgram(folder.path(), "INSERT INTO VX1 (USER) VALUES ('ALICE a1a')"), SQLITE_OK);
    EXPECT_THAT(names(file->byKey().value()), ElementsAre("Alice A1A", "bob B2B"));
    const auto listing = file->listing().value();
    ASSERT_EQ(listing.size(), 3u);
    EXPECT_EQ(trimmedUser(listing[1].user), "ALICE a1a");
    EXPECT_EQ(listing[1].sameNameAs, "Alice A1A");
    // Its unkeyed bob is keyed before our next write, so that write meets it.
    EXPECT_EQ(file->insert("BOB b2b").kind(), StatusKind::AlreadyExists);
    ASSERT_TRUE(file->insert("Carol K3C"));
    // A name it changes behind our back is keyed afresh: the old one is free again, and a record
    // left out for holding it again takes it.
    EXPECT_EQ(otherProgram(folder.path(), "UPDATE VX1 SET USER = 'Dave D4D' WHERE USER LIKE 'bob%'"),
              SQLITE_OK);
    EXPECT_EQ(otherProgram(folder.path(), "UPDATE VX1 SET USER = 'Erin E5E' WHERE id = 1"), SQLITE_OK);
    EXPECT_TRUE(file->insert("Bob B2B"));
    EXPECT_EQ(file->insert("alice a1a").kind(), StatusKind::AlreadyExists);
    EXPECT_THAT(names(file->byKey().value()),
                ElementsAre("ALICE a1a", "Bob B2B", "Carol K3C", "Dave D4D", "Erin E5E"));
}

// Names are one name when they are equal under Unicode case folding, in every script.
TEST_F(UserFileTest, NamesInEveryScriptAreComparedCaseBlind) {
    struct Case {
        const char* stored;
        const char* other;
        bool sameName;
    } cases[] = {
        {"J\u00FCrgen DL1ABC", "J\u00DCRGEN DL1ABC", true},
        {"J\u00FCrgen DL1ABC", "jurgen dl1abc", false},  // another letter, not another case
        {"Stra\u00DFe DL2", "STRA\u1E9EE dl2", true},    // the capital sharp s
        {"Stra\u00DFe DL2", "STRASSE DL2", false},       // ss is a spelling, not a case
        {"\u00C9mile F1EM", "\u00E9mile f1em", true},
        {"Fran\u00E7ois F6", "FRAN\u00C7OIS f6", true},
        {"\u0152dipe F5", "\u0153DIPE f5", true},
        {"\u00C9mile F1EM", "Emile F1EM", false},
        {"\u03A3\u03BF\u03C6\u03AF\u03B1 SV1AA", "\u03A3\u039F\u03A6\u038A\u0391 sv1aa", true},
        {"\u039F\u03B4\u03C5\u03C3\u03C3\u03AD\u03B1\u03C2 SV2",
         "\u039F\u0394\u03A5\u03A3\u03A3\u0388\u0391\u03A3 SV2", true},  // the final sigma
        {"\u03A3\u03BF\u03C6\u03AF\u03B1 SV1AA", "\u03A3\u03BF\u03C6\u03B9\u03B1 SV1AA", false},  // the tonos
        // Names that look alike: an accent typed as its own mark, blanks of other kinds at the
        // ends, invisible code points anywhere.
        {"Jos\u00E9 EA1", "Jose\u0301 EA1", true},
        {"JOSE\u0301 EA1", "jos\u00E9 ea1", true},
        {"Anna K2AN", "Anna K2AN\u00A0", true},
        {"Anna K2AN", "\u3000Anna K2AN\u2003", true},
        {"Anna K2AN", "Anna K2AN\u200B", true},
        {"Anna K2AN", "\uFEFFAnna K2AN", true},
        {"Anna K2AN", "An\u200Bna K2\u00ADAN", true},
        {"Anna K2AN", "Anna\u00A0K2AN", false},  // a blank inside is a blank, if another one
        {"Jos\u00E9 EA1", "Jose EA1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " / " + c.other);
        std::filesystem::remove(UserFile::pathIn(folder.path()));
        auto file = openFile();
        const auto stored = file->insert(c.stored);
        const auto bob = file->insert("Bob B2B");
        ASSERT_TRUE(stored && bob);
        const auto added = file->insert(c.other);
        EXPECT_EQ(added.kind(), c.sameName ? StatusKind::AlreadyExists : StatusKind::Ok);
        if (c.sameName) {
            EXPECT_EQ(file->update(*bob, c.other).kind(), StatusKind::AlreadyExists);
            const auto found = file->findByKey(c.other).value();
            ASSERT_TRUE(found);
            EXPECT_EQ(found->id, *stored);
            EXPECT_TRUE(file->update(*stored, c.other));  // its own name in other letters
        }
        EXPECT_EQ(file->byKey().value().size(), c.sameName ? 2u : 3u);
    }
}

// A name is stored as it was typed, without the blanks and invisible code points at its ends,
// and a duplicate is refused quoting the stored name it would be.
TEST_F(UserFileTest, StoresTheNameAsTypedTrimmedAndQuotesItWhenRefusingALookAlike) {
    auto file = openFile();
    ASSERT_TRUE(file->insert("\u00A0\u200BJose\u0301 EA1\u3000 "));
    EXPECT_THAT(names(file->inStoredOrder().value()), ElementsAre("Jose\u0301 EA1"));
    const auto added = file->insert("JOS\u00C9 ea1");
    EXPECT_EQ(added.kind(), StatusKind::AlreadyExists);
    EXPECT_EQ(added.reason(),
              "The designer profiles already hold the name \"Jose\u0301 EA1\" (names are compared without "
              "regard to letter case, to how their accents are typed and to invisible characters).");
    const auto bob = file->insert("Bob B2B");
    ASSERT_TRUE(bob);
    EXPECT_EQ(file->update(*bob, "jos\u00E9 EA1\u200B").reason(), added.reason());
}

TEST_F(UserFileTest, ListsAccentedNamesBesideTheirBaseLetters) {
    auto file = openFile();
    for (const char* name : {"zoe Z1Z", "\u00C8ve E1E", "\u00C9mile F1EM", "adam A1A", "Eve E1E",
                             "\u03A9mega SV9", "\u0386\u03BD\u03BD\u03B1 SV1", "\u00D6zil DL3"}) {
        ASSERT_TRUE(file->insert(name)) << name;
    }
    EXPECT_THAT(names(file->byKey().value()),
                ElementsAre("adam A1A", "\u00C9mile F1EM", "Eve E1E", "\u00C8ve E1E", "\u00D6zil DL3",
                            "zoe Z1Z", "\u0386\u03BD\u03BD\u03B1 SV1", "\u03A9mega SV9"));
}

// A file of the earlier schema is brought to this one: every profile stays, names that are one
// name now are reported, and the file stays one that any program can read and write.
TEST_F(UserFileTest, FileOfTheEarlierSchemaKeepsEveryProfile) {
    vx::testing::writeEarlierUserFile(
        folder.path(), {"J\u00DCRGEN DL1ABC", "alice A1A", "J\u00FCrgen DL1ABC", "", "\u00C9mile F1EM",
                        "\u00E9mile f1em", "ALICE a1a x"});
    const std::vector<std::string> before = {
        "J\u00DCRGEN DL1ABC", "alice A1A",       "J\u00FCrgen DL1ABC", "",
        "\u00C9mile F1EM",    "\u00E9mile f1em", "ALICE a1a x"};
    for (int round = 0; round < 2; ++round) {  // opened again, it stays as the upgrade left it
        SCOPED_TRACE(round);
        auto file = openFile();
        ASSERT_TRUE(file);
        EXPECT_EQ(names(file->inStoredOrder().value()), before);
        EXPECT_THAT(names(file->byKey().value()),
                    ElementsAre("alice A1A", "ALICE a1a x", "\u00C9mile F1EM", "J\u00DCRGEN DL1ABC"));
        const auto listing = file->listing().value();
        std::vector<std::pair<std::string, std::string>> listed;
        for (const auto& record : listing) listed.emplace_back(trimmedUser(record.user), record.sameNameAs);
        EXPECT_THAT(
            listed,
            ElementsAre(std::pair<std::string, std::string>{"alice A1A", ""},
                        std::pair<std::string, std::string>{"ALICE a1a x", ""},
                        std::pair<std::string, std::string>{"\u00C9mile F1EM", ""},
                        std::pair<std::string, std::string>{"\u00E9mile f1em", "\u00C9mile F1EM"},
                        std::pair<std::string, std::string>{"J\u00DCRGEN DL1ABC", ""},
                        std::pair<std::string, std::string>{"J\u00FCrgen DL1ABC", "J\u00DCRGEN DL1ABC"}));
        EXPECT_EQ(file->insert("j\u00FCrgen dl1abc").kind(), StatusKind::AlreadyExists);
    }
    // Any program reads it without a collation or function of ours.
    EXPECT_EQ(vx::testing::otherProgram(folder.path(), "SELECT USER, usr_key FROM VX1 ORDER BY usr_key"),
              SQLITE_OK);
    EXPECT_EQ(vx::testing::otherProgram(folder.path(), "PRAGMA integrity_check"), SQLITE_OK);
    // Deleting the profile that holds a name puts the one left out into the key.
    auto file = openFile();
    ASSERT_TRUE(file->remove(file->findByKey("j\u00FCrgen dl1abc").value()->id));
    EXPECT_THAT(names(file->byKey().value()),
                ElementsAre("alice A1A", "ALICE a1a x", "\u00C9mile F1EM", "J\u00FCrgen DL1ABC"));
    EXPECT_EQ(file->insert("J\u00DCRGEN dl1abc").kind(), StatusKind::AlreadyExists);
}

TEST_F(UserFileTest, RefusesNamesThatWouldBreakTheResultsLines) {
    auto file = openFile();
    const auto id = file->insert("Alice A1A");
    ASSERT_TRUE(id);
    for (const char* name : {"Bob\nB2B", "Bob\r\nB2B", "Bob\tB2B", "Bob\x7F", "Bob \u0085", "Bob\u2028B2B",
                             "Bob \xFF\xFE", "Bob \xC3"}) {
        SCOPED_TRACE(name);
        const auto added = file->insert(name);
        EXPECT_EQ(added.kind(), StatusKind::Invalid);
        EXPECT_THAT(added.reason(), ::testing::AnyOf(HasSubstr("control characters"), HasSubstr("UTF-8")));
        EXPECT_EQ(file->update(*id, name).kind(), StatusKind::Invalid);
    }
    EXPECT_THAT(names(file->inStoredOrder().value()), ElementsAre("Alice A1A"));
}

// A file that another program holds locked is waited for while that program's transaction
// lasts, and reported as busy, naming the file, once the wait is over: never a hang.
TEST_F(UserFileTest, LockedFileIsWaitedForThenReportedBusy) {
    auto file = openFile();
    ASSERT_TRUE(file->insert("Alice A1A"));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file->path().c_str(), &other), SQLITE_OK);
    // A write of another program that ends within moments.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    std::thread ending([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    });
    EXPECT_TRUE(file->insert("Bob B2B"));
    ending.join();
    // One that goes on.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    const auto start = std::chrono::steady_clock::now();
    const auto read = file->inStoredOrder();
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(read.kind(), StatusKind::Busy);
    EXPECT_THAT(read.reason(), HasSubstr(file->path().string()));
    EXPECT_LT(waited, std::chrono::seconds(30));  // a guard against a hang, not a speed goal
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_THAT(names(file->byKey().value()), ElementsAre("Alice A1A", "Bob B2B"));
}

// A damaged file is reported when it is opened, and left as it is.
TEST_F(UserFileTest, DamagedFileIsReportedAndNotWritten) {
    ASSERT_TRUE(openFile()->insert("Alice A1A"));
    const std::string bytes = vx::testing::damageUserFile(folder.path());
    const auto opened = UserFile::open(folder.path());
    EXPECT_EQ(opened.kind(), StatusKind::Damaged);
    EXPECT_THAT(opened.reason(), HasSubstr(UserFile::pathIn(folder.path()).string()));
    EXPECT_THAT(opened.reason(), HasSubstr("damaged"));
    EXPECT_EQ(vx::testing::slurp(UserFile::pathIn(folder.path())), bytes);
    EXPECT_FALSE(UserFile::isOpen(folder.path()));
}

TEST_F(UserFileTest, ErrorsNameTheFileAndGiveTheSystemsReason) {
    spit(folder.path() / "plain", "not a folder");
    spit(folder.path() / "VX1.db", std::string(4096, 'x'));
    struct Case {
        std::filesystem::path folder;
        const char* reason;
        StatusKind kind;
    } cases[] = {
        {folder.path() / "plain", "Not a directory", StatusKind::NotFound},
        {folder.path() / "missing", "No such file or directory", StatusKind::NotFound},
        {folder.path(), "file is not a database", StatusKind::Damaged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        const auto file = UserFile::open(c.folder);
        EXPECT_FALSE(file);
        EXPECT_EQ(file.kind(), c.kind);
        EXPECT_THAT(file.reason(), HasSubstr((c.folder / "VX1.db").string()));
        EXPECT_THAT(file.reason(), HasSubstr(c.reason));
        EXPECT_FALSE(UserFile::isOpen(c.folder));
    }
}

TEST_F(UserFileTest, WriteErrorsNameTheFile) {
    auto file = openFile();
    ASSERT_TRUE(file->insert("Alice A1A"));
    // Another program removes the table under us.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file->path().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "DROP TABLE VX1", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);

    const auto listed = file->byKey();
    EXPECT_EQ(listed.kind(), StatusKind::Io);
    EXPECT_THAT(listed.reason(), HasSubstr(file->path().string()));
    EXPECT_THAT(listed.reason(), HasSubstr("no such table"));
    const auto added = file->insert("Bob");
    EXPECT_EQ(added.kind(), StatusKind::Io);
    EXPECT_THAT(added.reason(), HasSubstr(file->path().string()));
}

}  // namespace
}  // namespace vx::shell
