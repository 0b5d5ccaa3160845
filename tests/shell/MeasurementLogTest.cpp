// SPDX-License-Identifier: GPL-3.0-or-later
// The measurements log in the user file: its round trip, what it refuses, files of the earlier
// schemas brought to this one with every profile kept, a locked file, a writer killed at any
// moment, and a failure at any step of a change.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <set>
#include <thread>

#include "platform/files/FileFaults.h"
#include "shell/MeasurementLog.h"
#include "shell/UserFile.h"
#include "support/Designers.h"
#include "support/FolderTest.h"
#include "support/TestFiles.h"

namespace vx::shell {
namespace {

using platform::FileFaults;
using ::testing::AnyOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using enum Field;

Decimal d(std::string_view text) {
    return Decimal::fromText(text).value();
}

Record firstDesign() {
    Record r;
    for (const auto& [field, value] :
         {std::pair{F, "7.1"}, {CD, "2"}, {LD, "6"}, {WD, "0.04"}, {SP, "0.04"}, {CCD, "1.5"}})
        r.set(field, d(value));
    return r;
}

Measurement entry(const char* turns, const char* note = "") {
    Measurement m;
    m.date = "2024-05-01";
    m.turns = d(turns);
    m.resonanceMHz = d("7.085");
    m.note = note;
    return m;
}

std::vector<std::string> notes(const UserFile::MeasurementList& list) {
    std::vector<std::string> out;
    for (const auto& row : list.entries) out.push_back(row.entry.note);
    return out;
}

bool sameEntry(const Measurement& a, const Measurement& b) {
    return a.date == b.date && a.turns == b.turns && a.resonanceMHz == b.resonanceMHz &&
           a.bandwidthKHz == b.bandwidthKHz && a.bandwidthKind == b.bandwidthKind && a.swr == b.swr &&
           a.note == b.note;
}

class MeasurementLogTest : public vx::testing::FolderTest {
protected:
    std::shared_ptr<UserFile> open() {
        auto file = UserFile::open(folder_);
        EXPECT_TRUE(file) << file.reason();
        return file.valueOr(nullptr);
    }
    const DesignKey key_ = designKeyOf(firstDesign(), UnitSystem::Imperial);
};

TEST(DesignKey, IsTheAntennaAsBuilt) {
    const DesignKey key = designKeyOf(firstDesign(), UnitSystem::Imperial);
    // The defaults a recalculation fills in are part of it, so typed and loaded designs agree.
    EXPECT_EQ(key.entries, "F=7.1 CD=2 LD=6 WD=0.04 SP=0.04 CCD=1.5 PCCD=2 SCD=1.5 DPS=6");
    Record computed = firstDesign();
    fullRecalculation(computed, UnitSystem::Imperial);
    EXPECT_EQ(designKeyOf(computed, UnitSystem::Imperial), key);
    // The factor it calibrates and the bandwidth it measures build no other antenna.
    Record other = firstDesign();
    other.set(FAC, d("3.4"));
    other.set(MBW, d("25"));
    EXPECT_EQ(designKeyOf(other, UnitSystem::Imperial), key);
    // The unit system and any entry of the antenna do.
    EXPECT_NE(designKeyOf(firstDesign(), UnitSystem::Metric), key);
    other.set(CCD, d("1.6"));
    EXPECT_NE(designKeyOf(other, UnitSystem::Imperial), key);
}

TEST_F(MeasurementLogTest, EntriesGoInAndComeBackAsTheyWere) {
    auto file = open();
    Measurement full = entry("30.25", "first wound, before pruning: Grüße");
    full.date = "2024-04-30";
    full.resonanceMHz = d("6.9125");
    full.bandwidthKHz = d("18.5");
    full.bandwidthKind = BandwidthKind::Swr2;
    full.swr = d("1.35");
    const Measurement bare = entry("28.5");
    const auto first = file->addMeasurement(key_, full);
    ASSERT_TRUE(first) << first.reason();
    const auto second = file->addMeasurement(key_, bare);
    ASSERT_TRUE(second) << second.reason();
    const DesignKey metric = designKeyOf(firstDesign(), UnitSystem::Metric);
    ASSERT_TRUE(file->addMeasurement(metric, entry("3", "another design")));
    file.reset();

    file = open();  // read back through a new connection
    const auto list = file->measurements(key_);
    ASSERT_TRUE(list) << list.reason();
    ASSERT_EQ(list->entries.size(), 2u);
    EXPECT_EQ(list->unreadable, 0);
    EXPECT_EQ(list->entries[0].entry.id, *first);
    EXPECT_TRUE(sameEntry(list->entries[0].entry, full));
    EXPECT_TRUE(sameEntry(list->entries[1].entry, bare));
    EXPECT_EQ(list->entries[0].design, key_);
    EXPECT_THAT(notes(file->measurements(metric).value()), ElementsAre("another design"));
    EXPECT_EQ(file->allMeasurements().value().entries.size(), 3u);

    Measurement changed = list->entries[1].entry;
    changed.turns = d("28.25");
    changed.swr = d("1.1");
    changed.note = "pruned a quarter turn";
    ASSERT_TRUE(file->updateMeasurement(changed));
    const auto found = file->findMeasurement(changed.id);
    ASSERT_TRUE(found && *found);
    EXPECT_TRUE(sameEntry((*found)->entry, changed));
    EXPECT_EQ((*found)->design, key_);  // the design stays

    ASSERT_TRUE(file->removeMeasurement(*first));
    EXPECT_THAT(notes(file->measurements(key_).value()), ElementsAre("pruned a quarter turn"));
    EXPECT_EQ(file->removeMeasurement(*first).kind(), StatusKind::NotFound);
    changed.id = *first;
    EXPECT_EQ(file->updateMeasurement(changed).kind(), StatusKind::NotFound);
    EXPECT_FALSE(file->findMeasurement(*first).value());
    // The figures are plain decimal text that any program reads.
    file.reset();
    EXPECT_EQ(vx::testing::otherProgram(folder_,
                                        "SELECT 1 FROM measurements WHERE turns = '28.25' AND swr = '1.1'"),
              SQLITE_OK);
}

TEST_F(MeasurementLogTest, RefusesWhatIsNoEntryAndStoresNothing) {
    auto file = open();
    struct Case {
        const char* name;
        std::function<void(Measurement&)> change;
        const char* says;
    } cases[] = {
        {"no date", [](Measurement& m) { m.date = ""; }, "calendar date"},
        {"30 February", [](Measurement& m) { m.date = "2023-02-29"; }, "calendar date"},
        {"date written otherwise", [](Measurement& m) { m.date = "01.05.2024"; }, "YYYY-MM-DD"},
        {"no turns", [](Measurement& m) { m.turns = Decimal(); }, "The turns must be above 0"},
        {"turns to thousandths", [](Measurement& m) { m.turns = d("28.125"); }, "2 decimal places"},
        {"negative resonance", [](Measurement& m) { m.resonanceMHz = d("-7.1"); }, "The resonance in MHz"},
        {"bandwidth without its kind", [](Measurement& m) { m.bandwidthKHz = d("20"); }, "needs its kind"},
        {"kind without a bandwidth", [](Measurement& m) { m.bandwidthKind = BandwidthKind::ThreeDb; },
         "needs its kind"},
        {"SWR below 1", [](Measurement& m) { m.swr = d("0.9"); }, "The SWR must be at least 1"},
        {"a line break in the note", [](Measurement& m) { m.note = "one\ntwo"; },
         "A note cannot hold line breaks"},
        {"bytes that are not text", [](Measurement& m) { m.note = "caf\xC3"; }, "UTF-8"},
        {"a long note", [](Measurement& m) { m.note = std::string(201, 'x'); }, "200 characters"},
    };
    ASSERT_TRUE(file->addMeasurement(key_, entry("28", "kept")));
    const auto id = file->measurements(key_).value().entries.front().entry.id;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Measurement m = entry("28");
        c.change(m);
        const auto added = file->addMeasurement(key_, m);
        EXPECT_EQ(added.kind(), StatusKind::Invalid);
        EXPECT_THAT(added.reason(), HasSubstr(c.says));
        m.id = id;
        EXPECT_EQ(file->updateMeasurement(m).kind(), StatusKind::Invalid);
    }
    EXPECT_THAT(notes(file->measurements(key_).value()), ElementsAre("kept"));
    // Two hundred characters, not bytes, are a note.
    Measurement longest = entry("28", "");
    for (int i = 0; i < 200; ++i) longest.note += "\u00E9";
    EXPECT_TRUE(file->addMeasurement(key_, longest));
}

TEST_F(MeasurementLogTest, RowsOfAnotherProgramThatAreNoEntryAreLeftOutAndCounted) {
    auto file = open();
    ASSERT_TRUE(file->addMeasurement(key_, entry("28", "good")));
    file.reset();
    const std::string design = "'" + key_.entries + "'";
    for (const std::string& values : {"'imperial', " + design + ", '2024-01-01', 'many', '7.1'",
                                      "'furlongs', " + design + ", '2024-01-01', '28', '7.1'",
                                      "'imperial', " + design + ", 'yesterday', '28', '7.1'"}) {
        EXPECT_EQ(vx::testing::otherProgram(folder_,
                                            "INSERT INTO measurements (units, design, measured_on, turns, "
                                            "resonance_mhz) VALUES (" +
                                                values + ")"),
                  SQLITE_OK);
    }
    file = open();
    const auto list = file->measurements(key_);
    ASSERT_TRUE(list);
    EXPECT_THAT(notes(*list), ElementsAre("good"));
    EXPECT_EQ(list->unreadable, 2);  // the third is of no design this program makes
    EXPECT_EQ(file->allMeasurements().value().unreadable, 3);
}

// The user file as this program wrote it before the log: usr_key a column, user_version 1.
void writeFileWithoutLog(const std::filesystem::path& folder, std::initializer_list<const char*> names) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(UserFile::pathIn(folder).c_str(), &db), SQLITE_OK);
    std::string sql =
        "CREATE TABLE VX1 (id INTEGER PRIMARY KEY AUTOINCREMENT, USER TEXT NOT NULL, usr_key TEXT);"
        "CREATE UNIQUE INDEX usr_key ON VX1 (usr_key) WHERE usr_key <> '';"
        "PRAGMA user_version = 1;";
    for (const char* name : names) {
        sql +=
            "INSERT INTO VX1 (USER, usr_key) VALUES ('" + paddedUser(name) + "', '" + userKeyOf(name) + "');";
    }
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

int userVersion(const std::filesystem::path& folder) {
    sqlite3* db = nullptr;
    sqlite3_open(UserFile::pathIn(folder).c_str(), &db);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &stmt, nullptr);
    const int version = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -1;
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return version;
}

TEST_F(MeasurementLogTest, FilesOfTheEarlierSchemasGetTheLogAndKeepEveryProfile) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> write;
    } cases[] = {
        {"before names were folded",
         [](const std::filesystem::path& folder) {
             vx::testing::writeEarlierUserFile(folder, {"Ada A1A", "", "bo b2b", "Cy C3C"});
         }},
        {"before the log",
         [](const std::filesystem::path& folder) {
             writeFileWithoutLog(folder, {"Ada A1A", "", "bo b2b", "Cy C3C"});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(UserFile::pathIn(folder_));
        c.write(folder_);
        {
            auto file = open();
            ASSERT_TRUE(file);
            EXPECT_TRUE(file->measurements(key_).value().entries.empty());
            ASSERT_TRUE(file->addMeasurement(key_, entry("28", "after the upgrade")));
        }
        EXPECT_EQ(vx::testing::storedDesigners(folder_),
                  (std::vector<std::string>{"Ada A1A", "", "bo b2b", "Cy C3C"}));
        EXPECT_EQ(userVersion(folder_), 2);
        EXPECT_EQ(vx::testing::otherProgram(folder_, "PRAGMA integrity_check"), SQLITE_OK);
        auto file = open();
        EXPECT_THAT(notes(file->measurements(key_).value()), ElementsAre("after the upgrade"));
    }
}

// Another program holds the file: the change is refused once the wait for it is over, saying so,
// and nothing is lost.
TEST_F(MeasurementLogTest, LockedFileIsReportedAndLosesNothing) {
    auto file = open();
    ASSERT_TRUE(file->addMeasurement(key_, entry("28", "kept")));
    const auto id = file->measurements(key_).value().entries.front().entry.id;
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file->path().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    const auto added = file->addMeasurement(key_, entry("27", "while locked"));
    EXPECT_EQ(added.kind(), StatusKind::Busy);
    EXPECT_THAT(added.reason(), HasSubstr(file->path().string()));
    EXPECT_THAT(added.reason(), HasSubstr("locked"));
    EXPECT_EQ(file->removeMeasurement(id).kind(), StatusKind::Busy);
    EXPECT_EQ(file->measurements(key_).kind(), StatusKind::Busy);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_THAT(notes(file->measurements(key_).value()), ElementsAre("kept"));
    ASSERT_TRUE(file->addMeasurement(key_, entry("27", "after")));
}

// A writer killed at any moment of its changes: the file stays whole, every change it finished
// is there and none is there in part, and the profiles are untouched.
TEST_F(MeasurementLogTest, AWriterKilledAtAnyMomentLeavesWholeEntriesOnly) {
    vx::testing::addDesigners(folder_, {"Ada A1A", "Bo B2B"});
    ASSERT_FALSE(UserFile::isOpen(folder_));  // the child opens a connection of its own
    std::mt19937 random(27);
    int killedInTheMiddle = 0;
    std::set<std::size_t> waiting;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            auto opened = UserFile::open(folder_);
            if (!opened) ::_exit(3);
            (void)!::write(ready[1], "y", 1);
            // Entries numbered on from those there, each added and then given its SWR.
            const auto before = (*opened)->measurements(key_);
            int next = before ? static_cast<int>(before->entries.size()) + 1 : 1;
            for (;; ++next) {
                Measurement m = entry("28", ("entry " + std::to_string(next)).c_str());
                m.turns = Decimal::fromInt(next);
                const auto id = (*opened)->addMeasurement(key_, m);
                if (!id) ::_exit(4);
                m.id = *id;
                m.swr = d("1.5");
                if (!(*opened)->updateMeasurement(m)) ::_exit(5);
            }
        }
        ::close(ready[1]);
        char c = 0;
        ASSERT_EQ(::read(ready[0], &c, 1), 1);
        ::close(ready[0]);
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution(500, 30000)(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << status;

        EXPECT_EQ(vx::testing::otherProgram(folder_, "PRAGMA integrity_check"), SQLITE_OK);
        auto file = open();
        ASSERT_TRUE(file);
        const auto list = file->measurements(key_);
        ASSERT_TRUE(list) << list.reason();
        EXPECT_EQ(list->unreadable, 0);
        for (std::size_t i = 0; i < list->entries.size(); ++i) {
            const Measurement& m = list->entries[i].entry;
            EXPECT_EQ(m.note, "entry " + std::to_string(i + 1));
            EXPECT_EQ(m.turns, Decimal::fromInt(static_cast<std::int64_t>(i + 1)));
            // Only the last of a round may be waiting for its SWR: the kill came between its two
            // changes.
            if (i + 1 < list->entries.size() && !waiting.contains(i)) {
                EXPECT_EQ(m.swr, d("1.5")) << m.note;
            } else if (i + 1 == list->entries.size() && !m.swr) {
                ++killedInTheMiddle;
                waiting.insert(i);
            }
        }
        EXPECT_EQ(vx::testing::storedDesigners(folder_), (std::vector<std::string>{"Ada A1A", "Bo B2B"}));
        file.reset();
    }
    RecordProperty("killed between the two changes of an entry", killedInTheMiddle);
}

// Every step of an add, an update and a remove: a failure is reported, and the log is then as it
// was before the change was tried.
TEST_F(MeasurementLogTest, LosesNothingWhateverStepFails) {
    struct Change {
        const char* what;
        std::function<Status(UserFile&, std::int64_t second)> apply;
        std::vector<std::string> after;
    } changes[] = {
        {"add",
         [this](UserFile& f, std::int64_t) { return f.addMeasurement(key_, entry("27", "d")).status(); },
         {"a", "b", "c", "d"}},
        {"update",
         [](UserFile& f, std::int64_t id) {
             Measurement m = entry("29", "B");
             m.id = id;
             return f.updateMeasurement(m);
         },
         {"a", "B", "c"}},
        {"remove", [](UserFile& f, std::int64_t id) { return f.removeMeasurement(id); }, {"a", "c"}},
    };
    const auto stored = [&] {
        EXPECT_FALSE(UserFile::isOpen(folder_));
        auto file = open();
        return file ? notes(file->measurements(key_).value()) : std::vector<std::string>{};
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        std::int64_t second = 0;
        auto fresh = [&] {
            FileFaults::reset();
            std::filesystem::remove(UserFile::pathIn(folder_));
            auto file = open();
            for (const char* note : {"a", "b", "c"}) {
                const auto id = file->addMeasurement(key_, entry("28", note));
                EXPECT_TRUE(id) << id.reason();
                if (std::string_view(note) == "b") second = id.valueOr(0);
            }
            return file;
        };
        auto file = fresh();
        FileFaults::reset();
        ASSERT_TRUE(change.apply(*file, second));
        const std::int64_t steps = FileFaults::steps();
        file.reset();
        ASSERT_GE(steps, 2);
        EXPECT_EQ(stored(), change.after);
        for (std::int64_t n = 1; n <= steps; ++n) {
            SCOPED_TRACE("failing step " + std::to_string(n) + " of " + std::to_string(steps));
            file = fresh();
            FileFaults::failAt(n);
            const Status error = change.apply(*file, second);
            FileFaults::reset();
            EXPECT_THAT(error.kind(), AnyOf(StatusKind::Io, StatusKind::NoSpace)) << error.reason();
            EXPECT_THAT(error.reason(), HasSubstr("VX1.db"));
            file.reset();
            EXPECT_EQ(stored(), (std::vector<std::string>{"a", "b", "c"}));
        }
    }
}

}  // namespace
}  // namespace vx::shell
