// SPDX-License-Identifier: GPL-3.0-or-later
// Resonance against turns, the calibration from a log of measurements against the factor
// calibration at the same turns, and what the build sheet cuts and winds.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "calc/BuildFigures.h"
#include "calc/Calc.h"
#include "calc/Calibration.h"
#include "calc/CoilCheck.h"
#include "calc/LogCalibration.h"
#include "calc/Record.h"

namespace vx {
namespace {

using enum Field;
using Entries = std::vector<std::pair<Field, const char*>>;

Decimal d(std::string_view text) {
    return Decimal::fromText(text).value();
}

Record computed(const Entries& entries, UnitSystem units) {
    Record r;
    for (const auto& [field, value] : entries) r.set(field, d(value));
    fullRecalculation(r, units);
    return r;
}

const Entries kFirstDesign = {{F, "7.1"}, {CD, "2"}, {LD, "6"}, {WD, "0.04"}, {SP, "0.04"}, {CCD, "1.5"}};
const Entries kMetricDesign = {{F, "14.2"}, {CD, "40"}, {LD, "6"}, {WD, "1"}, {SP, "1.2"}, {CCD, "32"}};

// Thomson's formula f = 1 / (2 pi sqrt(L C)): 1 µH with 1 nF resonates at 5.033 MHz, and 10 µH
// with 253.3 pF at 3.162 MHz (the usual tables of LC resonance).
TEST(LogCalibration, ResonanceOfACoilAndACapacitor) {
    EXPECT_NEAR(lcResonance(1.0, 1000.0), 5.0329, 1e-4);
    EXPECT_NEAR(lcResonance(10.0, 253.3), 3.1623, 1e-3);
    EXPECT_NEAR(lcCapacitance(5.0329, 1.0), 1000.0, 0.1);
    for (const auto& [l, c] : {std::pair{0.0, 10.0}, {10.0, 0.0}, {-1.0, 10.0}, {NAN, 10.0}}) {
        EXPECT_EQ(lcResonance(l, c), 0.0);
        EXPECT_EQ(lcCapacitance(c, l), 0.0);
    }
}

// The calculator's line passes F at the design's own turns, and falls as turns are added.
TEST(LogCalibration, CalculatorsLinePassesTheFrequencyAtTheDesignsTurns) {
    for (const auto& [name, entries, units] : {std::tuple{"imperial", kFirstDesign, UnitSystem::Imperial},
                                               std::tuple{"metric", kMetricDesign, UnitSystem::Metric}}) {
        SCOPED_TRACE(name);
        const Record r = computed(entries, units);
        const double turns = r[NT].toDouble();
        EXPECT_NEAR(calculatorResonance(r, units, turns), r[F].toDouble(), 0.002 * r[F].toDouble());
        EXPECT_GT(calculatorResonance(r, units, turns - 2), calculatorResonance(r, units, turns));
        EXPECT_LT(calculatorResonance(r, units, turns + 2), calculatorResonance(r, units, turns));
        EXPECT_EQ(calculatorResonance(r, units, 0), 0.0);
        // The model's line with the calculator's own inductance needed crosses F where the
        // accurate formula gives that inductance.
        const DesignCoilCheck check = checkDesignCoils(r, units);
        ASSERT_TRUE(check.tuning.accurateTurns);
        EXPECT_NEAR(modelResonance(r, units, *check.tuning.accurateTurns, r[CI].toDouble()), r[F].toDouble(),
                    1e-6 * r[F].toDouble());
    }
}

// Points measured on the calculator's own line at another factor: the log finds that factor, the
// same one the factor calibration finds from the same turns, and the points lie on its line.
TEST(LogCalibration, AgreesWithTheFactorCalibrationGivenTheSameTurns) {
    struct Case {
        const char* name;
        Entries entries;
        UnitSystem units;
        const char* builtFactor;  // the factor the built antenna behaves as
        std::vector<double> turnsWound;
    };
    const Case cases[] = {
        {"first design, one point", kFirstDesign, UnitSystem::Imperial, "3.5", {30.0}},
        {"first design, pruned in steps",
         kFirstDesign,
         UnitSystem::Imperial,
         "3.5",
         {34.0, 32.0, 31.0, 30.25}},
        {"metric, a factor below 2", kMetricDesign, UnitSystem::Metric, "1.6", {20.0, 18.5, 17.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Record design = computed(c.entries, c.units);
        Record built = design;
        built.set(FAC, d(c.builtFactor));
        fullRecalculation(built, c.units);
        std::vector<LogPoint> log;
        for (double turns : c.turnsWound) log.push_back({turns, calculatorResonance(built, c.units, turns)});

        const auto found = calibrateFromLog(design, c.units, log);
        ASSERT_TRUE(found) << found.reason();
        EXPECT_EQ(found->points, static_cast<int>(log.size()));
        // The turns at which the built antenna resonates at F are its own design's turns.
        EXPECT_NEAR(found->turnsThatWorked.toDouble(), built[NT].toDouble(), 0.02);
        const Calibration same = calibrateFactor(design, c.units, found->turnsThatWorked);
        EXPECT_EQ(found->calibration.factor, same.factor);
        EXPECT_EQ(found->calibration.turns, same.turns);
        EXPECT_EQ(found->calibration.reach, same.reach);
        EXPECT_NEAR(found->calibration.factor.toDouble(), std::stod(c.builtFactor), 0.05);
        // On the line but for the factor's hundredths.
        EXPECT_LT(found->scatterRmsKHz, 0.002 * design[F].toDouble() * 1e3);
        EXPECT_LE(found->scatterRmsKHz, found->scatterLargestKHz + 1e-12);
    }
}

TEST(LogCalibration, SaysHowFarScatteredPointsLieFromTheCalibratedLine) {
    const Record design = computed(kFirstDesign, UnitSystem::Imperial);
    const double turns = design[NT].toDouble();
    const double on = calculatorResonance(design, UnitSystem::Imperial, turns);
    // Two points 20 kHz either side of the line at the design's own turns: they calibrate to the
    // design's factor, and scatter 20 kHz from it.
    const std::vector<LogPoint> log = {{turns, on + 0.020}, {turns, on - 0.020}};
    const auto found = calibrateFromLog(design, UnitSystem::Imperial, log);
    ASSERT_TRUE(found) << found.reason();
    EXPECT_NEAR(found->calibration.factor.toDouble(), 2.0, 0.02);
    EXPECT_NEAR(found->scatterRmsKHz, 20.0, 1.5);
    EXPECT_NEAR(found->scatterLargestKHz, 20.0, 1.5);
}

TEST(LogCalibration, RefusesWhatCannotBeCalibrated) {
    const Record design = computed(kFirstDesign, UnitSystem::Imperial);
    struct Case {
        const char* name;
        Record design;
        std::vector<LogPoint> log;
        const char* says;
    } cases[] = {
        {"empty log", design, {}, "no measurement"},
        {"no turns or resonance",
         design,
         {{0, 7.1}, {28, 0}, {-3, 7}, {NAN, 7}, {28, INFINITY}},
         "no measurement"},
        {"no design", Record{}, {{28, 7.1}}, "no tuning coil"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto found = calibrateFromLog(c.design, UnitSystem::Imperial, c.log);
        EXPECT_EQ(found.kind(), StatusKind::Invalid);
        EXPECT_NE(found.reason().find(c.says), std::string::npos) << found.reason();
    }
}

TEST(BuildFigures, WhatToCutAndWindForTheFirstDesign) {
    const Record r = computed(kFirstDesign, UnitSystem::Imperial);
    const BuildFigures f = buildFigures(r, UnitSystem::Imperial);
    EXPECT_EQ(f.cylinderDiameter, d("2"));
    EXPECT_EQ(f.cylinderLength, r[CCL]);
    // pi x 2 in and the 0.5 in seam.
    EXPECT_EQ(f.blankWidth, d("6.78"));
    EXPECT_EQ(f.blankLength, d("12"));
    EXPECT_EQ(f.spacing, d("2"));
    EXPECT_EQ(f.allowances.lead, d("6"));
    const Winding& tuning = f.windings[0];
    EXPECT_EQ(tuning.turns, r[NT]);
    EXPECT_EQ(tuning.length, r[CL]);
    EXPECT_EQ(tuning.wireToCut, r[LW] + d("12"));
    // A former 1.46 in across under wire of 0.04 in centred on 1.5 in.
    EXPECT_EQ(tuning.former, d("1.46"));
    EXPECT_EQ(tuning.circumference, d("4.59"));
    const Winding& source = f.windings[2];
    EXPECT_EQ(source.pitch, r[SCWD]);  // close-wound
    EXPECT_EQ(source.length, (r[SCT] * r[SCWD]).rounded(2));
    EXPECT_EQ(f.windings[1].turns, r[PCNT]);
    EXPECT_EQ(f.windings[1].wireToCut, r[LPW] + d("12"));

    const BuildFigures metric = buildFigures(computed(kMetricDesign, UnitSystem::Metric), UnitSystem::Metric);
    EXPECT_EQ(metric.blankWidth, d("137.66"));  // pi x 40 mm and a 12 mm seam
    EXPECT_EQ(metric.allowances.lead, d("150"));
    // Nothing computed, or nonsense: nothing below zero.
    Record odd;
    odd.set(CD, d("-3"));
    odd.set(WD, d("5"));
    odd.set(CCD, d("1"));
    for (const BuildFigures& none :
         {buildFigures(Record{}, UnitSystem::Imperial), buildFigures(odd, UnitSystem::Imperial)}) {
        EXPECT_EQ(none.blankWidth.sign(), 0);
        for (const Winding& w : none.windings) {
            EXPECT_GE(w.former.sign(), 0);
            EXPECT_EQ(w.wireToCut.sign(), 0);
        }
    }
}

}  // namespace
}  // namespace vx
