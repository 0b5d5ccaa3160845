// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A coil wound for a given inductance on a given former: the turns by the accurate formula
// (current sheet, Nagaoka, Rosa), and the turns that give that inductance at the operating
// frequency once the coil's own capacitance (Medhurst) is across it, with the length of the
// coil and of the wire those turns take. What a builder winds for an inductance that the design
// or the model asks for.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "calc/Calc.h"
#include "calc/CoilCheck.h"
#include "calc/Record.h"

namespace vx {

// What the coil is wound on and with, in one length unit: the diameter at the wire centres, the
// pitch (centre to centre) and the wire's diameter.
struct Former {
    double diameter = 0;
    double pitch = 0;
    double wire = 0;
};

// Each figure is empty where it has none: all of them when no coil of at least one turn on the
// former gives the inductance.
struct CoilWinding {
    std::optional<double> inductance;  // µH, the inductance wound for
    // Turns whose accurate inductance is the inductance: a coil without self-capacitance.
    std::optional<double> turns;
    // Turns whose apparent inductance at F, L / (1 - (F / SRF)²), is the inductance: the turns
    // to wind. The rest of the figures are of the coil of these turns.
    std::optional<double> turnsAtF;
    std::optional<double> length;           // turnsAtF × pitch, in the former's unit
    std::optional<double> wireLength;       // π × diameter × turnsAtF, in the former's unit
    std::optional<double> selfCapacitance;  // pF (Medhurst)
    std::optional<double> selfResonance;    // MHz
    // NoCoil when there is no winding; ShortCoil, NearSelfResonance as the coil check has them
    // for the coil of turnsAtF (its own inductance more than 5 % under the apparent one).
    std::vector<CoilWarning> warnings;
};

// `inductance` µH at `frequency` MHz on `former`, lengths in inches.
CoilWinding windCoil(double inductance, const Former& former, double frequency);

// The design's tuning-coil former (CCD, SP, WD) at its F, lengths in the unit system's unit.
CoilWinding windTuningCoil(const Record& design, UnitSystem units, double inductance);

// The figures in the order they are shown, as CoilFigure does for the coil check.
struct WindingFigure {
    std::string_view key;    // the command line's key after its prefix (MODEL_TURNS, ...)
    std::string_view label;  // the Check tab's row, without the unit
    std::string_view unit;   // "" for none; kLengthUnit for the former's unit
    std::optional<double> CoilWinding::*value;
    int places;
};
inline constexpr std::string_view kLengthUnit = "length";
std::span<const WindingFigure> windingFigures();
std::string figureText(const CoilWinding& winding, const WindingFigure& figure);
std::string warningsText(const CoilWinding& winding);

}  // namespace vx
