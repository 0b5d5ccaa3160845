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

// Every case by posix_spawn and by fork and exec (the start that dies with its parent).
class ProcessTest : public ::testing::TestWithParam<bool> {
protected:
    fs::path script(const std::string& name, const std::string& body, bool executable = true) {
        if (executable) {
            programs_.addScript(name, "#!/bin/sh\n" + body + "\n");
        } else {
            programs_.addNotExecutable(name);
        }
        return programs_.path(name);
    }

    static ProcessOptions started(ProcessOptions options = {}) {
        options.dieWithParent = GetParam();
        return options;
    }

    int run(const std::string& program, const std::vector<std::string>& arguments = {},
            const ProcessOptions& options = started()) {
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

TEST_P(ProcessTest, HowAProgramEndedIsToldOneWay) {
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

TEST_P(ProcessTest, AProgramThatCannotStartSaysWhy) {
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
        const auto pid = startProcess(c.program, {}, started());
        ASSERT_FALSE(pid);
        EXPECT_EQ(pid.reason(), c.reason);
        EXPECT_EQ(pid.kind(), c.kind);
    }
}

TEST_P(ProcessTest, ArgumentsFolderAndDescriptorsReachTheProgramAsGiven) {
    const fs::path out = dir_ / "out.txt";
    const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    fs::create_directory(dir_ / "here");
    ProcessOptions options = started();
    options.output = fd;
    options.workingFolder = dir_ / "here";
    const fs::path program = script("echo-args", "pwd; for a in \"$@\"; do echo \"[$a]\"; done");
    EXPECT_EQ(run(program.string(), {"two words", "; rm -rf /", "$HOME", "-x"}, options), 0);
    ::close(fd);
    EXPECT_EQ(testing::slurp(out), (dir_ / "here").string() + "\n[two words]\n[; rm -rf /]\n[$HOME]\n[-x]\n");
}

TEST_P(ProcessTest, APollGivesNothingWhileTheProgramRuns) {
    const std::string program = script("sleeper", "sleep 5").string();
    ProcessOptions options = started();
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

INSTANTIATE_TEST_SUITE_P(Starts, ProcessTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& start) {
                             return start.param ? "ForkDyingWithParent" : "Spawn";
                         });

// A process gone or a zombie.
bool ended(pid_t pid) {
    const std::string stat = testing::slurp("/proc/" + std::to_string(pid) + "/stat");
    const auto close = stat.rfind(')');
    return stat.empty() || (close != std::string::npos && stat.size() > close + 2 && stat[close + 2] == 'Z');
}

// The child of a process that is killed with SIGKILL, in a process group of its own (out of
// reach of the terminal), dies with it when asked to; otherwise it runs on.
TEST(ProcessParentTest, AChildAskedToDiesWithItsParentKilledByKill9) {
    for (const bool dies : {true, false}) {
        SCOPED_TRACE(dies ? "dies with its parent" : "runs on");
        const testing::TempFolder folder;
        const fs::path child = folder / "child";
        const pid_t parent = ::fork();
        ASSERT_GE(parent, 0);
        if (parent == 0) {
            ProcessOptions options;
            options.ownGroup = true;
            options.dieWithParent = dies;
            const auto pid = startProcess("/bin/sleep", {"600"}, options);
            if (!pid) ::_exit(1);
            std::ofstream(child.string() + ".part") << *pid;
            fs::rename(child.string() + ".part", child);
            ::pause();
            ::_exit(0);
        }
        for (int i = 0; i < 500 && !fs::exists(child); ++i) ::usleep(10000);
        ASSERT_TRUE(fs::exists(child));
        const pid_t grandchild = std::stoi(testing::slurp(child));
        ::kill(parent, SIGKILL);
        ::waitpid(parent, nullptr, 0);
        for (int i = 0; i < (dies ? 200 : 30) && !ended(grandchild); ++i) ::usleep(10000);
        EXPECT_EQ(ended(grandchild), dies);
        ::kill(grandchild, SIGKILL);  // reaped by init
    }
}

}  // namespace
}  // namespace vx
