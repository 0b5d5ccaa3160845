// SPDX-License-Identifier: GPL-3.0-or-later
// Coils wound for an inductance: the turns give it by the accurate formula, the turns at F give
// it as the apparent inductance with Medhurst's self-capacitance, and the lengths follow.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "calc/Calc.h"
#include "calc/CoilWinding.h"
#include "calc/Record.h"

namespace vx {
namespace {

using enum Field;

TEST(CoilWinding, TheTurnsGiveTheInductanceByTheAccurateFormulaAndAtF) {
    const struct {
        const char* name;
        double inductance;
        Former former;
        double frequency;
    } cases[] = {
        {"the model's coil of the first worked example", 107.25, {1.5, 0.04, 0.04}, 7.1},
        {"the calculator's coil of the first worked example", 24.69, {1.5, 0.04, 0.04}, 7.1},
        {"a 160 m coil, spaced", 60, {3, 0.08, 0.05}, 1.85},
        {"a short coil on a wide former", 5, {6, 0.1, 0.08}, 3.6},
        {"at no frequency: no self-capacitance shows", 24.69, {1.5, 0.04, 0.04}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CoilWinding w = windCoil(c.inductance, c.former, c.frequency);
        ASSERT_TRUE(w.turns && w.turnsAtF && w.length && w.wireLength && w.selfCapacitance &&
                    w.selfResonance);
        const Former& f = c.former;
        EXPECT_NEAR(accurateInductance(*w.turns, f.diameter, f.pitch, f.wire), c.inductance,
                    1e-9 * c.inductance);
        // The coil of the turns at F, with its own capacitance across it, shows the inductance at F.
        const double own = accurateInductance(*w.turnsAtF, f.diameter, f.pitch, f.wire);
        const double capacitance = medhurstCapacitance(f.diameter, *w.turnsAtF * f.pitch);
        EXPECT_DOUBLE_EQ(*w.selfCapacitance, capacitance);
        EXPECT_NEAR(*w.selfResonance, selfResonantFrequency(own, capacitance), 1e-9);
        EXPECT_NEAR(*apparentInductance(own, c.frequency, *w.selfResonance), c.inductance,
                    1e-9 * c.inductance);
        EXPECT_LE(*w.turnsAtF, *w.turns);
        EXPECT_DOUBLE_EQ(*w.length, *w.turnsAtF * f.pitch);
        EXPECT_DOUBLE_EQ(*w.wireLength, std::numbers::pi * f.diameter * *w.turnsAtF);
    }
}

// The model's 107.25 µH for the first worked example on its own former: 91.46 turns by the
// accurate formula, but its self-capacitance at 7.1 MHz makes a coil of 68.99 turns act as
// 107.25 µH, 39 % above its own 77 µH.
TEST(CoilWinding, TheModelsCoilOfTheFirstWorkedExample) {
    const CoilWinding w = windCoil(107.25, {1.5, 0.04, 0.04}, 7.1);
    EXPECT_EQ(figureText(w, windingFigures()[0]), "91.46");
    EXPECT_EQ(figureText(w, windingFigures()[1]), "68.99");
    EXPECT_EQ(figureText(w, windingFigures()[2]), "2.76");
    EXPECT_EQ(figureText(w, windingFigures()[3]), "325.11");
    EXPECT_EQ(figureText(w, windingFigures()[5]), "13.34");
    EXPECT_EQ(warningsText(w), "near-self-resonance");
}

TEST(CoilWinding, InTheWindowsUnit) {
    for (UnitSystem units : {UnitSystem::Imperial, UnitSystem::Metric}) {
        const bool metric = units == UnitSystem::Metric;
        SCOPED_TRACE(metric ? "metric" : "imperial");
        Record r;
        r.set(F, *Decimal::fromText("7.1"));
        r.set(CD, *Decimal::fromText(metric ? "50.8" : "2"));
        r.set(LD, *Decimal::fromText("6"));
        r.set(WD, *Decimal::fromText(metric ? "1.016" : "0.04"));
        r.set(SP, *Decimal::fromText(metric ? "1.016" : "0.04"));
        r.set(CCD, *Decimal::fromText(metric ? "38.1" : "1.5"));
        fullRecalculation(r, units);
        const CoilWinding w = windTuningCoil(r, units, 107.25);
        const CoilWinding inches = windCoil(107.25, {1.5, 0.04, 0.04}, 7.1);
        ASSERT_TRUE(w.turnsAtF && w.length && w.wireLength);
        EXPECT_NEAR(*w.turnsAtF, *inches.turnsAtF, 1e-9);
        EXPECT_NEAR(*w.length, *inches.length * (metric ? 25.4 : 1), 1e-9);
        EXPECT_NEAR(*w.wireLength, *inches.wireLength * (metric ? 25.4 : 1), 1e-6);
    }
}

TEST(CoilWinding, InductancesAndFormersThatGiveNoCoil) {
    const struct {
        const char* name;
        double inductance;
        Former former;
        double frequency;
        std::vector<CoilWarning> warnings;
    } cases[] = {
        {"no inductance", 0, {1.5, 0.04, 0.04}, 7.1, {CoilWarning::NoCoil}},
        {"a negative inductance", -3, {1.5, 0.04, 0.04}, 7.1, {CoilWarning::NoCoil}},
        {"less than one turn gives", 0.001, {1.5, 0.04, 0.04}, 7.1, {CoilWarning::NoCoil}},
        {"no former", 10, {0, 0.04, 0.04}, 7.1, {CoilWarning::NoCoil}},
        {"turns that overlap", 10, {1.5, 0.04, 0.05}, 7.1, {CoilWarning::NoCoil}},
        {"no frequency to speak of", 10, {1.5, 0.04, 0.04}, std::nan(""), {CoilWarning::NoCoil}},
        // Above its self-resonance even one turn of the former acts larger than asked for.
        {"past the resonance of any turns", 0.2, {1.5, 0.04, 0.04}, 500, {CoilWarning::NearSelfResonance}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CoilWinding w = windCoil(c.inductance, c.former, c.frequency);
        EXPECT_EQ(w.warnings, c.warnings);
        EXPECT_FALSE(w.turnsAtF);
        EXPECT_FALSE(w.length);
        for (const WindingFigure& figure : windingFigures()) {
            if (figure.value != &CoilWinding::turns) {
                EXPECT_EQ(figureText(w, figure), "");
            }
        }
    }
}

}  // namespace
}  // namespace vx
