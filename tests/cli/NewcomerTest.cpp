// SPDX-License-Identifier: GPL-3.0-or-later
// vxcalc for someone new to it: vxcalc keys lists the record's own fields, every help fits 80
// columns, and bash's completion (vxcalc completion, run in a real bash) offers the commands,
// each command's options as its help lists them, the design keys and the values of options.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "calc/Record.h"
#include "calc/Units.h"
#include "cli/Command.h"
#include "support/ProgramRun.h"
#include "support/TempFolder.h"
#include "support/TestFiles.h"

namespace vx::cli {
namespace {

namespace fs = std::filesystem;
using Outcome = vx::testing::ProgramRun;

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Columns on the screen: each UTF-8 character once.
std::size_t columns(const std::string& line) {
    std::size_t count = 0;
    for (const char c : line) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

class NewcomerTest : public ::testing::Test {
protected:
    Outcome vxcalc(std::vector<std::string> args) const {
        return vx::testing::runVxcalc(std::move(args), folder_);
    }

    // What bash's completion offers for the words typed so far (the last one being completed).
    std::set<std::string> complete(const std::vector<std::string>& words) {
        if (!fs::exists(script_)) {
            const Outcome made = vxcalc({"completion"});
            EXPECT_EQ(made.status, 0) << made.err;
            vx::testing::spit(script_, made.out);
        }
        std::vector<std::string> argv{"/bin/bash",
                                      "--norc",
                                      "--noprofile",
                                      "-c",
                                      "source \"$0\"; COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1)); _vxcalc; "
                                      "for w in \"${COMPREPLY[@]}\"; do printf '%s\\n' \"$w\"; done",
                                      script_.string()};
        argv.insert(argv.end(), words.begin(), words.end());
        const Outcome run = vx::testing::runProgram(argv, folder_);
        EXPECT_EQ(run.status, 0) << run.err;
        const auto offered = lines(run.out);
        return {offered.begin(), offered.end()};
    }

    vx::testing::TempFolder temp_;
    const fs::path folder_ = temp_.path();
    vx::testing::TempFolder scripts_;
    const fs::path script_ = scripts_.path() / "vxcalc.bash";
};

// Each row of vxcalc keys, its wrapped meaning joined again, against the field table.
TEST_F(NewcomerTest, KeysListsEveryFieldOfTheRecordWithItsUnits) {
    const Outcome run = vxcalc({"keys"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    std::vector<std::string> rows;
    bool table = false;
    for (const std::string& line : lines(run.out)) {
        if (line.starts_with("  KEY ")) {
            table = true;
            continue;
        }
        if (!table) continue;
        if (line.empty()) break;
        if (line.starts_with("   ")) {  // the meaning, carried on
            ASSERT_FALSE(rows.empty());
            rows.back() += " " + line.substr(line.find_first_not_of(' '));
        } else {
            rows.push_back(line.substr(2));
        }
    }
    ASSERT_EQ(rows.size(), kFieldCount);
    const std::regex row(R"(^(\S+) +(\S+) +(\S+) +(\S+) +(.+)$)");
    for (std::size_t i = 0; i < kFieldCount; ++i) {
        const FieldDef& def = fieldTable()[i];
        SCOPED_TRACE(std::string(def.key));
        std::smatch m;
        ASSERT_TRUE(std::regex_match(rows[i], m, row)) << rows[i];
        EXPECT_EQ(m[1].str(), def.key);
        EXPECT_EQ(m[2].str(), def.role == Role::In ? "entry" : def.role == Role::Kept ? "kept" : "computed");
        const auto unit = [&](UnitSystem units) {
            const std::string_view u = unitOf(def.quantity, units);
            return u.empty() ? std::string("-") : std::string(u);
        };
        EXPECT_EQ(m[3].str(), unit(UnitSystem::Imperial));
        EXPECT_EQ(m[4].str(), unit(UnitSystem::Metric));
        EXPECT_EQ(m[5].str(), def.meaning);
    }
    EXPECT_THAT(run.out, ::testing::HasSubstr("Metric, its unit key"));
}

TEST_F(NewcomerTest, EveryHelpFitsEightyColumns) {
    std::vector<std::vector<std::string>> helps{{"--help"}, {"keys"}};
    for (const Command& command : commands()) helps.push_back({std::string(command.name), "--help"});
    for (const auto& args : helps) {
        SCOPED_TRACE(args.front());
        const Outcome run = vxcalc(args);
        ASSERT_EQ(run.status, 0) << run.err;
        for (const std::string& line : lines(run.out)) EXPECT_LE(columns(line), 80u) << line;
    }
}

TEST_F(NewcomerTest, CompletionOffersEveryCommandAndEachCommandsOwnOptions) {
    std::set<std::string> names{"--help", "--version"};
    for (const Command& command : commands()) names.emplace(command.name);
    EXPECT_EQ(complete({"vxcalc", ""}), names);
    EXPECT_EQ(complete({"vxcalc", "ca"}), (std::set<std::string>{"calc", "calibrate"}));

    // The options of each command as its own help lists them.
    const std::regex option(R"(^  (?:-h, )?(--[a-z-]+))");
    for (const Command& command : commands()) {
        SCOPED_TRACE(std::string(command.name));
        const Outcome help = vxcalc({std::string(command.name), "--help"});
        std::set<std::string> listed;
        for (const std::string& line : lines(help.out.substr(help.out.find("\nOptions:\n")))) {
            std::smatch m;
            if (std::regex_search(line, m, option)) listed.insert(m[1]);
        }
        EXPECT_EQ(complete({"vxcalc", std::string(command.name), "--"}), listed);
    }
}

TEST_F(NewcomerTest, CompletionOffersTheKeysAndTheValuesOfOptions) {
    std::set<std::string> keys;
    for (const FieldDef& def : fieldTable()) keys.insert(std::string(def.key) + "=");
    EXPECT_EQ(complete({"vxcalc", "calc", ""}), keys);
    EXPECT_EQ(complete({"vxcalc", "save", "--metric", "cc"}), (std::set<std::string>{"CCD=", "CCL="}));
    EXPECT_EQ(complete({"vxcalc", "calc", "F", "=", ""}),
              std::set<std::string>{});  // the value is the user's

    fs::create_directory(folder_ / "designs");
    vx::testing::spit(folder_ / "726.ini", "[VX]\r\n");
    struct Case {
        std::vector<std::string> words;
        std::set<std::string> offered;
    };
    const Case cases[] = {
        {{"vxcalc", "save", "--dir", ""}, {"designs"}},
        {{"vxcalc", "save", "--dir", "=", ""}, {"designs"}},
        {{"vxcalc", "load", ""}, {"designs", "726.ini"}},
        {{"vxcalc", "report", "--pdf", "7"}, {"726.ini"}},
        {{"vxcalc", "sweep", "--region", ""}, {"1", "2", "3"}},
        {{"vxcalc", "calc", "--runs", ""}, {}},
        {{"vxcalc", "users", ""}, {"list", "add", "rename", "remove"}},
        {{"vxcalc", "users", "--dir", "designs", "re"}, {"rename", "remove"}},
        {{"vxcalc", "users", "add", ""}, {}},
        {{"vxcalc", "keys", ""}, {}},
        {{"vxcalc", "log", ""}, {"add", "list", "remove"}},
        {{"vxcalc", "log", "add", "726.ini", "--resonance", ""}, {}},  // a frequency is the user's
        {{"vxcalc", "buildsheet", "--paper", ""}, {"a4", "letter"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.words));
        EXPECT_EQ(complete(c.words), c.offered);
    }
}

}  // namespace
}  // namespace vx::cli
