// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the antenna's resistances mean at the transmitter: the Q and 3 dB bandwidth with the
// coil's loss in the circuit, the current and voltages at a transmit power, and the short
// dipole's radiation resistance as the textbook reference beside them. One set of formulas for
// whichever resistances are put in: the calculator's or the model's. Floating point; none of it
// is stored in the record.

#include <optional>
#include <string_view>

#include "calc/Calc.h"
#include "calc/Record.h"

namespace vx {

// The tuned antenna at its feed: a series circuit of the radiation resistance, the tuning
// coil's loss resistance and its inductance, at the operating frequency.
struct FeedCircuit {
    double frequency = 0;            // MHz
    double radiationResistance = 0;  // ohm
    double lossResistance = 0;       // ohm, the coil's WR
    double inductance = 0;           // µH, the tuning coil
};

// Q = X / R is lossless with the radiation resistance alone; with the loss in series it is
// Q R / (R + WR), and the 3 dB bandwidth F / Q. Empty without a resistance above zero.
struct LoadedQ {
    std::optional<double> q;
    std::optional<double> bandwidthKHz;
};
LoadedQ loadedQ(double losslessQ, const FeedCircuit& circuit);

// At `watts` into the feed: I = √(P / (R + WR)) RMS, the RMS voltage across the coil
// I · 2πF · L and its peak √2 times that, the power lost in the coil I² WR and the power radiated
// I² R. Empty where the circuit has no resistance above zero or the power is below zero.
struct PowerFigures {
    std::optional<double> feedCurrent;      // A RMS
    std::optional<double> coilVoltage;      // V RMS
    std::optional<double> coilVoltagePeak;  // V
    std::optional<double> coilLoss;         // W
    std::optional<double> radiatedPower;    // W
    bool highVoltage = false;               // the peak above kHighVoltagePeak
};
inline constexpr double kHighVoltagePeak = 5000;  // V
PowerFigures atPower(const FeedCircuit& circuit, double watts);

// The transmit power the Check tab and `vxcalc model` start from, and the most they take.
inline constexpr double kDefaultPower = 100;
inline constexpr double kMostPower = 100000;
// A transmit power typed in watts, a decimal number from 0 to kMostPower; none for anything else.
std::optional<double> wattsOf(std::string_view text);

// 20π² (l / λ)² ohm: a short dipole of overall length `metres` with a triangular current, at
// `frequency` MHz. Empty unless both are above zero.
std::optional<double> shortDipoleResistance(double metres, double frequency);

// The calculator's side of a recalculated design: RR (from the cylinder's bandwidth, the
// resistance its Q rests on), WR and CI at F.
FeedCircuit calculatorCircuit(const Record& design);
// The design's overall length TL (the cylinders, gaps and tuning coil) in metres.
double overallLengthMetres(const Record& design, UnitSystem units);

}  // namespace vx
