// SPDX-License-Identifier: GPL-3.0-or-later
// The antenna at the transmitter: loaded Q against the lossless one, current and voltages at a
// power for the calculator's and the model's resistances, and the short dipole's resistance
// against the textbook's.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "calc/Calc.h"
#include "calc/Power.h"
#include "calc/Record.h"

namespace vx {
namespace {

// The first worked example by the calculator (RR 120 ohm, CI 24.69 µH) and by the model (a feed
// resistance of 0.0775 ohm with 107.25 µH), each with the coil's WR 0.7322 ohm at 7.1 MHz.
const FeedCircuit kCalculator{7.1, 120, 0.7322, 24.69};
const FeedCircuit kModel{7.1, 0.0775, 0.7322, 107.25};

TEST(Power, CurrentAndVoltageFollowFromThePowerAndTheResistances) {
    const struct {
        const char* name;
        FeedCircuit circuit;
        double watts;
        bool highVoltage;
    } cases[] = {
        {"calculator, 100 W", kCalculator, 100, false},
        {"model, 100 W", kModel, 100, true},
        {"model, 5 W", kModel, 5, true},
        {"model, 0.02 W", kModel, 0.02, false},
        {"calculator, 1000 W: 4.5 kV peak", kCalculator, 1000, false},
        {"calculator, 1500 W: 5.5 kV peak", kCalculator, 1500, true},
        {"no loss", {7.1, 0.0775, 0, 107.25}, 100, true},
        {"no power", kModel, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PowerFigures p = atPower(c.circuit, c.watts);
        ASSERT_TRUE(p.feedCurrent && p.coilVoltage && p.coilVoltagePeak && p.coilLoss && p.radiatedPower);
        const double r = c.circuit.radiationResistance, wr = c.circuit.lossResistance;
        const double current = std::sqrt(c.watts / (r + wr));
        EXPECT_DOUBLE_EQ(*p.feedCurrent, current);
        const double volts =
            current * 2 * std::numbers::pi * c.circuit.frequency * 1e6 * c.circuit.inductance * 1e-6;
        EXPECT_NEAR(*p.coilVoltage, volts, 1e-9 * volts);
        EXPECT_NEAR(*p.coilVoltagePeak, volts * std::sqrt(2.0), 1e-9 * volts);
        EXPECT_NEAR(*p.coilLoss, current * current * wr, 1e-12);
        EXPECT_NEAR(*p.coilLoss + *p.radiatedPower, c.watts, 1e-9 * c.watts);
        EXPECT_EQ(p.highVoltage, c.highVoltage);
    }
    // At 100 W: under an ampere and 1.0 kV by the calculator, 11 A and 53 kV by the model.
    const PowerFigures calculator = atPower(kCalculator, 100), model = atPower(kModel, 100);
    EXPECT_NEAR(*calculator.feedCurrent, 0.910, 0.0005);
    EXPECT_NEAR(*calculator.coilVoltage, 1002.4, 0.05);
    EXPECT_NEAR(*model.feedCurrent, 11.113, 0.0005);
    EXPECT_NEAR(*model.coilVoltage, 53171, 0.5);
    EXPECT_NEAR(*model.coilLoss, 90.43, 0.005);
}

TEST(Power, TheHighVoltageWarningIsPast5kVPeak) {
    // The power at which the model's coil has exactly 5 kV peak across it.
    const double reactance = 2 * std::numbers::pi * 7.1e6 * 107.25e-6;
    const double watts = std::pow(5000 / std::sqrt(2.0) / reactance, 2) * (0.0775 + 0.7322);
    EXPECT_FALSE(atPower(kModel, watts * 0.999).highVoltage);
    EXPECT_TRUE(atPower(kModel, watts * 1.001).highVoltage);
}

TEST(Power, CircuitsAndPowersWithoutFigures) {
    for (const FeedCircuit& circuit : {FeedCircuit{7.1, 0, 0, 10}, FeedCircuit{7.1, -1, 0.5, 10},
                                       FeedCircuit{7.1, std::nan(""), 0.5, 10}}) {
        const PowerFigures p = atPower(circuit, 100);
        EXPECT_FALSE(p.feedCurrent);
        EXPECT_FALSE(p.coilVoltage);
        EXPECT_FALSE(p.highVoltage);
    }
    EXPECT_FALSE(atPower(kModel, -1).feedCurrent);
    EXPECT_FALSE(atPower(kModel, std::nan("")).feedCurrent);
    // No frequency: the current without the coil's voltage.
    const PowerFigures still = atPower({0, 0.0775, 0.7322, 107.25}, 100);
    EXPECT_TRUE(still.feedCurrent);
    EXPECT_FALSE(still.coilVoltage);
}

// With the loss in series the Q falls by R / (R + WR), the antenna's efficiency.
TEST(Power, LoadedQAgainstTheLosslessOneAndWR) {
    const struct {
        const char* name;
        double q;
        FeedCircuit circuit;
        double loaded;
    } cases[] = {
        {"calculator", 17.51, kCalculator, 17.51 * 120 / 120.7322},
        {"model", 61844, kModel, 61844 * 0.0775 / 0.8097},
        {"lossless", 500, {7.1, 2, 0, 10}, 500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LoadedQ loaded = loadedQ(c.q, c.circuit);
        ASSERT_TRUE(loaded.q && loaded.bandwidthKHz);
        EXPECT_NEAR(*loaded.q, c.loaded, 1e-9 * c.loaded);
        EXPECT_NEAR(*loaded.bandwidthKHz, 7100 / c.loaded, 1e-9 * 7100 / c.loaded);
    }
    // The model's lossless 61844 with WR in the circuit: about 5919, a bandwidth of 1.2 kHz.
    EXPECT_NEAR(*loadedQ(61844, kModel).q, 5919, 0.5);
    EXPECT_FALSE(loadedQ(0, kModel).q);
    EXPECT_FALSE(loadedQ(100, {7.1, 0, 0.7, 10}).q);
}

// Balanis, Antenna Theory (3rd ed., eq. 4-37): a short dipole, its current falling linearly to
// the ends, radiates as 20π² (l/λ)² ohm; for l = λ/50 a quarter of the infinitesimal dipole's
// 0.316 ohm of his Example 4.1, 0.079 ohm.
TEST(Power, ShortDipoleAgainstTheTextbook) {
    const double wavelength = 299.792458 / 7.1;
    EXPECT_NEAR(*shortDipoleResistance(wavelength / 50, 7.1), 0.079, 0.0005);
    EXPECT_NEAR(*shortDipoleResistance(wavelength / 10, 7.1), 20 * std::numbers::pi * std::numbers::pi / 100,
                1e-12);
    // The first worked example, 29.12 in overall: 0.0606 ohm.
    EXPECT_NEAR(*shortDipoleResistance(29.12 * 0.0254, 7.1), 0.0606, 0.00005);
    EXPECT_FALSE(shortDipoleResistance(0, 7.1));
    EXPECT_FALSE(shortDipoleResistance(1, 0));
}

TEST(Power, TheCalculatorsSideOfADesign) {
    for (UnitSystem units : {UnitSystem::Imperial, UnitSystem::Metric}) {
        const bool metric = units == UnitSystem::Metric;
        Record r;
        r.set(Field::F, *Decimal::fromText("7.1"));
        r.set(Field::CD, *Decimal::fromText(metric ? "50.8" : "2"));
        r.set(Field::LD, *Decimal::fromText("6"));
        r.set(Field::WD, *Decimal::fromText(metric ? "1.016" : "0.04"));
        r.set(Field::SP, *Decimal::fromText(metric ? "1.016" : "0.04"));
        r.set(Field::CCD, *Decimal::fromText(metric ? "38.1" : "1.5"));
        // A measured bandwidth changes the efficiency's resistance, not the one the Q rests on.
        r.set(Field::MBW, *Decimal::fromText("12"));
        fullRecalculation(r, units);
        const FeedCircuit circuit = calculatorCircuit(r);
        EXPECT_DOUBLE_EQ(circuit.radiationResistance, 120);
        EXPECT_DOUBLE_EQ(circuit.lossResistance, r[Field::WR].toDouble());
        EXPECT_DOUBLE_EQ(circuit.inductance, 24.69);
        EXPECT_NEAR(overallLengthMetres(r, units), 29.12 * 0.0254, 0.0002);
    }
}

}  // namespace
}  // namespace vx
