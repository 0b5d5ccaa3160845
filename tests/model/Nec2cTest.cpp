// SPDX-License-Identifier: GPL-3.0-or-later
// Running nec2c, with stand-ins on PATH for what the real one does only sometimes: refusing a
// deck, running long, being cancelled, leaving a child behind.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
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
    const auto solved = nec2c.solve("CE\nEN\n");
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
                        "cp model.nec '" +
                        keep +
                        "/deck'\n"
                        "cp '" VX_TEST_FIXTURES "/model/dipole.out' model.out\n");
    std::filesystem::path folder;
    {
        const std::atomic<bool> cancelled{false};
        Nec2c nec2c(cancelled);
        for (int run = 0; run < 2; ++run) {
            const auto solved = nec2c.solve("CM run " + std::to_string(run) + "\nCE\nEN\n");
            ASSERT_TRUE(solved) << solved.reason();
            EXPECT_EQ(solved->size(), 3u);
            EXPECT_EQ(vx::testing::slurp(fakes.folder() / "deck"),
                      "CM run " + std::to_string(run) + "\nCE\nEN\n");
        }
        EXPECT_EQ(vx::testing::slurp(fakes.folder() / "args"), "-i\nmodel.nec\n-o\nmodel.out\n");
        EXPECT_EQ(vx::testing::slurp(fakes.folder() / "mode"), "700\n") << "no one else reads the decks";
        folder = std::string(vx::rtrim(vx::testing::slurp(fakes.folder() / "folder"), "\n"));
        EXPECT_TRUE(std::filesystem::is_directory(folder));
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
         "model.out\n"
         "exit 255\n",
         "nec2c ended with exit status 255: GEOMETRY DATA CARD \"00\" ERROR: NON-NUMERICAL CHARACTER IN "
         "INTEGER FIELD"},
        {"a file it cannot open", "echo 'nec2c: model.nec: No such file or directory' >&2\nexit 255\n",
         "nec2c ended with exit status 255: nec2c: model.nec: No such file or directory"},
        {"a silent failure", "exit 3\n", "nec2c ended with exit status 3"},
        {"a crash", "kill -SEGV $$\n", "nec2c was ended by signal 11"},
        {"an output cut short", "printf ' FREQUENCY : 7.1 MHz\\n ANTENNA INPUT PARAMETERS\\n' > model.out\n",
         "nec2c's output ends inside its input parameters."},
    };
    for (const Case& c : cases) {
        const FakePrograms fakes;
        fakes.addScript("nec2c", std::string("#!/bin/sh\n") + c.script);
        const std::atomic<bool> cancelled{false};
        Nec2c nec2c(cancelled);
        const auto solved = nec2c.solve("CE\nEN\n");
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
    const auto solved = nec2c.solve("CE\nEN\n");
    canceller.join();
    ASSERT_FALSE(solved);
    EXPECT_EQ(solved.reason(), vx::model::kCancelledText);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    const std::string child(vx::rtrim(vx::testing::slurp(fakes.folder() / "child"), "\n"));
    ASSERT_FALSE(child.empty());
    for (int i = 0; i < 200 && !ended(child); ++i) std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(ended(child)) << "nec2c's child " << child << " outlived the cancel";
    // A run asked for after the cancel does not start.
    EXPECT_EQ(nec2c.solve("CE\nEN\n").reason(), vx::model::kCancelledText);
}

TEST(Nec2cTest, ARunThatDoesNotEndIsStopped) {
    const FakePrograms fakes;
    fakes.addScript("nec2c", "#!/bin/sh\nexec sleep 600\n");
    const std::atomic<bool> cancelled{false};
    Nec2c nec2c(cancelled, vx::model::kNec2c, 1s);
    const auto solved = nec2c.solve("CE\nEN\n");
    ASSERT_FALSE(solved);
    EXPECT_EQ(solved.reason(), "nec2c did not finish within 1 s and was stopped.");
}

}  // namespace
