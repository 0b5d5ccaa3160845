// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "base/Process.h"
#include "support/FakePrograms.h"
#include "support/TempFolder.h"
#include "support/TestFiles.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

class ProcessTest : public ::testing::Test {
protected:
    fs::path script(const std::string& name, const std::string& body, bool executable = true) {
        if (executable) {
            programs_.addScript(name, "#!/bin/sh\n" + body + "\n");
        } else {
            programs_.addNotExecutable(name);
        }
        return programs_.path(name);
    }

    int run(const std::string& program, const std::vector<std::string>& arguments = {},
            const ProcessOptions& options = {}) {
        const auto pid = startProcess(program, arguments, options);
        EXPECT_TRUE(pid) << pid.reason();
        if (!pid) return -1;
        const auto status = waitForProcess(*pid, program);
        EXPECT_TRUE(status) << status.reason();
        return status.valueOr(-1);
    }

    testing::FakePrograms programs_;
    testing::TempFolder dir_;
};

TEST_F(ProcessTest, HowAProgramEndedIsToldOneWay) {
    const struct {
        const char* body;
        std::string message;
        int code;
    } cases[] = {
        {"exit 0", "", 0},
        {"exit 3", " ended with exit status 3", 3},
        {"kill -TERM $$", " was ended by signal 15", 128 + SIGTERM},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        const std::string program = script("p", c.body).string();
        const int status = run(program);
        EXPECT_EQ(exitStatusMessage(program, status), c.message.empty() ? "" : program + c.message);
        EXPECT_EQ(exitCodeOf(status), c.code);
    }
}

TEST_F(ProcessTest, AProgramThatCannotStartSaysWhy) {
    const struct {
        std::string program;
        std::string reason;
        StatusKind kind;
    } cases[] = {
        {"vx-no-such-program", "vx-no-such-program was not found", StatusKind::NotFound},
        {"", "No program is set", StatusKind::NotFound},
        {script("plain", "exit 0", false).string(),
         script("plain", "exit 0", false).string() + " could not be started: Permission denied",
         StatusKind::PermissionDenied},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        const auto pid = startProcess(c.program, {});
        ASSERT_FALSE(pid);
        EXPECT_EQ(pid.reason(), c.reason);
        EXPECT_EQ(pid.kind(), c.kind);
    }
}

TEST_F(ProcessTest, ArgumentsFolderAndDescriptorsReachTheProgramAsGiven) {
    const fs::path out = dir_ / "out.txt";
    const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    fs::create_directory(dir_ / "here");
    ProcessOptions options;
    options.output = fd;
    options.workingFolder = dir_ / "here";
    const fs::path program = script("echo-args", "pwd; for a in \"$@\"; do echo \"[$a]\"; done");
    EXPECT_EQ(run(program.string(), {"two words", "; rm -rf /", "$HOME", "-x"}, options), 0);
    ::close(fd);
    EXPECT_EQ(testing::slurp(out), (dir_ / "here").string() + "\n[two words]\n[; rm -rf /]\n[$HOME]\n[-x]\n");
}

TEST_F(ProcessTest, APollGivesNothingWhileTheProgramRuns) {
    const std::string program = script("sleeper", "sleep 5").string();
    ProcessOptions options;
    options.ownGroup = true;
    const auto pid = startProcess(program, {}, options);
    ASSERT_TRUE(pid);
    EXPECT_EQ(::getpgid(*pid), *pid);
    const auto running = pollProcess(*pid, program, std::chrono::milliseconds(50));
    ASSERT_TRUE(running);
    EXPECT_FALSE(running.value());
    ::kill(-*pid, SIGKILL);
    const auto ended = pollProcess(*pid, program, std::chrono::seconds(5));
    ASSERT_TRUE(ended && ended.value());
    EXPECT_EQ(exitCodeOf(**ended), 128 + SIGKILL);
}

}  // namespace
}  // namespace vx
