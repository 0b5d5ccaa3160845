// SPDX-License-Identifier: GPL-3.0-or-later
// The coil check against published tables: Nagaoka's coefficient, Rosa's round-wire corrections,
// the first worked design, and the warnings on constructed coils.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "calc/Calc.h"
#include "calc/CoilCheck.h"
#include "calc/Record.h"

namespace vx {
namespace {

using enum Field;

Decimal d(std::string_view text) {
    return Decimal::fromText(text).value();
}

// Nagaoka's own table (J. Coll. Sci. Imp. Univ. Tokyo 27, 1909), as Grover reprints it
// (Inductance Calculations, Table 36): the coefficient by length / diameter.
TEST(CoilCheck, NagaokaCoefficientMatchesNagaokasTable) {
    const struct {
        double ratio;
        double published;
    } table[] = {{0.5, 0.525510}, {1.0, 0.688423}, {2.0, 0.818136}, {4.0, 0.901649}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.ratio);
        EXPECT_NEAR(nagaokaCoefficient(row.ratio), row.published, 1e-6);
    }
}

// Very flat and very long sheets leave the elliptic integrals for their series; the two must
// meet where they hand over, and tend to the limits.
TEST(CoilCheck, NagaokaCoefficientIsSmoothAtItsExtremes) {
    for (double ratio : {1e-3, 1e3}) {
        SCOPED_TRACE(ratio);
        const double below = nagaokaCoefficient(ratio * (1 - 1e-9));
        const double above = nagaokaCoefficient(ratio * (1 + 1e-9));
        EXPECT_NEAR(above / below, 1.0, 1e-8);
    }
    const double flat = 1e-7;
    EXPECT_NEAR(nagaokaCoefficient(flat) / (2 * flat / std::numbers::pi * (std::log(4 / flat) - 0.5)), 1.0,
                1e-9);
    EXPECT_NEAR(nagaokaCoefficient(1e9), 1.0, 1e-9);
    EXPECT_EQ(nagaokaCoefficient(0.0), 0.0);
    EXPECT_EQ(nagaokaCoefficient(-1.0), 0.0);
    EXPECT_EQ(nagaokaCoefficient(std::nan("")), 0.0);
}

// Rosa's correction for the mutual inductance of round wires against the sheet's, by the
// number of turns, as Grover tabulates it (Inductance Calculations, p. 150).
TEST(CoilCheck, RosaMutualCorrectionMatchesGroversTable) {
    const struct {
        double turns;
        double published;
    } table[] = {{1, 0.0000},  {2, 0.1137},  {3, 0.1663},  {4, 0.1973},  {5, 0.2180},  {10, 0.2664},
                 {20, 0.2964}, {30, 0.3079}, {40, 0.3142}, {50, 0.3182}, {100, 0.3269}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.turns);
        EXPECT_NEAR(rosaMutualCorrection(row.turns), row.published, 0.00006);
    }
    // Between whole turns it rises with them.
    EXPECT_GT(rosaMutualCorrection(28.1), rosaMutualCorrection(28));
    EXPECT_LT(rosaMutualCorrection(28.1), rosaMutualCorrection(29));
}

// Rosa's correction for the self-inductance of a round wire against a strip of the sheet, by
// wire diameter over pitch (Rosa, Bull. Bureau of Standards 2, 1906; Grover's table of A).
TEST(CoilCheck, RosaSelfCorrectionMatchesRosasTable) {
    const struct {
        double wireOverPitch;
        double published;
    } table[] = {{1.0, 0.5568}, {0.9, 0.4515}, {0.8, 0.3337}, {0.7, 0.2002}, {0.5, -0.1363}, {0.3, -0.6471}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.wireOverPitch);
        EXPECT_NEAR(rosaSelfCorrection(row.wireOverPitch), row.published, 0.00006);
    }
}

// Rosa's mutual correction exactly, for whole turns, by geometric mean distances:
// B = 2/N · Σ (N - i) g(i), g(i) = Σ_j (1/2j + 1/(2j+2) - 2/(2j+1)) i^(-2j).
double exactMutualCorrection(int turns) {
    double sum = 0;
    for (int i = 1; i < turns; ++i) {
        double g = 0;
        for (int j = 1; j < 100000; ++j) {
            const double term =
                (1.0 / (2 * j) + 1.0 / (2 * j + 2) - 2.0 / (2 * j + 1)) * std::pow(i, -2.0 * j);
            g += term;
            if (term < 1e-15) break;
        }
        sum += (turns - i) * g;
    }
    return 2.0 / turns * sum;
}

TEST(CoilCheck, AccurateInductanceIsTheCorrectedSheetWithinATenthOfAPercent) {
    const double mu0 = 4e-7 * std::numbers::pi;
    const struct {
        int turns;
        double diameter, pitch, wire;  // inches
    } coils[] = {{2, 1.5, 0.04, 0.04},  {5, 1.5, 0.04, 0.04},    {10, 2.0, 0.1, 0.05},
                 {28, 1.5, 0.04, 0.04}, {100, 0.5, 0.02, 0.016}, {300, 4.0, 0.05, 0.045}};
    for (const auto& c : coils) {
        SCOPED_TRACE(c.turns);
        const double radius = c.diameter / 2 * 0.0254;
        const double length = c.turns * c.pitch * 0.0254;
        const double sheet = mu0 * std::numbers::pi * radius * radius * c.turns * c.turns / length *
                             nagaokaCoefficient(length / (2 * radius));
        const double exact =
            (sheet - mu0 * radius * c.turns *
                         (1.25 - std::log(2 * c.pitch / c.wire) + exactMutualCorrection(c.turns))) *
            1e6;
        EXPECT_NEAR(accurateInductance(c.turns, c.diameter, c.pitch, c.wire) / exact, 1.0, 0.001);
    }
}

Record firstDesign(UnitSystem units) {
    const bool metric = units == UnitSystem::Metric;
    Record r;
    r.set(F, d("7.1"));
    r.set(CD, d(metric ? "50.8" : "2"));
    r.set(LD, d("6"));
    r.set(WD, d(metric ? "1.016" : "0.04"));
    r.set(SP, d(metric ? "1.016" : "0.04"));
    r.set(CCD, d(metric ? "38.1" : "1.5"));
    fullRecalculation(r, units);
    return r;
}

// 28.10 turns of 0.04 in wire at 0.04 in on 1.5 in: Wheeler's inductance is the design's CI to
// its rounding, the corrected sheet about 2.4 % less, in either unit system.
TEST(CoilCheck, FirstWorkedDesign) {
    for (UnitSystem units : {UnitSystem::Imperial, UnitSystem::Metric}) {
        SCOPED_TRACE(units == UnitSystem::Metric ? "metric" : "imperial");
        const Record r = firstDesign(units);
        ASSERT_EQ(r[NT].toFixed(2), "28.10");
        const DesignCoilCheck check = checkDesignCoils(r, units);
        const CoilCheck& tuning = check.tuning;
        ASSERT_TRUE(tuning.wheeler && tuning.accurate && tuning.differencePercent && tuning.accurateTurns);
        EXPECT_NEAR(*tuning.wheeler, 24.69, 0.005);
        EXPECT_LT(*tuning.differencePercent, -2.0);
        EXPECT_GT(*tuning.differencePercent, -3.0);
        // The turns that give CI by the accurate formula, a few more than Wheeler's.
        EXPECT_NEAR(accurateInductance(*tuning.accurateTurns, 1.5, 0.04, 0.04), 24.69, 1e-9);
        EXPECT_GT(*tuning.accurateTurns, 28.10);
        EXPECT_LT(*tuning.accurateTurns, 29.5);
        // At F, 0.29 of its self-resonance, its own capacitance makes it act 9.5 % larger: past
        // the 5 % at which the coil check warns.
        ASSERT_TRUE(tuning.selfResonance && tuning.apparent);
        EXPECT_NEAR(*tuning.selfResonance, 24.07, 0.005);
        EXPECT_NEAR(*tuning.apparent / *tuning.accurate,
                    1.0 / (1.0 - std::pow(7.1 / *tuning.selfResonance, 2)), 1e-12);
        EXPECT_NEAR(*tuning.apparent, 26.39, 0.005);
        EXPECT_EQ(tuning.warnings, std::vector<CoilWarning>{CoilWarning::NearSelfResonance});

        // The source coil: 5.07 turns for SCI 1.65, a fifth of an inch on 1.5 in, is short.
        const CoilCheck& source = check.source;
        ASSERT_TRUE(source.wheeler);
        EXPECT_NEAR(*source.wheeler, 1.65, 0.005);
        EXPECT_EQ(source.warnings, std::vector<CoilWarning>{CoilWarning::ShortCoil});
    }
}

// The apparent inductance L / (1 - (F / SRF)²) of a coil with its distributed capacitance across
// it (F. E. Terman, Radio Engineers' Handbook, 1943, on the effect of distributed capacitance):
// 5 % above L where F / SRF = √(1 - 1/1.05) = 0.2182.
TEST(CoilCheck, ApparentInductance) {
    EXPECT_DOUBLE_EQ(*apparentInductance(10, 0, 20), 10);
    EXPECT_DOUBLE_EQ(*apparentInductance(10, 10, 20), 10 / 0.75);
    EXPECT_NEAR(*apparentInductance(10, std::sqrt(1 - 1 / 1.05) * 20, 20), 10.5, 1e-9);
    EXPECT_FALSE(apparentInductance(10, 20, 20));  // at the self-resonance, and past it
    EXPECT_FALSE(apparentInductance(10, 30, 20));
    EXPECT_FALSE(apparentInductance(10, 7, 0));
}

TEST(CoilCheck, WarningsOnConstructedCoils) {
    using W = CoilWarning;
    // A long coil: 100 turns at 0.02 in on 0.5 in, 2 in long.
    CoilInput longCoil{100, 0.5, 0.02, 0.016, 10, 1};
    const double srf = *checkCoil(longCoil).selfResonance;
    const double fivePercent = std::sqrt(1 - 1 / 1.05);  // F / SRF where it acts 5 % larger
    auto at = [](CoilInput c, double frequency) {
        c.frequency = frequency;
        return c;
    };
    const struct {
        const char* name;
        CoilInput coil;
        std::vector<W> warnings;
    } cases[] = {
        {"long and far from resonance", longCoil, {}},
        {"long, acting 4.9 % larger", at(longCoil, srf * fivePercent * 0.99), {}},
        {"long, acting 5.1 % larger", at(longCoil, srf * fivePercent * 1.01), {W::NearSelfResonance}},
        {"long, at a third of its resonance", at(longCoil, srf / 3), {W::NearSelfResonance}},
        {"long, at its resonance", at(longCoil, srf), {W::NearSelfResonance}},
        {"long, past its resonance", at(longCoil, srf * 1.5), {W::NearSelfResonance}},
        {"short: 0.39 diameters", {39, 1.0, 0.01, 0.008, 1, 1}, {W::ShortCoil}},
        {"just long enough: 0.41 diameters", {41, 1.0, 0.01, 0.008, 1, 1}, {}},
        {"short and near resonance", {10, 4.0, 0.1, 0.08, 1, 1000}, {W::ShortCoil, W::NearSelfResonance}},
        {"close-wound: the wire as thick as the pitch", {28, 1.5, 0.04, 0.04, 1, 1}, {}},
        {"under two turns", {1.99, 1.5, 0.04, 0.04, 1, 7}, {W::NoCoil}},
        {"no diameter", {28, 0, 0.04, 0.04, 1, 7}, {W::NoCoil}},
        {"negative diameter", {28, -1.5, 0.04, 0.04, 1, 7}, {W::NoCoil}},
        {"no pitch", {28, 1.5, 0, 0, 1, 7}, {W::NoCoil}},
        {"no wire", {28, 1.5, 0.04, 0, 1, 7}, {W::NoCoil}},
        {"turns beyond reason", {std::nan(""), 1.5, 0.04, 0.04, 1, 7}, {W::NoCoil}},
        {"the wire thicker than the pitch: turns overlap", {28, 1.5, 0.04, 0.041, 1, 7}, {W::NoCoil}},
        {"the wire as thick as the former", {28, 1.5, 2, 1.5, 1, 7}, {W::NoCoil}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CoilCheck check = checkCoil(c.coil);
        EXPECT_EQ(check.warnings, c.warnings);
        const bool noCoil = std::ranges::find(c.warnings, W::NoCoil) != c.warnings.end();
        EXPECT_EQ(check.wheeler.has_value(), !noCoil);
        EXPECT_EQ(check.accurate.has_value(), !noCoil);
        EXPECT_EQ(check.selfResonance.has_value(), !noCoil);
        if (check.accurate) {
            EXPECT_GT(*check.accurate, 0);
        }
        // The apparent inductance is there below the self-resonance, and at least the coil's own.
        EXPECT_EQ(check.apparent.has_value(), !noCoil && c.coil.frequency < *check.selfResonance);
        if (check.apparent) {
            EXPECT_GE(*check.apparent, *check.accurate);
        }
    }
}

// A wire far thicker than its former once gave a negative inductance; it is no coil. (The
// recalculation widens the pitch to the wire.)
TEST(CoilCheck, AWireBeyondReasonIsNoCoil) {
    for (const char* wire : {"99999", "1.5", "2"}) {
        SCOPED_TRACE(wire);
        Record r;
        r.set(F, d("7.1"));
        r.set(CD, d("2"));
        r.set(LD, d("6"));
        r.set(WD, d(wire));
        r.set(SP, d("0.04"));
        r.set(CCD, d("1.5"));
        fullRecalculation(r, UnitSystem::Imperial);
        const DesignCoilCheck check = checkDesignCoils(r, UnitSystem::Imperial);
        EXPECT_EQ(check.tuning.warnings, std::vector<CoilWarning>{CoilWarning::NoCoil});
        EXPECT_FALSE(check.tuning.accurate);
    }
}

// The source coil is checked as the design draws it: close-wound, SCT × SCWD long, not at the
// tuning coil's pitch. 4.85 turns of 0.1 in wire on 4 in are 0.49 in long, where the tuning coil's
// 0.25 in pitch would make them 1.21 in; so wound they have 37 % more than the design's SCI.
TEST(CoilCheck, TheSourceCoilAtItsDrawnLength) {
    Record r;
    r.set(F, d("3.7"));
    r.set(CD, d("6"));
    r.set(LD, d("3"));
    r.set(WD, d("0.1"));
    r.set(SP, d("0.25"));
    r.set(CCD, d("4"));
    fullRecalculation(r, UnitSystem::Imperial);
    ASSERT_EQ(r[SCL].toFixed(2), "0.49");
    const double turns = r[SCT].toDouble();
    const CoilCheck& source = checkDesignCoils(r, UnitSystem::Imperial).source;
    ASSERT_TRUE(source.accurate && source.wheeler && source.selfCapacitance);
    EXPECT_DOUBLE_EQ(*source.accurate, accurateInductance(turns, 4, 0.1, 0.1));
    EXPECT_DOUBLE_EQ(*source.wheeler, wheelerInductance(turns, 4, 0.1));
    EXPECT_DOUBLE_EQ(*source.selfCapacitance, medhurstCapacitance(4, turns * 0.1));
    EXPECT_NEAR(*source.accurate / r[SCI].toDouble(), 1.37, 0.005);
    // Its turns for SCI are close-wound too.
    ASSERT_TRUE(source.accurateTurns);
    EXPECT_NEAR(accurateInductance(*source.accurateTurns, 4, 0.1, 0.1), r[SCI].toDouble(), 1e-9);
    EXPECT_LT(*source.accurateTurns, turns);
}

// An inductance no number of turns reaches leaves the turns empty; the rest stands.
TEST(CoilCheck, TurnsOutOfReach) {
    for (double inductance : {0.0, -3.0, 1e-6}) {
        SCOPED_TRACE(inductance);
        const CoilCheck check = checkCoil({10, 1.5, 0.04, 0.04, inductance, 7});
        EXPECT_FALSE(check.accurateTurns);
        EXPECT_TRUE(check.accurate);
    }
}

// Every record, whatever it holds, ends in a defined check: no exception, no NaN.
TEST(CoilCheck, AnyRecordGivesDefinedFigures) {
    const char* big = "99999.99";
    const std::vector<std::vector<std::pair<Field, const char*>>> records = {
        {},
        {{NT, big}, {CCD, big}, {SP, "0.0001"}, {WD, "0.0001"}, {CI, big}, {F, "99999.9999"}},
        {{NT, "2"}, {CCD, big}, {SP, "0.0001"}, {WD, "0.0001"}, {CI, "1"}},
        {{NT, big}, {CCD, "0.01"}, {SP, "99.9999"}, {WD, "99.9999"}, {CI, "0.01"}},
        {{NT, "-5"}, {SCT, "3"}, {SCD, "-1"}, {SP, "-0.04"}, {WD, "-0.04"}},
    };
    for (const auto& entries : records) {
        Record r;
        for (const auto& [field, value] : entries) r.set(field, d(value));
        for (UnitSystem units : {UnitSystem::Imperial, UnitSystem::Metric}) {
            const DesignCoilCheck check = checkDesignCoils(r, units);
            for (const CoilCheck* c : {&check.tuning, &check.source}) {
                for (const auto& figure : {c->wheeler, c->accurate, c->differencePercent, c->accurateTurns,
                                           c->selfCapacitance, c->selfResonance, c->apparent}) {
                    if (figure) {
                        EXPECT_TRUE(std::isfinite(*figure));
                    }
                }
                if (c->accurate) {
                    EXPECT_GT(*c->accurate, 0) << "a coil has no negative inductance";
                }
            }
        }
    }
}

}  // namespace
}  // namespace vx
