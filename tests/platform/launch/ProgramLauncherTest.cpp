// SPDX-License-Identifier: GPL-3.0-or-later
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <cerrno>

#include "platform/launch/ProgramLauncher.h"
#include "platform/launch/WaitForOutcome.h"
#include "support/FakePrograms.h"

namespace vx::platform {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class ProgramLauncherTest : public ::testing::Test {
protected:
    LaunchOutcome run(const std::string& program, const std::vector<std::string>& arguments) {
        return vx::testing::waitForOutcome(
            [&](LaunchHandler handler) { launcher.start(program, arguments, handler); });
    }
    vx::testing::FakePrograms fakes;
    ProgramLauncher launcher;
};

TEST_F(ProgramLauncherTest, PassesEachArgumentAsItIsWithoutAShell) {
    fakes.add("fake-tool");
    std::vector<std::string> arguments{
        "/a folder/vx.csv", "it's \"quoted\"", "$(touch pwned); `id` | x", "", "*", "two\nlines"};
    auto outcome = run("fake-tool", arguments);
    EXPECT_TRUE(outcome.ok()) << outcome.reason;
    EXPECT_TRUE(outcome.started);
    EXPECT_EQ(fakes.arguments("fake-tool"), arguments);
    EXPECT_FALSE(std::filesystem::exists(fakes.folder() / "pwned"));
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST_F(ProgramLauncherTest, RunsAProgramGivenByItsPath) {
    fakes.add("by-path");
    auto outcome = run((fakes.folder() / "by-path").string(), {"x"});
    EXPECT_TRUE(outcome.ok()) << outcome.reason;
    EXPECT_THAT(fakes.arguments("by-path"), ElementsAre("x"));
}

TEST_F(ProgramLauncherTest, ReportsWhyAProgramFailed) {
    fakes.add("exits-3", 3);
    fakes.add("xdg-open", 3);
    fakes.addNotExecutable("not-executable");
    struct Case {
        std::string program;
        bool started;
        int errorNumber;
        int exitStatus;
        std::string reason;
    } cases[] = {
        {"exits-3", true, 0, 3, "exits-3 ended with exit status 3."},
        {"xdg-open", true, 0, 3, "xdg-open ended with exit status 3. A required tool could not be found."},
        {"vx-no-such-program", false, ENOENT, 0,
         "vx-no-such-program could not be started: No such file or directory."},
        {"not-executable", false, EACCES, 0, "not-executable could not be started: Permission denied."},
        {"", false, ENOENT, 0, "No program is set: No such file or directory."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        auto outcome = run(c.program, {"https://forum.vx-antenna.example/"});
        EXPECT_FALSE(outcome.ok());
        EXPECT_EQ(outcome.started, c.started);
        EXPECT_EQ(outcome.errorNumber, c.errorNumber);
        EXPECT_EQ(outcome.exitStatus, c.exitStatus);
        EXPECT_EQ(outcome.reason, c.reason);
        EXPECT_EQ(outcome.program, c.program);
        EXPECT_THAT(outcome.arguments, ElementsAre("https://forum.vx-antenna.example/"));
    }
}

TEST_F(ProgramLauncherTest, ReportsAProgramEndedByASignal) {
    fakes.addScript("killed", "#!/bin/sh\nkill -TERM $$\n");
    auto outcome = run("killed", {});
    EXPECT_EQ(outcome.exitStatus, 128 + SIGTERM);
    EXPECT_THAT(outcome.reason, HasSubstr("signal"));
}

// In the desktop program the outcome arrives in the application's event loop, on its thread.
TEST_F(ProgramLauncherTest, DeliversTheOutcomeInTheApplicationsEventLoop) {
    if (QCoreApplication::instance()) GTEST_SKIP() << "needs its own application object";
    int argc = 1;
    char name[] = "platform_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    fakes.add("exits-3", 3);

    QEventLoop loop;
    LaunchOutcome seen;
    QThread* thread = nullptr;
    bool calledDuringStart = true;
    launcher.start("exits-3", {}, [&](const LaunchOutcome& outcome) {
        seen = outcome;
        thread = QThread::currentThread();
        loop.quit();
    });
    calledDuringStart = thread != nullptr;
    loop.exec();
    EXPECT_FALSE(calledDuringStart);
    EXPECT_EQ(thread, application.thread());
    EXPECT_EQ(seen.exitStatus, 3);
}

}  // namespace
}  // namespace vx::platform
