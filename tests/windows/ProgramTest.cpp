// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop program run as a user runs it: vx --help and vx --version print and end without
// opening a window (so without a display), and a wrong argument is named.
#include <gtest/gtest.h>

#include "shell/ProgramArguments.h"
#include "support/ProgramRun.h"
#include "support/TempFolder.h"

namespace {

TEST(ProgramTest, HelpAndVersionPrintAndEndWithoutADisplay) {
    // With no display a window could not even be started.
    const vx::testing::ScopedEnv display("DISPLAY", std::nullopt);
    const vx::testing::ScopedEnv wayland("WAYLAND_DISPLAY", std::nullopt);
    const vx::testing::ScopedEnv platform("QT_QPA_PLATFORM", "xcb");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out, err;
    };
    const Case cases[] = {
        {{"--version"}, 0, "vx 5.091\n", ""},
        {{"--help"}, 0, vx::shell::programHelp(), ""},
        {{"-h"}, 0, vx::shell::programHelp(), ""},
        {{"--bogus"}, 2, "", "vx: unknown option '--bogus' (see vx --help)\n"},
        {{"726.ini"}, 2, "", "vx: unexpected argument '726.ini' (see vx --help)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        std::vector<std::string> argv{VX_PROGRAM};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const vx::testing::ProgramRun run = vx::testing::runProgram(argv);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
    }
}

}  // namespace
