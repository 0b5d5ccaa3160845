// SPDX-License-Identifier: GPL-3.0-or-later
// vxcalc model run as a program, with the real nec2c: the first worked example, its files, and
// the runs without nec2c or cut short.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <thread>

#include "base/Process.h"
#include "support/FakePrograms.h"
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
                                           "MODEL_BW_KHZ",
                                           "MODEL_Q_LOADED",
                                           "MODEL_BW_LOADED_KHZ",
                                           "MODEL_CONVERGENCE_PERCENT",
                                           "RR_SHORT_DIPOLE_OHM",
                                           "MODEL_TURNS",
                                           "MODEL_TURNS_AT_F",
                                           "MODEL_COIL_LENGTH",
                                           "MODEL_WIRE_LENGTH",
                                           "MODEL_COIL_SRF_MHZ",
                                           "POWER_W",
                                           "CALC_FEED_CURRENT_A",
                                           "CALC_COIL_VOLTAGE_V",
                                           "CALC_COIL_LOSS_W",
                                           "MODEL_FEED_CURRENT_A",
                                           "MODEL_COIL_VOLTAGE_V",
                                           "MODEL_COIL_LOSS_W",
                                           "WARNINGS"};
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
    // With WR the Q falls by the efficiency; the model's feed resistance is near the short
    // dipole's 0.0606 ohm; the finer mesh moves the figures by under 5 %.
    EXPECT_NEAR(number(run, "MODEL_Q_LOADED"),
                number(run, "MODEL_Q") * number(run, "MODEL_EFFICIENCY_PERCENT") / 100,
                0.001 * number(run, "MODEL_Q_LOADED"));
    EXPECT_EQ(run.values.at("RR_SHORT_DIPOLE_OHM"), "0.0606");
    EXPECT_GT(number(run, "MODEL_R_FEED_OHM") / number(run, "RR_SHORT_DIPOLE_OHM"), 1.1);
    EXPECT_LT(number(run, "MODEL_R_FEED_OHM") / number(run, "RR_SHORT_DIPOLE_OHM"), 1.5);
    EXPECT_GT(number(run, "MODEL_CONVERGENCE_PERCENT"), 0);
    EXPECT_LT(number(run, "MODEL_CONVERGENCE_PERCENT"), 5);
    // The model's coil on the 1.5 in former: fewer turns at F than by the formula alone.
    EXPECT_GT(number(run, "MODEL_TURNS"), 85);
    EXPECT_LT(number(run, "MODEL_TURNS_AT_F"), number(run, "MODEL_TURNS"));
    EXPECT_NEAR(number(run, "MODEL_COIL_LENGTH"), number(run, "MODEL_TURNS_AT_F") * 0.04, 0.006);
    EXPECT_NEAR(number(run, "MODEL_WIRE_LENGTH"), number(run, "MODEL_TURNS_AT_F") * 1.5 * 3.14159265, 0.03);
    EXPECT_GT(number(run, "MODEL_COIL_SRF_MHZ"), 7.1);
    // 100 W: I = sqrt(P / (R + WR)), V = I 2 pi F L, by the calculator's figures and by the model's.
    EXPECT_EQ(run.values.at("POWER_W"), "100.00");
    const double wr = 0.7322;
    const double calculatorCurrent = std::sqrt(100 / (120 + wr));
    EXPECT_NEAR(number(run, "CALC_FEED_CURRENT_A"), calculatorCurrent, 0.0005);
    EXPECT_NEAR(number(run, "CALC_COIL_VOLTAGE_V"), calculatorCurrent * 2 * M_PI * 7.1 * 24.69, 0.5);
    const double modelCurrent = std::sqrt(100 / (number(run, "MODEL_R_FEED_OHM") + wr));
    EXPECT_NEAR(number(run, "MODEL_FEED_CURRENT_A"), modelCurrent, 0.01);
    EXPECT_NEAR(number(run, "MODEL_COIL_VOLTAGE_V"),
                modelCurrent * 2 * M_PI * 7.1 * number(run, "MODEL_L_NEEDED_UH"),
                0.002 * number(run, "MODEL_COIL_VOLTAGE_V"));
    EXPECT_NEAR(number(run, "MODEL_COIL_LOSS_W"), modelCurrent * modelCurrent * wr, 0.01);
    EXPECT_EQ(run.values.at("WARNINGS"), "near-self-resonance,high-voltage");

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
        {plus(kFirstDesign, {"--jobs", "0"}), 2,
         "vxcalc model: --jobs '0': give a whole number from 1 to 256"},
        {plus(kFirstDesign, {"--jobs=many"}), 2, "--jobs 'many'"},
        {plus(kFirstDesign, {"--power", "-5"}), 2,
         "vxcalc model: --power '-5': give the transmit power in watts"},
        {plus(kFirstDesign, {"--power", "100001"}), 2, "--power '100001'"},
        {plus(kFirstDesign, {"--time-limit", "0"}), 2,
         "vxcalc model: --time-limit '0': give a whole number of seconds"},
    };
    for (const Case& c : cases) {
        const auto run = runVxcalc(c.args, folder.path());
        EXPECT_EQ(run.status, c.status) << c.says;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

// A stand-in nec2c on PATH that writes its process number and then runs for a long time, and the
// model run it is part of, in a temporary folder of its own.
class ModelRunProcess {
public:
    ModelRunProcess() : tmpdir_("TMPDIR", temporary_.path().string()) {
        fakes_.addScript("nec2c", "#!/bin/sh\necho $$ > '" + (output_ / "nec2c.part").string() + "'\nmv '" +
                                      (output_ / "nec2c.part").string() + "' '" +
                                      (output_ / "nec2c").string() + "'\nexec sleep 600\n");
    }
    ~ModelRunProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            (void)vx::waitForProcess(pid_, "vxcalc");
        }
    }

    // Starts vxcalc model and waits until nec2c runs.
    bool start(const std::vector<std::string>& more = {}) {
        std::filesystem::remove(output_ / "nec2c");
        const int err = ::open((output_ / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        vx::ProcessOptions options;
        options.errors = err;
        const auto pid = vx::startProcess(VXCALC, plus(plus(kFirstDesign, {"--jobs", "1"}), more), options);
        ::close(err);
        if (!pid) return false;
        pid_ = *pid;
        for (int i = 0; i < 1000 && !std::filesystem::exists(output_ / "nec2c"); ++i)
            std::this_thread::sleep_for(10ms);
        return std::filesystem::exists(output_ / "nec2c");
    }
    // Ends the run with the signal, or waits for its end (0).
    int end(int signal) {
        if (signal != 0) ::kill(pid_, signal);
        const auto status = vx::waitForProcess(pid_, "vxcalc");
        pid_ = -1;
        return status ? vx::exitCodeOf(*status) : -1;
    }
    pid_t nec2c() const { return std::stoi(vx::testing::slurp(output_ / "nec2c")); }
    std::string err() const { return vx::testing::slurp(output_ / "err"); }
    const std::filesystem::path& temporary() const { return temporary_.path(); }

private:
    vx::testing::TempFolder temporary_, output_;
    vx::testing::FakePrograms fakes_;
    vx::testing::ScopedEnv tmpdir_;
    pid_t pid_ = -1;
};

// A process gone or a zombie.
bool ended(pid_t pid) {
    const std::string stat = vx::testing::slurp("/proc/" + std::to_string(pid) + "/stat");
    const auto close = stat.rfind(')');
    return stat.empty() || (close != std::string::npos && stat.size() > close + 2 && stat[close + 2] == 'Z');
}

bool endsSoon(pid_t pid) {
    for (int i = 0; i < 300 && !ended(pid); ++i) std::this_thread::sleep_for(10ms);
    return ended(pid);
}

// An interrupt, a termination or a closed terminal cancels the run: nec2c, out of the terminal's
// reach in its own group, is stopped with it, and its folder removed.
TEST(ModelCommandTest, AnInterruptATerminationOrAHangUpStopsNec2cAndLeavesNothing) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        ModelRunProcess run;
        ASSERT_TRUE(run.start()) << run.err();
        const pid_t nec2c = run.nec2c();
        EXPECT_EQ(run.end(signal), 128 + signal);
        EXPECT_EQ(run.err(), "vxcalc model: The model run was cancelled.\n");
        EXPECT_TRUE(endsSoon(nec2c)) << "nec2c outlived the run";
        EXPECT_TRUE(std::filesystem::is_empty(run.temporary())) << "the model's folder outlived the run";
    }
}

// kill -9 leaves no time to clean up: nec2c dies with its parent, and the next run removes the
// folder the killed one left.
TEST(ModelCommandTest, AKilledRunLeavesNothingOnceTheNextRunHasBegun) {
    ModelRunProcess run;
    ASSERT_TRUE(run.start()) << run.err();
    const pid_t nec2c = run.nec2c();
    EXPECT_EQ(run.end(SIGKILL), 128 + SIGKILL);
    EXPECT_TRUE(endsSoon(nec2c)) << "nec2c outlived its parent";
    EXPECT_FALSE(std::filesystem::is_empty(run.temporary()));
    ASSERT_TRUE(run.start()) << run.err();
    std::size_t folders = 0;
    for (const auto& entry : std::filesystem::directory_iterator(run.temporary())) {
        (void)entry;
        ++folders;
    }
    EXPECT_EQ(folders, 1u) << "the killed run's folder is still there";
    EXPECT_EQ(run.end(SIGTERM), 128 + SIGTERM);
    EXPECT_TRUE(std::filesystem::is_empty(run.temporary()));
}

// A nec2c that hangs is stopped at the time limit given.
TEST(ModelCommandTest, AHungNec2cIsStoppedAtTheTimeLimit) {
    ModelRunProcess run;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(run.start({"--time-limit", "1"})) << run.err();
    const pid_t nec2c = run.nec2c();
    EXPECT_EQ(run.end(0), 1);
    EXPECT_TRUE(endsSoon(nec2c));
    EXPECT_EQ(run.err(), "vxcalc model: nec2c did not finish within 1 s and was stopped.\n");
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    EXPECT_TRUE(std::filesystem::is_empty(run.temporary()));
}

}  // namespace
