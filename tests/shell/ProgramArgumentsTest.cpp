// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop program's command line: its own options, the window toolkit's passed on, and any
// other argument refused naming it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/ProgramArguments.h"

namespace vx::shell {
namespace {

using Action = ProgramArguments::Action;
using Words = std::vector<std::string>;

TEST(ProgramArgumentsTest, EachArgumentEndsInItsAction) {
    struct Case {
        const char* name;
        Words args;
        Action action;
        bool documentsFolder;
        Words toolkit;
        const char* wrong;
    };
    // clang-format off
    const Case cases[] = {
        {"nothing", {"vx"}, Action::Run, false, {"vx"}, ""},
        {"the desktop entry's option", {"vx", "--documents-folder"}, Action::Run, true, {"vx"}, ""},
        {"help", {"vx", "--help"}, Action::Help, false, {"vx"}, ""},
        {"help, short", {"vx", "-h"}, Action::Help, false, {"vx"}, ""},
        {"help wins over what follows", {"vx", "--help", "--bogus"}, Action::Help, false, {"vx"}, ""},
        {"version", {"vx", "--version"}, Action::Version, false, {"vx"}, ""},
        {"the toolkit's, with its value", {"vx", "-platform", "offscreen", "--documents-folder"}, Action::Run, true,
         {"vx", "-platform", "offscreen"}, ""},
        {"the toolkit's, value after =", {"vx", "--style=Fusion"}, Action::Run, false, {"vx", "--style=Fusion"}, ""},
        {"the toolkit's flag", {"vx", "-reverse"}, Action::Run, false, {"vx", "-reverse"}, ""},
        {"the toolkit's without its value", {"vx", "-display"}, Action::Wrong, false, {}, "-display needs a value"},
        {"unknown option", {"vx", "--bogus"}, Action::Wrong, false, {}, "unknown option '--bogus'"},
        {"a word", {"vx", "726.ini"}, Action::Wrong, false, {}, "unexpected argument '726.ini'"},
        {"the option with a value", {"vx", "--documents-folder=x"}, Action::Wrong, false, {},
         "unknown option '--documents-folder=x'"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramArguments read = readProgramArguments(c.args);
        EXPECT_EQ(read.action, c.action);
        EXPECT_EQ(read.documentsFolder, c.documentsFolder);
        EXPECT_EQ(read.wrong, c.wrong);
        if (c.action == Action::Run) {
            EXPECT_EQ(read.toolkit, c.toolkit);
        }
    }
}

TEST(ProgramArgumentsTest, HelpNamesEveryOptionInEightyColumns) {
    const std::string help = programHelp();
    for (const char* option : {"--documents-folder", "--help", "--version"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
    std::size_t start = 0;
    for (std::size_t end; (end = help.find('\n', start)) != std::string::npos; start = end + 1)
        EXPECT_LE(end - start, 80u) << help.substr(start, end - start);
    EXPECT_EQ(programVersion(), "vx 5.091\n");
}

}  // namespace
}  // namespace vx::shell
