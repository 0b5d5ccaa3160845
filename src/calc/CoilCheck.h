// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A second opinion on the design's single-layer coils. The design solves Wheeler's long-coil
// formula, which holds to about 1 % only for coils longer than 0.4 diameters; this sets beside
// it the current-sheet inductance (Lorenz, with Nagaoka's coefficient) less Rosa's round-wire
// corrections, the turns that formula needs for the design's inductance, and an estimate of
// the self-capacitance (Medhurst) with the self-resonant frequency it gives. Floating point
// throughout: these are checks beside the design's figures, never stored in the record.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "calc/Calc.h"
#include "calc/Record.h"

namespace vx {

// Nagaoka's coefficient of a current sheet of length / diameter `ratio` (above 0): the factor
// by which a finite sheet falls short of the infinitely long one.
double nagaokaCoefficient(double ratio);

// Rosa's corrections (dimensionless): the round wire's own inductance against the sheet's,
// from the wire diameter over the pitch, and the mutual inductance of N turns against the
// sheet's (a series that is 0 at one turn; whole and fractional turns alike).
double rosaSelfCorrection(double wireOverPitch);
double rosaMutualCorrection(double turns);

// Inductances in µH of `turns` turns of diameter `diameter` at `pitch`, lengths in inches.
// Wheeler's: the formula the design solves, with the coil length turns × pitch.
double wheelerInductance(double turns, double diameter, double pitch);
// Lorenz's current sheet of that length with Nagaoka's coefficient, less Rosa's corrections
// for round wire of diameter `wire`.
double accurateInductance(double turns, double diameter, double pitch, double wire);

// Medhurst's self-capacitance in pF of a single-layer coil, lengths in inches.
double medhurstCapacitance(double diameter, double length);

enum class CoilWarning : std::uint8_t {
    NoCoil,             // fewer than 2 turns, or no diameter, pitch or wire
    ShortCoil,          // shorter than 0.4 × its diameter, where Wheeler's formula drifts
    NearSelfResonance,  // the operating frequency is at least half the self-resonant frequency
};
std::string_view warningName(CoilWarning warning);  // "no-coil", "short-coil", "near-self-resonance"

// One coil, in inches, µH and MHz.
struct CoilInput {
    double turns = 0;
    double diameter = 0;
    double pitch = 0;
    double wire = 0;
    double inductance = 0;  // the design's inductance for the coil (CI, SCI)
    double frequency = 0;   // the operating frequency F
};

// Each figure is empty where it has no value: every one for a coil that is none, the turns when
// no number of turns reaches the inductance, the self-resonance when the inductance is not
// above zero.
struct CoilCheck {
    std::optional<double> wheeler;            // µH at the design's turns
    std::optional<double> accurate;           // µH at the design's turns
    std::optional<double> differencePercent;  // accurate against Wheeler's
    std::optional<double> accurateTurns;      // turns that give the design's inductance
    std::optional<double> selfCapacitance;    // pF, an estimate
    std::optional<double> selfResonance;      // MHz, an estimate
    std::vector<CoilWarning> warnings;
};

CoilCheck checkCoil(const CoilInput& coil);

// The figures of a check as the Check tab and `vxcalc coil` show them, in their order.
struct CoilFigure {
    std::string_view key;    // the command line's <COIL>_<key>= line
    std::string_view label;  // the Check tab's row
    std::optional<double> CoilCheck::*value;
    int places;  // rounded half away from zero
};
std::span<const CoilFigure> coilFigures();
// The figure's text with its places; empty when the check has none.
std::string figureText(const CoilCheck& check, const CoilFigure& figure);
// The warnings' names joined by commas; empty when there are none.
std::string warningsText(const CoilCheck& check);

// The tuning coil (NT on CCD for CI) and the source coil (SCT on SCD for SCI) of a recalculated
// design, both at pitch SP in wire WD; lengths in the unit system's unit.
struct DesignCoilCheck {
    CoilCheck tuning;
    CoilCheck source;
};
DesignCoilCheck checkDesignCoils(const Record& design, UnitSystem units);

}  // namespace vx
