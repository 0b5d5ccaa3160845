// SPDX-License-Identifier: GPL-3.0-or-later
// The arithmetic on the model's impedances, against circuits whose answers are known exactly.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "model/ImpedanceMath.h"

namespace {

using vx::model::ReactanceSample;

TEST(ImpedanceMathTest, TheCrossingFromBelowNearestTheCentre) {
    struct Case {
        const char* name;
        std::vector<ReactanceSample> samples;
        std::optional<std::size_t> expected;
    };
    const Case cases[] = {
        {"none: capacitive throughout", {{1, -50}, {2, -20}, {4, -1}}, std::nullopt},
        {"none: only a crossing from above", {{1, 30}, {2, -10}, {4, -40}}, std::nullopt},
        {"one", {{1, -50}, {2, -20}, {4, 10}}, 1},
        {"a sample exactly on zero counts as above", {{1, -50}, {2, 0}, {4, 10}}, 0},
        // Zeros at 1.5 and 7.5 (a pole between): 7.5 is nearer 6.
        {"two: the nearer one", {{1, -10}, {2, 10}, {3, 40}, {5, -30}, {10, 30}}, 3},
        {"two: the nearer one below the centre", {{1, -10}, {2, 10}, {3, 40}, {5, -30}, {10, 30}}, 0},
        {"fewer than two samples", {{1, -10}}, std::nullopt},
    };
    const double centres[] = {6, 6, 6, 6, 6, 4, 6};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(vx::model::crossingNearest(cases[i].samples, centres[i]), cases[i].expected)
            << cases[i].name;
    }
}

// A series circuit of 2 uH and 50 pF: X = omega L - 1 / (omega C), zero at 1 / (2 pi sqrt(L C)).
double seriesReactance(double frequencyMHz) {
    const double omega = 2 * std::numbers::pi * frequencyMHz * 1e6;
    return omega * 2e-6 - 1 / (omega * 50e-12);
}

TEST(ImpedanceMathTest, TheZeroOfASeriesCircuitToAMillionth) {
    const double exact = 1 / (2 * std::numbers::pi * std::sqrt(2e-6 * 50e-12)) / 1e6;
    int evaluations = 0;
    const auto reactanceAt = [&](double f) -> vx::Result<double> {
        ++evaluations;
        return seriesReactance(f);
    };
    const auto zero =
        vx::model::reactanceZero({10, seriesReactance(10)}, {40, seriesReactance(40)}, reactanceAt, 30);
    ASSERT_TRUE(zero) << zero.reason();
    EXPECT_NEAR(*zero, exact, exact * 1e-6);
    // Each evaluation is a run of nec2c: false position must not crawl.
    EXPECT_LE(evaluations, 10);
}

TEST(ImpedanceMathTest, AZeroAtAnEndAndAFailingEvaluation) {
    const auto never = [](double) -> vx::Result<double> { return vx::Status::failure("nec2c failed"); };
    const auto atEnd = vx::model::reactanceZero({1, -5}, {3, 0}, never, 10);
    ASSERT_TRUE(atEnd);
    EXPECT_EQ(*atEnd, 3);
    const auto failed = vx::model::reactanceZero({1, -5}, {3, 5}, never, 10);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.reason(), "nec2c failed");
    // No evaluations allowed: the interpolation of the two ends.
    const auto interpolated = vx::model::reactanceZero({1, -5}, {3, 5}, never, 0);
    ASSERT_TRUE(interpolated);
    EXPECT_EQ(*interpolated, 2);
}

TEST(ImpedanceMathTest, TheQOfASeriesCircuitIsOmegaLOverR) {
    // At resonance the slope of omega L - 1/(omega C) is 2 L, so Q = omega L / R exactly.
    const double f0 = 1 / (2 * std::numbers::pi * std::sqrt(2e-6 * 50e-12));
    const double omega = 2 * std::numbers::pi * f0;
    const auto q = vx::model::yaghjianBestQ(omega, 4, 0, 2 * 2e-6);
    ASSERT_TRUE(q);
    EXPECT_NEAR(*q, omega * 2e-6 / 4, 1e-9);
    // Off resonance |X| / omega joins the slope.
    EXPECT_NEAR(*vx::model::yaghjianBestQ(1e6, 2, 100, 1e-4), 1e6 / 4 * (1e-4 + 1e-4), 1e-9);
    EXPECT_FALSE(vx::model::yaghjianBestQ(omega, 0, 0, 4e-6));
    EXPECT_FALSE(vx::model::yaghjianBestQ(omega, -0.1, 0, 4e-6));
}

TEST(ImpedanceMathTest, StandingWaveRatioAgainstFiftyOhms) {
    struct Case {
        std::complex<double> impedance;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {{50, 0}, 1.0},           {{100, 0}, 2.0},
        {{25, 0}, 2.0},           {{50, 50}, (1 + std::sqrt(0.2)) / (1 - std::sqrt(0.2))},
        {{0, 0}, std::nullopt},   {{0, -3000}, std::nullopt},
        {{-1, 10}, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto swr = vx::model::standingWaveRatio(c.impedance);
        ASSERT_EQ(swr.has_value(), c.expected.has_value()) << c.impedance;
        if (swr) {
            EXPECT_NEAR(*swr, *c.expected, 1e-12) << c.impedance;
        }
    }
}

}  // namespace
