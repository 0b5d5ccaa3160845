// SPDX-License-Identifier: GPL-3.0-or-later
// vxcalc log and vxcalc calibrate --from-log run as programs on a saved design: entries in and
// out, what the command line refuses, a locked user file, and the calibration from the log held
// against the calibration from the same turns.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "cli/SavedDesignTest.h"
#include "shell/UserFile.h"
#include "support/CsvText.h"

namespace vx::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Runs the program against a saved design and judges it by exit status, printed keys and error
// text. The tests build argument lists that log() completes with the fixture's folder, and
// listed() reads the entries back between steps. What one run adds reaches the next through the
// user file VX1.db in that folder, so a test adds entries before it lists, removes or calibrates.
// Two tests also open that file themselves, one to look up entries by design key and one to hold a
// lock on it.
class LogCommandTest : public SavedDesignTest {
protected:
    ProgramRun log(std::vector<std::string> args) {
        // The subcommand and folder go in front, so log({"list", "--csv"}) runs "vxcalc log --dir
        // DIR list --csv".
        args.insert(args.begin(), {"log", "--dir", dir()});
        return runVxcalc(std::move(args));
    }
    std::vector<std::string> listed() {
        // A fatal ASSERT needs a void function, so a failed run is recorded here and the lines are
        // still returned. Callers assert the size before they index the result.
        const ProgramRun run = log({"list", design_});
        EXPECT_EQ(run.status, 0) << run.err;
        std::vector<std::string> lines;
        std::istringstream in(run.out);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
};

TEST_F(LogCommandTest, EntriesGoInComeOutAndAreTheDesignsOwn) {
    const ProgramRun first = log({"add", design_, "--turns", "30", "--resonance", "6.95", "--date",
                                  "2024-05-01", "--note", "wound long, Grüße"});
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.keys, std::vector<std::string>{"ID"});
    // This entry uses the --name=value form as well as separate values, and fills the optional
    // fields that the first one leaves out.
    const ProgramRun second = log({"add", design_, "--turns=28.5", "--resonance=7.085", "--date=2024-05-02",
                                   "--bandwidth", "18.5", "--bandwidth-kind", "3db", "--swr", "1.3"});
    ASSERT_EQ(second.status, 0) << second.err;
    // Checks order and layout together: turns and SWR are padded to two decimals (28.5 becomes
    // 28.50, 1.3 becomes 1.30), the resonance stays as typed, and fields not given leave no gap.
    EXPECT_THAT(listed(),
                ElementsAre(first.values.at("ID") + "  2024-05-01  30.00 turns  6.95 MHz  wound long, Grüße",
                            second.values.at("ID") +
                                "  2024-05-02  28.50 turns  7.085 MHz  18.5 kHz (3 dB)  SWR 1.30"));

    // Every design's, as CSV (the steps after it do not depend on it).
    const ProgramRun csv = log({"list", "--csv"});
    EXPECT_EQ(csv.status, 0) << csv.err;
    const auto rows = parseCsv(csv.out).records;
    EXPECT_EQ(rows.size(), 3u);
    // The size check above does not stop the test, so this guard keeps rows[2] in range.
    if (rows.size() == 3) {
        EXPECT_THAT(rows[0], ElementsAre("id", "units", "design", "date", "turns", "resonance_mhz",
                                         "bandwidth_khz", "bandwidth_kind", "swr", "note"));
        // CSV carries the plain values, 28.5 and 3db, where the list for people shows 28.50 and (3
        // dB). The empty last field is the note that was not given.
        EXPECT_THAT(rows[2], ElementsAre(second.values.at("ID"), "imperial",
                                         "F=7.1 CD=2 LD=6 WD=0.04 SP=0.04 CCD=1.5 PCCD=2 SCD=1.5 DPS=6",
                                         "2024-05-02", "28.5", "7.085", "18.5", "3db", "1.3", ""));
    }

    // The design window's design, typed in, finds them.
    Record typed;
    // The first element names std::pair so that the loop can deduce its element type; the others
    // convert to it. Six fields are set, though the design column above also shows PCCD, SCD and
    // DPS, so the lookup works only if designKeyOf gives this shorter record the same key.
    for (const auto& [field, value] : {std::pair{Field::F, "7.1"},
                                       {Field::CD, "2"},
                                       {Field::LD, "6"},
                                       {Field::WD, "0.04"},
                                       {Field::SP, "0.04"},
                                       {Field::CCD, "1.5"}})
        typed.set(field, *Decimal::fromText(value));
    {
        // The block destroys this handle before the program is run again on the same user file.
        const auto file = shell::UserFile::open(folder());
        ASSERT_TRUE(file);
        EXPECT_EQ(
            (*file)->measurements(shell::designKeyOf(typed, UnitSystem::Imperial)).value().entries.size(),
            2u);
        // Units belong to the key: the same numbers read as metric are another design and find
        // nothing.
        EXPECT_TRUE(
            (*file)->measurements(shell::designKeyOf(typed, UnitSystem::Metric)).value().entries.empty());
    }

    const ProgramRun removed = log({"remove", first.values.at("ID")});
    ASSERT_EQ(removed.status, 0) << removed.err;
    EXPECT_EQ(listed().size(), 1u);
    // A second removal is a well-formed command with nothing to act on, hence status 1 and not 2.
    const ProgramRun again = log({"remove", first.values.at("ID")});
    EXPECT_EQ(again.status, 1);
    EXPECT_THAT(again.err, HasSubstr("no measurement " + first.values.at("ID")));
}

TEST_F(LogCommandTest, RefusesWrongEntriesAndChangesNothing) {
    ASSERT_EQ(log({"add", design_, "--turns", "28", "--resonance", "7.1", "--note", "kept"}).status, 0);
    // Status 2 stands for a command line that is refused, 1 for a well-formed one that cannot be
    // carried out, such as an absent file or ID. "D" is a placeholder for the design's path.
    // Limits are tried just past their edge: 28.125 has three decimals, and the note has 201
    // characters against 200.
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* says;
    } cases[] = {
        {{}, 2, "ACTION is missing"},
        {{"edit", "1"}, 2, "unknown action 'edit'"},
        {{"add"}, 2, "'add' needs FILE.ini"},
        {{"add", "D", "--resonance", "7"}, 2, "give the turns wound with --turns N"},
        {{"add", "D", "--turns", "many", "--resonance", "7"}, 2, "--turns 'many': give a decimal number"},
        {{"add", "D", "--turns", "28.125", "--resonance", "7"}, 2, "at most 2 decimal places"},
        {{"add", "D", "--turns", "28", "--resonance", "0"}, 2, "The resonance in MHz must be above 0"},
        {{"add", "D", "--turns", "28", "--resonance", "7", "--bandwidth", "20"},
         2,
         "--bandwidth-kind swr2|3db"},
        {{"add", "D", "--turns", "28", "--resonance", "7", "--bandwidth-kind", "6db", "--bandwidth", "20"},
         2,
         "give swr2 or 3db"},
        {{"add", "D", "--turns", "28", "--resonance", "7", "--swr", "0.5"}, 2, "The SWR must be at least 1"},
        {{"add", "D", "--turns", "28", "--resonance", "7", "--date", "2024-13-01"}, 2, "calendar date"},
        {{"add", "D", "--turns", "28", "--resonance", "7", "--note", "two\nlines"},
         2,
         "cannot hold line breaks"},
        {{"add", "D", "--turns", "28", "--resonance", "7", "--note", std::string(201, 'n')},
         2,
         "200 characters"},
        {{"add", "D", "--turns", "28", "--resonance", "7", "extra"}, 2, "unexpected argument 'extra'"},
        {{"add", "missing.ini", "--turns", "28", "--resonance", "7"},
         1,
         "\"missing.ini\" is not a design file"},
        {{"list", "--turns", "28"}, 2, "belong to 'add'"},
        {{"remove", "D", "--csv"}, 2, "--csv belongs to 'list'"},
        {{"remove", "first"}, 2, "ID 'first': give the number that 'list' shows"},
        {{"remove", "-1"}, 2, "unknown option '-1'"},
        {{"remove", "999"}, 1, "no measurement 999"},
    };
    for (Case& c : cases) {
        for (std::string& arg : c.args)
            if (arg == "D") arg = design_;
        SCOPED_TRACE(c.says);
        const ProgramRun run = log(c.args);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_THAT(run.err, HasSubstr(c.says));
        EXPECT_TRUE(run.out.empty()) << run.out;
    }
    // The entry made before the loop must be the sole one left, which shows that no refused
    // command wrote or removed anything.
    ASSERT_EQ(listed().size(), 1u);
    EXPECT_THAT(listed()[0], HasSubstr("kept"));
    // A folder without a user file lists nothing and gets none.
    const TempFolder other;
    // Calls runVxcalc directly because log() would name the fixture's folder, where a user file
    // already exists.
    const ProgramRun empty = runVxcalc({"log", "--dir", other.path().string(), "list", "--csv"});
    EXPECT_EQ(empty.status, 0) << empty.err;
    EXPECT_THAT(empty.out, StartsWith("id,units,design,"));
    EXPECT_FALSE(std::filesystem::exists(other.path() / "VX1.db"));
}

TEST_F(LogCommandTest, ALockedUserFileIsToldAndLosesNothing) {
    ASSERT_EQ(log({"add", design_, "--turns", "28", "--resonance", "7.1", "--note", "kept"}).status, 0);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((folder() / "VX1.db").c_str(), &other), SQLITE_OK);
    // The exclusive transaction stays open during the three runs below and must block even list,
    // which only reads.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"add", design_, "--turns", "27", "--resonance", "7.2"},
          std::vector<std::string>{"remove", "1"}, std::vector<std::string>{"list"}}) {
        SCOPED_TRACE(args.front());
        const ProgramRun run = log(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_THAT(run.err, HasSubstr("VX1.db"));
        EXPECT_THAT(run.err, HasSubstr("locked"));
    }
    // The lock has to go before listed() runs, or that run would fail too. One line then shows
    // that neither the addition nor the removal took effect.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    ASSERT_EQ(listed().size(), 1u);
}

TEST_F(LogCommandTest, CalibratesFromTheLogAsFromTheSameTurns) {
    // Pruned from 30 turns in three steps.
    for (const auto& [turns, resonance] : {std::pair{"30", "6.93"}, {"29", "7.02"}, {"28.25", "7.10"}})
        ASSERT_EQ(log({"add", design_, "--turns", turns, "--resonance", resonance}).status, 0);
    const ProgramRun fromLog = runVxcalc({"calibrate", "--dir", dir(), "--from-log", design_});
    ASSERT_EQ(fromLog.status, 0) << fromLog.err;
    EXPECT_THAT(fromLog.keys, ElementsAre("FAC", "NT", "REACH", "TURNS_FROM_LOG", "POINTS", "SCATTER_RMS_KHZ",
                                          "SCATTER_LARGEST_KHZ"));
    EXPECT_EQ(fromLog.values.at("POINTS"), "3");
    // Feeds the turns worked out from the log back in by hand, with the design typed as keys. The
    // results are compared as text, so the two routes must agree to the last printed digit.
    const ProgramRun same = runVxcalc({"calibrate", "--turns", fromLog.values.at("TURNS_FROM_LOG"), "F=7.1",
                                       "CD=2", "LD=6", "WD=0.04", "SP=0.04", "CCD=1.5"});
    ASSERT_EQ(same.status, 0) << same.err;
    for (const char* key : {"FAC", "NT", "REACH"})
        EXPECT_EQ(fromLog.values.at(key), same.values.at(key)) << key;
    // An RMS cannot exceed the largest deviation it is taken over: 1, 2 and 2 give 1.73 against 2.
    EXPECT_GE(std::stod(fromLog.values.at("SCATTER_LARGEST_KHZ")),
              std::stod(fromLog.values.at("SCATTER_RMS_KHZ")));

    const TempFolder empty;
    const ProgramRun nothing =
        runVxcalc({"calibrate", "--dir", empty.path().string(), "--from-log", design_});
    EXPECT_EQ(nothing.status, 1);
    EXPECT_THAT(nothing.err, HasSubstr("The log has no measurement of this design"));
    // Logged turns and typed turns are rival sources for one figure, so giving both is refused as
    // a command line error.
    const ProgramRun both = runVxcalc({"calibrate", "--from-log", design_, "--turns", "28"});
    EXPECT_EQ(both.status, 2);
    EXPECT_THAT(both.err, HasSubstr("give no --turns"));
}

}  // namespace
}  // namespace vx::testing
