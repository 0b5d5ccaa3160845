// SPDX-License-Identifier: GPL-3.0-or-later
// The factor calibration against a brute-force search over every factor of the window's range.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calc/Calc.h"
#include "calc/Calibration.h"
#include "calc/Record.h"

namespace vx {
namespace {

using enum Field;
using Entries = std::vector<std::pair<Field, const char*>>;

Decimal d(std::string_view text) {
    return Decimal::fromText(text).value();
}

Record design(const Entries& entries) {
    Record r;
    for (const auto& [field, value] : entries) r.set(field, d(value));
    return r;
}

const Entries kFirstDesign = {{F, "7.1"}, {CD, "2"}, {LD, "6"}, {WD, "0.04"}, {SP, "0.04"}, {CCD, "1.5"}};

// The tuning-coil turns of every factor 1.00 to 99.00, each by its own full recalculation.
std::vector<Decimal> turnsOfEveryFactor(const Record& r, UnitSystem units) {
    std::vector<Decimal> turns;
    for (std::int64_t hundredths = 100; hundredths <= 9900; ++hundredths) {
        Record copy = r;
        copy.set(FAC, Decimal::fromInt(hundredths) / Decimal::fromInt(100));
        fullRecalculation(copy, units);
        turns.push_back(copy[NT]);
    }
    return turns;
}

// The rule itself, factor by factor: nearest turns, then nearest the present factor, then the
// smaller factor.
Calibration bruteForce(const std::vector<Decimal>& turns, const Decimal& presentFactor, const Decimal& t) {
    const Decimal present = presentFactor < Decimal::fromInt(1) ? Decimal::fromInt(2) : presentFactor;
    const Decimal hundred = Decimal::fromInt(100);
    std::size_t best = 0;
    auto worse = [&](std::size_t a, std::size_t b) {  // a is worse than b
        const Decimal da = (turns[a] - t).abs();
        const Decimal db = (turns[b] - t).abs();
        if (da != db) return da > db;
        const Decimal fa = (Decimal::fromInt(static_cast<std::int64_t>(a) + 100) / hundred - present).abs();
        const Decimal fb = (Decimal::fromInt(static_cast<std::int64_t>(b) + 100) / hundred - present).abs();
        if (fa != fb) return fa > fb;
        return a > b;
    };
    Decimal lowest = turns[0], highest = turns[0];
    for (std::size_t i = 0; i < turns.size(); ++i) {
        if (worse(best, i)) best = i;
        lowest = std::min(lowest, turns[i]);
        highest = std::max(highest, turns[i]);
    }
    Calibration c;
    c.factor = Decimal::fromInt(static_cast<std::int64_t>(best) + 100) / hundred;
    c.turns = turns[best];
    c.reach = t < lowest ? Reach::Below : t > highest ? Reach::Above : Reach::Inside;
    return c;
}

// The first worked design built with 28.5 turns: a factor above 2 that gives them.
TEST(Calibration, FirstWorkedDesignBuiltWithTwentyEightAndAHalfTurns) {
    const Calibration c = calibrateFactor(design(kFirstDesign), UnitSystem::Imperial, d("28.5"));
    EXPECT_GT(c.factor, Decimal::fromInt(2));
    EXPECT_TRUE(c.turns == d("28.49") || c.turns == d("28.5")) << c.turns.toFixed(2);
    EXPECT_EQ(c.reach, Reach::Inside);
    // A bisection and a look along the flat stretch, not a walk over the range.
    EXPECT_LT(c.recalculations, 60);
    // Recalculated at that factor, the design gives those turns.
    Record r = design(kFirstDesign);
    r.set(FAC, c.factor);
    fullRecalculation(r, UnitSystem::Imperial);
    EXPECT_EQ(r[NT], c.turns);
}

TEST(Calibration, AgreesWithABruteForceSearchOverEveryFactor) {
    struct Case {
        const char* name;
        UnitSystem units;
        Entries entries;
        std::vector<const char*> targets = {};  // none: a table drawn from the design's own turns
    };
    const Case designs[] = {
        {"first worked design", UnitSystem::Imperial, kFirstDesign},
        {"the same in millimetres",
         UnitSystem::Metric,
         {{F, "7.1"}, {CD, "50.8"}, {LD, "6"}, {WD, "1.016"}, {SP, "1.016"}, {CCD, "38.1"}}},
        // Long flat stretches at high factors, where the present factor decides.
        {"20 m, present factor 60",
         UnitSystem::Imperial,
         {{F, "14.2"}, {CD, "1.5"}, {LD, "5.5"}, {WD, "0.05"}, {SP, "0.06"}, {CCD, "1"}, {FAC, "60"}}},
        {"present factor beyond the range",
         UnitSystem::Imperial,
         {{F, "3.6"}, {CD, "3"}, {LD, "7"}, {WD, "0.03"}, {SP, "0.03"}, {CCD, "2"}, {FAC, "150"}}},
        // A negative ratio and a wire almost as thick as the cylinder: the total capacitance
        // falls through zero at a factor of 2.89, the turns climb to the field's end and drop
        // below zero. Every factor is tried.
        {"outside the physical range",
         UnitSystem::Imperial,
         {{F, "7.1"}, {CD, "2"}, {LD, "-1"}, {WD, "1"}, {SP, "1"}, {CCD, "1.5"}},
         {"5000", "-0.68", "-10", "200000"}},
    };
    for (const Case& c : designs) {
        SCOPED_TRACE(c.name);
        const Record r = design(c.entries);
        const std::vector<Decimal> turns = turnsOfEveryFactor(r, c.units);
        Decimal lowest = turns.front(), highest = turns.front();
        for (const Decimal& n : turns) {
            lowest = std::min(lowest, n);
            highest = std::max(highest, n);
        }
        const Decimal half = d("0.005");
        std::vector<Decimal> targets;
        for (const char* t : c.targets) targets.push_back(d(t));
        if (targets.empty())
            targets = {
                lowest - Decimal::fromInt(5),  // out of reach below
                lowest - d("0.01"),
                lowest,
                highest,
                highest + d("0.01"),
                highest * Decimal::fromInt(3) + Decimal::fromInt(1),  // out of reach above
                turns[137],                                           // exactly what a factor gives
                turns[137] + half,                                    // halfway to the next hundredth
                turns[4000] - half,
                (lowest + highest) / Decimal::fromInt(2),
                turns[9000] + d("0.001"),
            };
        for (const Decimal& t : targets) {
            SCOPED_TRACE(t.toPlainText());
            const Calibration expected = bruteForce(turns, r[FAC], t);
            const Calibration found = calibrateFactor(r, c.units, t);
            EXPECT_EQ(found.factor.toFixed(2), expected.factor.toFixed(2));
            EXPECT_EQ(found.turns.toFixed(2), expected.turns.toFixed(2));
            EXPECT_EQ(reachName(found.reach), reachName(expected.reach));
        }
    }
}

// Out of reach at either end the nearest end of the range is found, and said.
TEST(Calibration, TurnsOutOfReach) {
    const Record r = design(kFirstDesign);
    const Calibration below = calibrateFactor(r, UnitSystem::Imperial, d("1"));
    EXPECT_EQ(below.factor.toFixed(2), "1.00");
    EXPECT_EQ(below.reach, Reach::Below);
    const Calibration above = calibrateFactor(r, UnitSystem::Imperial, d("1000"));
    EXPECT_EQ(above.reach, Reach::Above);
    // The highest turns are reached over a stretch of factors; the one nearest to 2 is taken.
    Record top = r;
    top.set(FAC, d("99"));
    fullRecalculation(top, UnitSystem::Imperial);
    EXPECT_EQ(above.turns, top[NT]);
    EXPECT_LT(above.factor, d("99"));
}

}  // namespace
}  // namespace vx
