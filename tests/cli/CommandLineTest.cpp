// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of vxcalc as a program: wrong command lines, both forms of an option's
// value, words as typed, and the help and version that help2man reads.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/Version.h"
#include "cli/Command.h"
#include "cli/CommandLine.h"
#include "support/ProgramRun.h"

namespace vx::cli {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using Outcome = vx::testing::ProgramRun;

const std::vector<std::string> kDesign = {"F=7.15", "CD=2.5", "LD=6.3", "WD=0.04", "SP=0.04", "CCD=1.5"};

std::vector<std::string> with(std::vector<std::string> head, const std::vector<std::string>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// The groups of a command line in order (words, and bracketed or parenthesised parts whole),
// without the bars between alternatives.
std::vector<std::string> groupList(std::string_view text) {
    std::vector<std::string> groups;
    std::string group;
    int depth = 0;
    for (const char c : std::string(text) + " ") {
        if (c == ' ' && depth == 0) {
            if (!group.empty() && group != "|") groups.push_back(group);
            group.clear();
            continue;
        }
        depth += (c == '[' || c == '(') ? 1 : (c == ']' || c == ')') ? -1 : 0;
        group += c;
    }
    return groups;
}

std::set<std::string> groupsOf(std::string_view text) {
    const std::vector<std::string> groups = groupList(text);
    return {groups.begin(), groups.end()};
}

// Whether `shown` is `form` with some of its optional groups left out, in its order, and every
// other group kept.
bool shortenedFrom(std::string_view shown, std::string_view form) {
    const std::vector<std::string> kept = groupList(shown);
    std::size_t at = 0;
    for (const std::string& group : groupList(form)) {
        if (at < kept.size() && kept[at] == group) {
            ++at;
        } else if (!group.starts_with('[')) {
            return false;
        }
    }
    return at == kept.size();
}

// The groups of the usage lines at the start of `text` ("Usage: vxcalc ...", "  or:  vxcalc ...",
// and the lines that carry them on): the synopsis's own when they show it whole.
std::set<std::string> usageGroups(const std::string& text) {
    std::set<std::string> groups;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        for (const std::string prefix : {"Usage: vxcalc ", "  or:  vxcalc ", "      "}) {
            if (!line.starts_with(prefix)) continue;
            groups.merge(groupsOf(line.substr(prefix.size())));
            line.clear();
            break;
        }
        if (!line.empty()) break;
    }
    return groups;
}

const Command* commandNamed(std::string_view name) {
    for (const Command& command : commands()) {
        if (command.name == name) return &command;
    }
    return nullptr;
}

class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    fs::path folder() const { return fs::path(dir_.path().toStdString()); }
    Outcome vxcalc(std::vector<std::string> args) const {
        return vx::testing::runVxcalc(std::move(args), folder());
    }

    QTemporaryDir dir_;
};

TEST_F(CommandLineTest, WrongCommandLinesExitTwoNamingTheArgument) {
    struct Case {
        std::vector<std::string> args;
        const char* message;  // the first line on standard error
    };
    // clang-format off
    const Case cases[] = {
        // the command
        {{"bogus"}, "vxcalc: unknown command 'bogus' (see vxcalc --help)"},
        {{"Calc", "F=1"}, "vxcalc: unknown command 'Calc' (see vxcalc --help)"},
        {{"--metric", "calc"}, "vxcalc: unknown option '--metric' (see vxcalc --help)"},
        // an option the command does not have
        {{"save", "--bogus"}, "vxcalc save: unknown option '--bogus'"},
        {{"load", "--dir", "x", "a.ini"}, "vxcalc load: unknown option '--dir'"},
        {{"users", "--colour=red", "list"}, "vxcalc users: unknown option '--colour=red'"},
        {{"calc", "-5"}, "vxcalc calc: unknown option '-5'"},
        {{"users", "add", "-x- DL1"}, "vxcalc users: unknown option '-x- DL1'"},
        {{"report", "a.ini", "--documents", "-p"}, "vxcalc report: unknown option '-p'"},
        {{"load", "---"}, "vxcalc load: unknown option '---'"},
        {{"load", "a.ini", "b.ini", "--bogus"}, "vxcalc load: unknown option '--bogus'"},
        // a value missing or empty, in either form
        {{"calc", "--runs"}, "vxcalc calc: --runs needs a number of runs"},
        {{"calc", "--runs="}, "vxcalc calc: --runs needs a number of runs"},
        {{"save", "F=1", "--dir"}, "vxcalc save: --dir needs a folder"},
        {{"save", "--dir=", "F=1"}, "vxcalc save: --dir needs a folder"},
        {{"save", "--dir", "", "F=1"}, "vxcalc save: --dir needs a folder"},
        {{"working-copy", "--dir="}, "vxcalc working-copy: --dir needs a folder"},
        {{"report", "--dir=", "a.ini", "--documents"}, "vxcalc report: --dir needs a folder"},
        {{"report", "a.ini", "--pdf"}, "vxcalc report: --pdf needs a path"},
        {{"report", "a.ini", "--pdf="}, "vxcalc report: --pdf needs a path"},
        {{"users", "--dir=", "list"}, "vxcalc users: --dir needs a folder"},
        {{"users", "list", "--dir"}, "vxcalc users: --dir needs a folder"},
        // a value where none belongs, or not one the option takes
        {{"calc", "--metric=1"}, "vxcalc calc: --metric takes no value ('--metric=1')"},
        {{"load", "--recalc=", "a.ini"}, "vxcalc load: --recalc takes no value ('--recalc=')"},
        {{"calc", "--runs=2x"}, "vxcalc calc: --runs '2x': give a whole number from 0 to 1000000"},
        // a bad KEY=VALUE
        {{"calc", "F=-7.1"}, "vxcalc calc: 'F=-7.1': No minus sign: this value cannot be negative. F"},
        {{"save", "XYZ=1"}, "vxcalc save: 'XYZ=1': unknown key 'XYZ'"},
        {{"working-copy", "F"}, "vxcalc working-copy: 'F': expected KEY=VALUE"},
        {{"save", "--", "--dir=x"}, "vxcalc save: '--dir=x': unknown key '--dir'"},
        // too few or too many words
        {{"load"}, "vxcalc load: FILE is missing"},
        {{"load", "a.ini", "b.ini"}, "vxcalc load: unexpected argument 'b.ini' after FILE"},
        {{"load", "a.ini", "--", "b.ini"}, "vxcalc load: unexpected argument 'b.ini' after FILE"},
        {{"load", "--", "a.ini", "-b"}, "vxcalc load: unexpected argument '-b' after FILE"},
        {{"keys", "x"}, "vxcalc keys: unexpected argument 'x'"},
        {{"keys", "--", "-x"}, "vxcalc keys: unexpected argument '-x'"},
        {{"report", "--documents"}, "vxcalc report: FILE is missing"},
        {{"report", "a.ini", "b.ini", "--documents"}, "vxcalc report: unexpected argument 'b.ini' after FILE"},
        {{"users"}, "vxcalc users: ACTION is missing: list, add, rename or remove"},
        {{"users", "lst"}, "vxcalc users: unknown action 'lst'"},
        {{"users", "list", "extra"}, "vxcalc users: unexpected argument 'extra' after 'list'"},
        {{"users", "rename", "Old"}, "vxcalc users: 'rename' needs OLD NEW"},
        {{"users", "add", "Ada", "Bob"}, "vxcalc users: unexpected argument 'Bob' after 'add NAME'"},
        {{"users", "add", " "}, "vxcalc users: NAME ' ' is blank"},
        // report's one output
        {{"report", "a.ini"}, "vxcalc report: give one of --pdf OUT, --documents and --mail"},
        {{"report", "a.ini", "--mail", "--pdf", "r.pdf"},
         "vxcalc report: --pdf and --mail: give only one of --pdf OUT, --documents and --mail"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const Outcome run = vxcalc(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        const std::string first = run.err.substr(0, run.err.find('\n'));
        EXPECT_THAT(first, StartsWith(c.message)) << run.err;
        // A command's own mistakes end with its usage lines.
        if (const Command* command = commandNamed(c.args.front())) {
            const std::string rest = run.err.substr(first.size() + 1);
            EXPECT_THAT(rest, StartsWith("Usage: vxcalc " + std::string(command->name))) << run.err;
            EXPECT_EQ(usageGroups(rest), groupsOf(command->synopsis)) << run.err;
        }
    }
    // Nothing was taken for a folder or written.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder()), {}), 0);
}

TEST_F(CommandLineTest, EveryValueIsTakenAfterASpaceOrAnEqualsSign) {
    fs::create_directory(folder() / "sub");
    ASSERT_EQ(vxcalc(with({"save", "--dir", "sub"}, kDesign)).status, 0);
    ASSERT_EQ(vxcalc({"users", "--dir", "sub", "add", "Ada A1"}).status, 0);
    struct Case {
        std::vector<std::string> spaced;
        std::vector<std::string> joined;
    };
    const Case cases[] = {
        {with({"calc", "--runs", "2"}, kDesign), with({"calc", "--runs=2"}, kDesign)},
        {with({"save", "--dir", "sub"}, kDesign), with({"save", "--dir=sub"}, kDesign)},
        {with({"working-copy", "--dir", "sub"}, kDesign), with({"working-copy", "--dir=sub"}, kDesign)},
        // after the words too
        {with(with({"save"}, kDesign), {"--metric", "--dir", "sub"}),
         with(with({"save"}, kDesign), {"--metric", "--dir=sub"})},
        {{"report", "--dir", "sub", "sub/726.ini", "--pdf", "sub/r.pdf"},
         {"report", "--dir=sub", "sub/726.ini", "--pdf=sub/r.pdf"}},
        {{"users", "--dir", "sub", "list"}, {"users", "--dir=sub", "list"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.spaced));
        const Outcome spaced = vxcalc(c.spaced);
        const Outcome joined = vxcalc(c.joined);
        ASSERT_EQ(spaced.status, 0) << spaced.err;
        EXPECT_EQ(joined.status, 0) << joined.err;
        EXPECT_NE(spaced.out, "");
        EXPECT_EQ(joined.out, spaced.out);
        EXPECT_EQ(joined.err, spaced.err);
    }
}

// CLI11 left to itself would split [a,b] into a list and take -5 or a command's name for
// something else; a name reaches the user file as typed.
TEST_F(CommandLineTest, WordsArriveAsTyped) {
    const std::vector<std::string> plain = {"[K1AA]", "[a,b]", "calc", "-"};
    const std::vector<std::string> afterDashes = {"--help", "-5", "--dir=x"};
    for (const std::string& name : plain) {
        SCOPED_TRACE(name);
        const Outcome added = vxcalc({"users", "add", name});
        EXPECT_EQ(added.status, 0) << added.err;
    }
    for (const std::string& name : afterDashes) {
        SCOPED_TRACE(name);
        const Outcome added = vxcalc({"users", "add", "--", name});
        EXPECT_EQ(added.status, 0) << added.err;
    }
    const Outcome listed = vxcalc({"users", "list"});
    ASSERT_EQ(listed.status, 0) << listed.err;
    std::set<std::string> expected(plain.begin(), plain.end());
    expected.insert(afterDashes.begin(), afterDashes.end());
    std::set<std::string> stored;
    std::istringstream lines(listed.out);
    for (std::string line; std::getline(lines, line);) stored.insert(line);
    EXPECT_EQ(stored, expected);
}

// The options of a command's help, of its usage line in the table, and what it takes agree.
TEST_F(CommandLineTest, EveryCommandHasItsHelp) {
    const std::regex option("--[a-z-]+");
    for (const Command& command : commands()) {
        SCOPED_TRACE(std::string(command.name));
        const Outcome help = vxcalc({std::string(command.name), "--help"});
        ASSERT_EQ(help.status, 0) << help.err;
        EXPECT_EQ(help.err, "");
        EXPECT_THAT(help.out, StartsWith("Usage: vxcalc " + std::string(command.name)));
        EXPECT_EQ(usageGroups(help.out), groupsOf(command.synopsis));
        EXPECT_EQ(vxcalc({std::string(command.name), "-h"}).out, help.out);

        const std::string synopsis(command.synopsis);
        std::set<std::string> inSynopsis, inHelp;
        for (std::sregex_iterator at(synopsis.begin(), synopsis.end(), option), end; at != end; ++at)
            inSynopsis.insert(at->str());
        std::istringstream lines(help.out.substr(help.out.find("\nOptions:\n")));
        for (std::string line; std::getline(lines, line);) {
            if (line.starts_with("  --")) inHelp.insert(line.substr(2, line.find(' ', 2) - 2));
        }
        EXPECT_EQ(inHelp, inSynopsis);
        for (const std::string& name : inHelp) {
            SCOPED_TRACE(name);
            // Known to the command: after it, a stray option is what is at fault.
            const Outcome run = vxcalc({std::string(command.name), name, "x", "--not-an-option"});
            EXPECT_EQ(run.status, 2);
            EXPECT_THAT(run.err, HasSubstr("unknown option '--not-an-option'"));
        }
    }
}

TEST_F(CommandLineTest, TheOverviewListsEveryCommandAndTheVersionIsTheProgramsOwn) {
    const Outcome help = vxcalc({"--help"});
    ASSERT_EQ(help.status, 0);
    EXPECT_THAT(help.out, StartsWith("Usage: vxcalc COMMAND"));
    for (const Command& command : commands()) {
        SCOPED_TRACE(std::string(command.name));
        // The synopsis on one line, or a line for each of its forms (help2man reads one per line),
        // a long one ending in [OPTION]... where its optional groups do not fit.
        const std::string whole = "\n  or:  vxcalc " + std::string(command.synopsis) + "\n";
        if (help.out.find(whole) == std::string::npos) {
            for (const std::string& form : usageForms(command.name, command.synopsis)) {
                SCOPED_TRACE(form);
                bool shown = false;
                std::istringstream lines(help.out);
                for (std::string line; std::getline(lines, line);) {
                    if (!line.starts_with("  or:  vxcalc ")) continue;
                    std::string shownForm = line.substr(14);
                    const bool cut = shownForm.ends_with(" [OPTION]...");
                    if (cut) shownForm.resize(shownForm.size() - 12);
                    shown = shown || shownForm == form || (cut && shortenedFrom(shownForm, form));
                }
                EXPECT_TRUE(shown) << help.out;
            }
        }
        bool listed = false;
        std::istringstream lines(help.out);
        for (std::string line; std::getline(lines, line);) {
            const std::string name = "  " + std::string(command.name) + " ";
            if (line.starts_with(name) && line.find_first_not_of(' ', name.size()) != std::string::npos)
                listed = listed || line.substr(line.find_first_not_of(' ', name.size())) == command.summary;
        }
        EXPECT_TRUE(listed) << help.out;
    }
    EXPECT_EQ(vxcalc({"-h"}).out, help.out);
    EXPECT_EQ(vxcalc({"help"}).out, help.out);

    const Outcome bare = vxcalc({});
    EXPECT_EQ(bare.status, 2);
    EXPECT_EQ(bare.err, help.out);

    const Outcome version = vxcalc({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("vxcalc ") + kVersion + "\n");
}

}  // namespace
}  // namespace vx::cli
