// SPDX-License-Identifier: GPL-3.0-or-later
// Running nec2c, with stand-ins on PATH for what the real one does only sometimes: refusing a
// deck, running long, being cancelled, leaving a child behind.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>

#include "base/Text.h"
#include "model/Nec2c.h"
#include "support/FakePrograms.h"
#include "support/TempFolder.h"
#include "support/TestFiles.h"

namespace {

using namespace std::chrono_literals;
using vx::model::Nec2c;
using vx::testing::FakePrograms;

// A process that is gone, or a zombie no one has collected yet.
bool ended(const std::string& pid) {
    const std::string stat = vx::testing::slurp("/proc/" + pid + "/stat");
    if (stat.empty()) return true;
    const auto close = stat.rfind(')');
    return close != std::string::npos && stat.size() > close + 2 && stat[close + 2] == 'Z';
}

bool waitFor(const std::filesystem::path& file) {
    for (int i = 0; i < 500 && !std::filesystem::exists(file); ++i) std::this_thread::sleep_for(10ms);
    return std::filesystem::exists(file);
}

TEST(Nec2cTest, WithoutNec2cItSaysHowToInstallIt) {
    const std::atomic<bool> cancelled{false};
    Nec2c nec2c(cancelled, "vx-test-no-such-nec2c");
    const auto solved = nec2c.solve("CE\nEN\n", 1, 1);
    ASSERT_FALSE(solved);
    EXPECT_EQ(solved.kind(), vx::StatusKind::NotFound);
    EXPECT_EQ(solved.reason(), vx::model::nec2cMissingText());
    EXPECT_NE(solved.reason().find("apt install nec2c"), std::string::npos);
}

// The stand-in keeps what it was given and where, then answers with the dipole's output.
TEST(Nec2cTest, TheDeckGoesInAndTheImpedancesComeBackFromAPrivateFolder) {
    const FakePrograms fakes;
    const std::string keep = fakes.folder().string();
    fakes.addScript("nec2c",
                    "#!/bin/sh\n"
                    "printf '%s\\n' \"$@\" > '" +
                        keep +
                        "/args'\n"
                        "pwd > '" +
                        keep +
                        "/folder'\n"
                        "stat -c %a . > '" +
                        keep +
                        "/mode'\n"
                        "cp \"$2\" '" +
                        keep +
                        "/deck'\n"
                        "cp '" VX_TEST_FIXTURES "/model/dipole.out' \"$4\"\n");
    std::filesystem::path folder;
    {
        const std::atomic<bool> cancelled{false};
        Nec2c nec2c(cancelled);
        for (int run = 0; run < 2; ++run) {
            const auto solved = nec2c.solve("CM run " + std::to_string(run) + "\nCE\nEN\n", 1, 3);
            ASSERT_TRUE(solved) << solved.reason();
            EXPECT_EQ(solved->size(), 3u);
            EXPECT_EQ(vx::testing::slurp(fakes.folder() / "deck"),
                      "CM run " + std::to_string(run) + "\nCE\nEN\n");
        }
        EXPECT_EQ(vx::testing::slurp(fakes.folder() / "args"), "-i\nrun-2.nec\n-o\nrun-2.out\n");
        EXPECT_EQ(vx::testing::slurp(fakes.folder() / "mode"), "700\n") << "no one else reads the decks";
        folder = std::string(vx::rtrim(vx::testing::slurp(fakes.folder() / "folder"), "\n"));
        EXPECT_TRUE(std::filesystem::is_directory(folder));
        EXPECT_EQ(folder, nec2c.folder());
        // Named for the process that made it; each run's files go when it ends.
        EXPECT_TRUE(folder.filename().string().starts_with("vx-model-" + std::to_string(::getpid()) + "-"));
        EXPECT_TRUE(std::filesystem::is_empty(folder));
    }
    EXPECT_FALSE(std::filesystem::exists(folder)) << "the private folder outlived the run";
}

TEST(Nec2cTest, WhatNec2cSaysWhenItFails) {
    struct Case {
        const char* name;
        const char* script;
        const char* says;
    };
    const Case cases[] = {
        {"a refused card",
         "printf '  GEOMETRY DATA CARD \"00\" ERROR:\\n  NON-NUMERICAL CHARACTER IN INTEGER FIELD\\n' > "
         "\"$4\"\n"
         "exit 255\n",
         "nec2c ended with exit status 255: GEOMETRY DATA CARD \"00\" ERROR: NON-NUMERICAL CHARACTER IN "
         "INTEGER FIELD"},
        {"a file it cannot open", "echo 'nec2c: model.nec: No such file or directory' >&2\nexit 255\n",
         "nec2c ended with exit status 255: nec2c: model.nec: No such file or directory"},
        {"a silent failure", "exit 3\n", "nec2c ended with exit status 3"},
        {"a crash", "kill -SEGV $$\n", "nec2c was ended by signal 11"},
        {"an output cut short", "printf ' FREQUENCY : 7.1 MHz\\n ANTENNA INPUT PARAMETERS\\n' > \"$4\"\n",
         "nec2c's output ends inside its input parameters."},
    };
    for (const Case& c : cases) {
        const FakePrograms fakes;
        fakes.addScript("nec2c", std::string("#!/bin/sh\n") + c.script);
        const std::atomic<bool> cancelled{false};
        Nec2c nec2c(cancelled);
        const auto solved = nec2c.solve("CE\nEN\n", 1, 1);
        ASSERT_FALSE(solved) << c.name;
        EXPECT_EQ(solved.reason(), c.says) << c.name;
    }
}

// Cancel from another thread while nec2c and a child of its own run: both stop, at once.
TEST(Nec2cTest, ACancelStopsTheWholeProcessGroup) {
    const FakePrograms fakes;
    const std::string keep = fakes.folder().string();
    fakes.addScript("nec2c",
                    "#!/bin/sh\n"
                    "sleep 600 &\n"
                    "echo $! > '" +
                        keep + "/child.part'; mv '" + keep + "/child.part' '" + keep +
                        "/child'\n"
                        "echo $$ > '" +
                        keep +
                        "/self'\n"
                        "wait\n");
    std::atomic<bool> cancelled{false};
    Nec2c nec2c(cancelled);
    std::thread canceller([&] {
        waitFor(fakes.folder() / "child");
        cancelled = true;
    });
    const auto start = std::chrono::steady_clock::now();
    const auto solved = nec2c.solve("CE\nEN\n", 1, 1);
    canceller.join();
    ASSERT_FALSE(solved);
    EXPECT_EQ(solved.reason(), vx::model::kCancelledText);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    const std::string child(vx::rtrim(vx::testing::slurp(fakes.folder() / "child"), "\n"));
    ASSERT_FALSE(child.empty());
    for (int i = 0; i < 200 && !ended(child); ++i) std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(ended(child)) << "nec2c's child " << child << " outlived the cancel";
    // A run asked for after the cancel does not start.
    EXPECT_EQ(nec2c.solve("CE\nEN\n", 1, 1).reason(), vx::model::kCancelledText);
}

TEST(Nec2cTest, ARunThatDoesNotEndIsStopped) {
    const FakePrograms fakes;
    fakes.addScript("nec2c", "#!/bin/sh\nexec sleep 600\n");
    const std::atomic<bool> cancelled{false};
    Nec2c nec2c(cancelled, vx::model::kNec2c, 1s);
    const auto solved = nec2c.solve("CE\nEN\n", 1, 1);
    ASSERT_FALSE(solved);
    EXPECT_EQ(solved.reason(), "nec2c did not finish within 1 s and was stopped.");
}

// Without a limit given, each run's follows its work: 50 ms a segment and frequency, at least a
// minute (a small model's whole check takes seconds; 2000 segments, some 10 s a frequency).
TEST(Nec2cTest, TheTimeLimitScalesWithTheWork) {
    const struct {
        int segments;
        std::size_t frequencies;
        long long seconds;
    } cases[] = {{1, 1, 60}, {297, 1, 60}, {297, 10, 149}, {1169, 1, 60}, {2000, 1, 100}, {2000, 10, 1000}};
    for (const auto& c : cases)
        EXPECT_EQ(vx::model::nec2cTimeLimit(c.segments, c.frequencies).count(), c.seconds)
            << c.segments << " segments, " << c.frequencies << " frequencies";
}

// The default limit counts nec2c's own processor time, so a busy machine does not stop a sound
// run: a process that works is charged for its work, one that waits is charged nothing, one
// that is gone has no time.
TEST(Nec2cTest, ProcessorTimeIsWhatTheProcessUsed) {
    const auto start = [](const char* script) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::execl("/bin/sh", "sh", "-c", script, static_cast<char*>(nullptr));
            ::_exit(127);
        }
        return pid;
    };
    const pid_t working = start("while :; do :; done");
    const pid_t waiting = start("exec sleep 600");
    ASSERT_GT(working, 0);
    ASSERT_GT(waiting, 0);
    std::this_thread::sleep_for(1500ms);
    const auto worked = vx::model::processorTime(working);
    const auto waited = vx::model::processorTime(waiting);
    for (const pid_t pid : {working, waiting}) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    ASSERT_TRUE(worked);
    ASSERT_TRUE(waited);
    EXPECT_GT(*worked, 0ms);
    EXPECT_LT(*waited, 100ms);
    EXPECT_FALSE(vx::model::processorTime(working)) << "a collected process has no time";
}

// A stuck nec2c may write gigabytes: a gigabyte of output (a sparse file, so it costs the disk
// nothing) before its impedances is read in pieces, not into memory.
TEST(Nec2cTest, AGigabyteOfOutputIsReadInConstantMemory) {
    const FakePrograms fakes;
    fakes.addScript("nec2c", "#!/bin/sh\ntruncate -s 1073741824 \"$4\"\ncat '" VX_TEST_FIXTURES
                             "/model/dipole.out' >> \"$4\"\n");
    const std::atomic<bool> cancelled{false};
    Nec2c nec2c(cancelled);
    struct rusage before {};
    ::getrusage(RUSAGE_SELF, &before);
    const auto solved = nec2c.solve("CE\nEN\n", 1, 3);
    struct rusage after {};
    ::getrusage(RUSAGE_SELF, &after);
    ASSERT_TRUE(solved) << solved.reason();
    EXPECT_EQ(solved->size(), 3u);
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024) << "kilobytes more at the most";
}

// Folders of runs that ended without removing them (killed) go when the next run makes its own;
// those of runs still alive stay, whoever's they are.
TEST(Nec2cTest, TheNextRunRemovesFoldersOfRunsNoLongerAlive) {
    const vx::testing::TempFolder temporary, elsewhere;
    const FakePrograms fakes;
    fakes.addScript("nec2c", "#!/bin/sh\ncp '" VX_TEST_FIXTURES "/model/dipole.out' \"$4\"\n");
    const vx::testing::ScopedEnv tmpdir("TMPDIR", temporary.path().string());
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const std::string dead = "vx-model-" + std::to_string(gone) + "-";
    const std::string alive = "vx-model-" + std::to_string(::getpid()) + "-";
    const auto folder = [&](const std::string& name) {
        std::filesystem::create_directory(temporary / name);
        vx::testing::spit(temporary / name / "run-1.out", "output");
        return temporary / name;
    };
    folder(dead + "killed");
    folder(alive + "running");
    folder("vx-model-Ab12cd");  // the old form, without the process number: left a day
    const auto old = folder("vx-model-Xy34ef");
    const auto twoDaysAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(48);
    std::filesystem::last_write_time(old, twoDaysAgo);
    // A run whose number means nothing here (another process namespace) but that holds its lock.
    const auto locked = folder(dead + "locked");
    const int lock = ::open(locked.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    // A link is not followed.
    vx::testing::spit(elsewhere / "keep", "kept");
    std::filesystem::create_directory_symlink(elsewhere.path(), temporary / (dead + "link"));
    std::filesystem::create_directory(temporary / "other");
    {
        const std::atomic<bool> cancelled{false};
        Nec2c nec2c(cancelled);
        ASSERT_TRUE(nec2c.solve("CE\nEN\n", 1, 3));
        std::set<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(temporary.path()))
            if (entry.path() != nec2c.folder()) left.insert(entry.path().filename().string());
        EXPECT_EQ(left, (std::set<std::string>{alive + "running", "vx-model-Ab12cd", dead + "locked",
                                               dead + "link", "other"}));
    }
    EXPECT_EQ(vx::testing::slurp(elsewhere / "keep"), "kept");
    EXPECT_FALSE(std::filesystem::exists(temporary / (dead + "killed")));
    ::close(lock);
}

}  // namespace
