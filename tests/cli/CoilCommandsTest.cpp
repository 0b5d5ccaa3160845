// SPDX-License-Identifier: GPL-3.0-or-later
// vxcalc coil and calibrate run as programs: the first worked design, coils that are none,
// measured turns out of reach, wrong command lines.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ProgramRun.h"

namespace {

using Outcome = vx::testing::ProgramRun;
using ::testing::HasSubstr;

const std::vector<std::string> kFirstDesign = {"F=7.1", "CD=2", "LD=6", "WD=0.04", "SP=0.04", "CCD=1.5"};
const std::vector<std::string> kMetricDesign = {"--metric", "F=7.1",    "CD=50.8", "LD=6",
                                                "WD=1.016", "SP=1.016", "CCD=38.1"};

Outcome vxcalc(const std::string& command, std::vector<std::string> args) {
    args.insert(args.begin(), command);
    return vx::testing::runVxcalc(std::move(args));
}

std::vector<std::string> plus(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

TEST(CoilCommand, FirstWorkedDesignInEitherUnitSystem) {
    for (const auto& design : {kFirstDesign, kMetricDesign}) {
        SCOPED_TRACE(design.front());
        const Outcome run = vxcalc("coil", design);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        std::vector<std::string> expected;
        for (const char* coil : {"TUNING", "SOURCE"}) {
            for (const char* figure : {"L_WHEELER", "L_ACCURATE", "DIFF_PERCENT", "TURNS_ACCURATE",
                                       "SELF_C_PF", "SRF_MHZ", "L_APPARENT", "WARNINGS"})
                expected.push_back(std::string(coil) + "_" + figure);
        }
        EXPECT_EQ(run.keys, expected);
        // Wheeler's inductance is the design's CI 24.69 to its rounding, the accurate one 2 to 3 % less.
        EXPECT_EQ(run.values.at("TUNING_L_WHEELER"), "24.6890");
        const double accurate = std::stod(run.values.at("TUNING_L_ACCURATE"));
        EXPECT_GT(accurate, 24.69 * 0.97);
        EXPECT_LT(accurate, 24.69 * 0.98);
        EXPECT_EQ(run.values.at("TUNING_L_ACCURATE"), "24.0975");
        EXPECT_EQ(run.values.at("TUNING_DIFF_PERCENT"), "-2.40");
        EXPECT_EQ(run.values.at("TUNING_TURNS_ACCURATE"), "28.60");
        EXPECT_EQ(run.values.at("TUNING_SELF_C_PF"), "1.81");
        EXPECT_EQ(run.values.at("TUNING_SRF_MHZ"), "24.07");
        // Its self-capacitance makes it act 9.5 % larger at F.
        EXPECT_EQ(run.values.at("TUNING_L_APPARENT"), "26.3944");
        EXPECT_EQ(run.values.at("TUNING_WARNINGS"), "near-self-resonance");
        // The source coil, a fifth of an inch on 1.5 in, is a short coil.
        EXPECT_EQ(run.values.at("SOURCE_L_WHEELER"), "1.6472");
        EXPECT_EQ(run.values.at("SOURCE_WARNINGS"), "short-coil");
    }
}

TEST(CoilCommand, ACoilThatIsNoneHasEmptyFigures) {
    // No coil diameter: no turns, and the source coil takes the tuning coil's diameter.
    const Outcome run = vxcalc("coil", {"F=7.1", "CD=2", "LD=6", "WD=0.04", "SP=0.04"});
    ASSERT_EQ(run.status, 0) << run.err;
    for (const auto& [key, value] : run.values) {
        SCOPED_TRACE(key);
        EXPECT_EQ(value, key.ends_with("_WARNINGS") ? "no-coil" : "");
    }
    EXPECT_EQ(run.values.size(), 16u);
    // A wire thicker than the former (the thickest the field takes): no coil, and no negative
    // inductance; one thicker than the field takes is refused, as the window refuses it.
    const Outcome thick = vxcalc("coil", {"F=7.1", "CD=2", "LD=6", "WD=99.999", "SP=0.04", "CCD=1.5"});
    ASSERT_EQ(thick.status, 0) << thick.err;
    EXPECT_EQ(vxcalc("coil", {"F=7.1", "CD=2", "LD=6", "WD=99999", "SP=0.04", "CCD=1.5"}).status, 2);
    EXPECT_EQ(thick.values.at("TUNING_WARNINGS"), "no-coil");
    EXPECT_EQ(thick.values.at("TUNING_L_ACCURATE"), "");
    EXPECT_EQ(thick.values.at("SOURCE_WARNINGS"), "no-coil");
}

// The source coil as the design draws it: 4.85 turns close-wound in 0.1 in wire, 0.49 in long,
// not at the tuning coil's 0.25 in pitch; so wound it has 37 % more than SCI.
TEST(CoilCommand, TheSourceCoilIsCheckedAtItsDrawnLength) {
    const Outcome run = vxcalc("coil", {"F=3.7", "CD=6", "LD=3", "WD=0.1", "SP=0.25", "CCD=4"});
    ASSERT_EQ(run.status, 0) << run.err;
    const Outcome design = vxcalc("calc", {"F=3.7", "CD=6", "LD=3", "WD=0.1", "SP=0.25", "CCD=4"});
    EXPECT_EQ(design.values.at("SCL"), "0.49");
    EXPECT_NEAR(std::stod(run.values.at("SOURCE_L_ACCURATE")) / std::stod(design.values.at("SCI")), 1.37,
                0.005);
    EXPECT_EQ(run.values.at("SOURCE_L_ACCURATE"), "4.2704");
}

TEST(CoilCommand, ShortAndNearResonantCoilsAreWarnedOf) {
    // 160 m on one-inch cylinders: 63 turns on a 6 inch coil, 1.26 in long, resonating by
    // itself at 1.6 MHz; its source coil is short too, where Wheeler's formula is far off, and at
    // F it acts 27 % larger than it is.
    const Outcome run = vxcalc("coil", {"F=1.9", "CD=1", "LD=4", "WD=0.02", "SP=0.02", "CCD=6"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.values.at("TUNING_WARNINGS"), "short-coil,near-self-resonance") << run.out;
    EXPECT_EQ(run.values.at("TUNING_SRF_MHZ"), "1.61");
    EXPECT_EQ(run.values.at("SOURCE_WARNINGS"), "short-coil,near-self-resonance") << run.out;
    EXPECT_GT(std::stod(run.values.at("SOURCE_DIFF_PERCENT")), 20.0);
}

TEST(CalibrateCommand, FirstWorkedDesignBuiltWithTwentyEightAndAHalfTurns) {
    const Outcome run = vxcalc("calibrate", plus({"--turns", "28.5"}, kFirstDesign));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.keys, (std::vector<std::string>{"FAC", "NT", "REACH"}));
    EXPECT_GT(std::stod(run.values.at("FAC")), 2.0);
    EXPECT_THAT(run.values.at("NT"), ::testing::AnyOf("28.49", "28.50"));
    EXPECT_EQ(run.values.at("REACH"), "inside");
    // Recalculated with that factor, the design gives those turns.
    const Outcome check = vxcalc("calc", plus(kFirstDesign, {"FAC=" + run.values.at("FAC")}));
    EXPECT_EQ(std::stod(check.values.at("NT")), std::stod(run.values.at("NT")));

    const Outcome metric = vxcalc("calibrate", plus(kMetricDesign, {"--turns=28.5"}));
    EXPECT_EQ(metric.values, run.values);
}

TEST(CalibrateCommand, TurnsOutOfReach) {
    const Outcome below = vxcalc("calibrate", plus({"--turns", "3"}, kFirstDesign));
    ASSERT_EQ(below.status, 0) << below.err;
    EXPECT_EQ(below.values.at("FAC"), "1.00");
    EXPECT_EQ(below.values.at("REACH"), "below");
    const Outcome above = vxcalc("calibrate", plus({"--turns", "500"}, kFirstDesign));
    ASSERT_EQ(above.status, 0) << above.err;
    EXPECT_EQ(above.values.at("REACH"), "above");
}

TEST(CoilCommands, WrongCommandLinesExitTwo) {
    const struct {
        const char* command;
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {"calibrate", kFirstDesign, "vxcalc calibrate: give the turns that worked with --turns N"},
        {"calibrate", plus({"--turns", "many"}, kFirstDesign),
         "vxcalc calibrate: --turns 'many': give the turns"},
        {"calibrate",
         {"--turns", "28.5", "F=seven"},
         "vxcalc calibrate: 'F=seven': Not part of a number. F (operating (centre) frequency) takes"},
        {"coil", {"X=1"}, "vxcalc coil: 'X=1': unknown key 'X'"},
        {"coil", {"--turns", "3"}, "vxcalc coil: unknown option '--turns'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const Outcome run = vxcalc(c.command, c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_THAT(run.err, HasSubstr(c.message));
        EXPECT_THAT(run.err, HasSubstr(std::string("Usage: vxcalc ") + c.command));
        EXPECT_EQ(run.out, "");
    }
}

}  // namespace
