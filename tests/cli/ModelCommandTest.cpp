// SPDX-License-Identifier: GPL-3.0-or-later
// vxcalc model run as a program, with the real nec2c: the first worked example, its files, and
// the runs without nec2c or cut short.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "base/Process.h"
#include "support/ProgramRun.h"
#include "support/TempFolder.h"
#include "support/TestFiles.h"

namespace {

using namespace std::chrono_literals;
using vx::testing::runVxcalc;

const std::vector<std::string> kFirstDesign = {"model",   "F=7.1",   "CD=2",   "LD=6",
                                               "WD=0.04", "SP=0.04", "CCD=1.5"};

std::vector<std::string> plus(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

double number(const vx::testing::ProgramRun& run, const std::string& key) {
    return std::stod(run.values.at(key));
}

TEST(ModelCommandTest, TheFirstWorkedExampleBesideTheCalculator) {
    const vx::testing::TempFolder folder;
    const auto run =
        runVxcalc(plus(kFirstDesign, {"--deck", "first.nec", "--sweep", "first.csv"}), folder.path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::vector<std::string> keys = {"CI",
                                           "RR",
                                           "AE",
                                           "Q",
                                           "BW",
                                           "MODEL_RESONANCE_MHZ",
                                           "MODEL_L_NEEDED_UH",
                                           "MODEL_R_FEED_OHM",
                                           "MODEL_EFFICIENCY_PERCENT",
                                           "MODEL_Q",
                                           "MODEL_BW_KHZ"};
    EXPECT_EQ(run.keys, keys);
    EXPECT_EQ(run.values.at("CI"), "24.69");
    EXPECT_EQ(run.values.at("RR"), "120");
    EXPECT_EQ(run.values.at("AE"), "99.3935");
    EXPECT_EQ(run.values.at("Q"), "17.51");
    EXPECT_EQ(run.values.at("BW"), "405.55");
    EXPECT_GT(number(run, "MODEL_RESONANCE_MHZ"), 13);
    EXPECT_LT(number(run, "MODEL_RESONANCE_MHZ"), 17);
    EXPECT_GT(number(run, "MODEL_L_NEEDED_UH"), 90);
    EXPECT_LT(number(run, "MODEL_L_NEEDED_UH"), 125);
    // Radiation resistance well under an ohm, so the wire's 0.73 ohm takes most of the power.
    EXPECT_GT(number(run, "MODEL_R_FEED_OHM"), 0.01);
    EXPECT_LT(number(run, "MODEL_R_FEED_OHM"), 1);
    EXPECT_LT(number(run, "MODEL_EFFICIENCY_PERCENT"), 50);
    EXPECT_NEAR(number(run, "MODEL_BW_KHZ"), 7100 / number(run, "MODEL_Q"), 0.001);

    const std::string deck = vx::testing::slurp(folder / "first.nec");
    EXPECT_TRUE(deck.starts_with("CM VX antenna for 7.1 MHz")) << deck.substr(0, 80);
    EXPECT_NE(deck.find("\nFR 0 101 0 0 3.55 0.1065\nXQ\nEN\n"), std::string::npos);
    std::istringstream csv(vx::testing::slurp(folder / "first.csv"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(csv, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 102u);
    EXPECT_EQ(lines.front(), "frequency_mhz,r_ohm,x_ohm,swr_50");
    EXPECT_TRUE(lines[1].starts_with("3.55,")) << lines[1];
    EXPECT_TRUE(lines.back().starts_with("14.2,")) << lines.back();
}

TEST(ModelCommandTest, WithoutNec2cItSaysHowToInstallItAndStillWritesTheDeck) {
    const vx::testing::TempFolder folder;
    const vx::testing::ScopedEnv path("PATH", folder.path().string());
    const auto run =
        runVxcalc(plus(kFirstDesign, {"--deck", "first.nec", "--sweep", "first.csv"}), folder.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("sudo apt install nec2c"), std::string::npos) << run.err;
    EXPECT_TRUE(vx::testing::slurp(folder / "first.nec").starts_with("CM VX antenna"));
    EXPECT_FALSE(std::filesystem::exists(folder / "first.csv"));
}

TEST(ModelCommandTest, CommandLinesAndDesignsItRefuses) {
    const vx::testing::TempFolder folder;
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* says;
    };
    const Case cases[] = {
        {{"model"}, 1, "vxcalc model: The model needs the frequency F above zero."},
        {{"model", "F=7.1", "CD=2", "LD=6", "WD=2", "SP=2", "CCD=1.5"},
         1,
         "smaller than the cylinder diameter"},
        {{"model", "F=7.1", "NOPE=2"}, 2, "unknown key 'NOPE'"},
        {plus(kFirstDesign, {"--deck", "missing/first.nec"}), 1, "vxcalc model: the deck was not written."},
        {plus(kFirstDesign, {"--deck"}), 2, "--deck"},
    };
    for (const Case& c : cases) {
        const auto run = runVxcalc(c.args, folder.path());
        EXPECT_EQ(run.status, c.status) << c.says;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

// An interrupt cancels the run: nec2c, out of the terminal's reach in its own group, is stopped
// with it, and its folder removed.
TEST(ModelCommandTest, AnInterruptStopsNec2cAndLeavesNothing) {
    const vx::testing::TempFolder temporary, output;
    const vx::testing::ScopedEnv tmpdir("TMPDIR", temporary.path().string());
    const int err = ::open((output / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(err, 0);
    vx::ProcessOptions options;
    options.errors = err;
    const auto pid = vx::startProcess(VXCALC, kFirstDesign, options);
    ::close(err);
    ASSERT_TRUE(pid) << pid.reason();
    // Once the model's folder is there, nec2c runs.
    for (int i = 0; i < 500 && std::filesystem::is_empty(temporary.path()); ++i)
        std::this_thread::sleep_for(10ms);
    std::this_thread::sleep_for(100ms);
    ::kill(*pid, SIGINT);
    const auto status = vx::waitForProcess(*pid, "vxcalc");
    ASSERT_TRUE(status);
    EXPECT_EQ(vx::exitCodeOf(*status), 128 + SIGINT);
    EXPECT_EQ(vx::testing::slurp(output / "err"), "vxcalc model: The model run was cancelled.\n");
    EXPECT_TRUE(std::filesystem::is_empty(temporary.path())) << "the model's folder outlived the run";
}

}  // namespace
