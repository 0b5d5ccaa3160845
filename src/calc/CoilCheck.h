// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A second opinion on the design's single-layer coils. The design solves Wheeler's long-coil
// formula, which holds to about 1 % only for coils longer than 0.4 diameters; this sets beside
// it the current-sheet inductance (Lorenz, with Nagaoka's coefficient) less Rosa's round-wire
// corrections, the turns that formula needs for the design's inductance, and an estimate of
// the self-capacitance (Medhurst) with the self-resonant frequency it gives, and the inductance
// the coil shows at the operating frequency once that capacitance is across it. Diameters are
// taken at the wire centres. Floating point throughout: these are checks beside the design's
// figures, never stored in the record.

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

// The turns, one or more, at `pitch` whose accurate inductance is `inductance` µH; none when
// no number of turns reaches it.
std::optional<double> turnsForInductance(double inductance, double diameter, double pitch, double wire);

// Medhurst's self-capacitance in pF of a single-layer coil, lengths in inches.
double medhurstCapacitance(double diameter, double length);

// The self-resonant frequency in MHz of `inductance` µH with `capacitance` pF across it.
double selfResonantFrequency(double inductance, double capacitance);

// What `inductance` µH with its self-capacitance across it shows at `frequency` MHz:
// L / (1 - (F / SRF)²). None at or above the self-resonance, where the coil is no inductance.
std::optional<double> apparentInductance(double inductance, double frequency, double selfResonance);

// The warning's threshold: the apparent inductance this much above the coil's own.
inline constexpr double kApparentRise = 0.05;

enum class CoilWarning : std::uint8_t {
    NoCoil,             // fewer than 2 turns, no diameter, pitch or wire, a wire thicker than
                        // the pitch or the diameter: no coil that can be wound
    ShortCoil,          // shorter than 0.4 × its diameter, where Wheeler's formula drifts
    NearSelfResonance,  // at F the coil acts more than 5 % larger than it is, or is past its
                        // self-resonance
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
    std::optional<double> apparent;           // µH at F with the self-capacitance across it
    std::vector<CoilWarning> warnings;
};

// Empty figures and `NoCoil` unless the coil can be wound: at least 2 turns, a wire no
// thicker than the pitch and thinner than the diameter, and an accurate inductance above zero.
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
std::string warningsText(std::span<const CoilWarning> warnings);
std::string warningsText(const CoilCheck& check);

// The tuning coil (NT on CCD at pitch SP, for CI) and the source coil of a recalculated design as
// the design draws it: SCT turns on SCD close-wound in its wire SCWD, SCT × SCWD long (for SCI).
// Lengths in the unit system's unit.
struct DesignCoilCheck {
    CoilCheck tuning;
    CoilCheck source;
};
DesignCoilCheck checkDesignCoils(const Record& design, UnitSystem units);

}  // namespace vx
