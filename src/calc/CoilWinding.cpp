// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/CoilWinding.h"

#include <cmath>
#include <numbers>

namespace vx {

namespace {

// Finds how many turns to wind on a former for a wanted inductance and describes the resulting
// coil. windTuningCoil converts the design's lengths to inches; windCoil first gets the turns that
// ignore self-capacitance, then uses them as the upper bound of turnsAtFrequency's search. The
// remaining figures are worked out from the turns found. A figure without a value stays empty,
// which figureText shows as empty text.
bool positive(double value) {
    return std::isfinite(value) && value > 0.0;
}

std::optional<double> finite(double value) {
    return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

// The turns between `low` and `high` where the coil's apparent inductance at F is the target.
// g(n) = L(n) (1 + target ω² C(n)) - target is zero there, below zero at `low` and above it at
// `high`, so a bisection finds it; past the self-resonance g stays above zero, so the root found
// is below it.
std::optional<double> turnsAtFrequency(double target, const Former& former, double frequency, double low,
                                       double high) {
    const double omega = 2.0 * std::numbers::pi * frequency * 1e6;
    const auto g = [&](double turns) {
        const double inductance = accurateInductance(turns, former.diameter, former.pitch, former.wire);
        const double capacitance = medhurstCapacitance(former.diameter, turns * former.pitch);
        // This is L / (1 - ω²LC) = target with the denominator multiplied out, so g has no pole at
        // the self-resonance. The factors 1e-6 and 1e-12 turn µH and pF into henries and farads.
        return inductance * (1.0 + target * 1e-6 * omega * omega * capacitance * 1e-12) - target;
    };
    // Written as a negation so that a NaN also ends the search.
    if (!(g(low) < 0.0)) return std::nullopt;
    for (int i = 0; i < 200 && high - low > 1e-12 * high; ++i) {
        const double middle = (low + high) / 2.0;
        (g(middle) < 0.0 ? low : high) = middle;
    }
    return (low + high) / 2.0;
}

const WindingFigure kFigures[] = {
    {"TURNS", "Turns, accurate, no self-capacitance", "", &CoilWinding::turns, 2},
    {"TURNS_AT_F", "Turns to wind for the inductance at F", "", &CoilWinding::turnsAtF, 2},
    {"COIL_LENGTH", "Coil length", kLengthUnit, &CoilWinding::length, 2},
    {"WIRE_LENGTH", "Wire length", kLengthUnit, &CoilWinding::wireLength, 2},
    {"", "Self-capacitance (estimate)", "pF", &CoilWinding::selfCapacitance, 2},
    {"COIL_SRF_MHZ", "Self-resonance (estimate)", "MHz", &CoilWinding::selfResonance, 2},
};

}  // namespace

CoilWinding windCoil(double inductance, const Former& former, double frequency) {
    CoilWinding winding;
    winding.inductance = finite(inductance);
    const std::optional<double> turns =
        turnsForInductance(inductance, former.diameter, former.pitch, former.wire);
    // The negated comparisons reject NaN as well. The inductance is already recorded, so it stays
    // in a NoCoil result.
    if (!turns || !(former.wire < former.diameter) || !(frequency >= 0.0) || !std::isfinite(frequency)) {
        winding.warnings.push_back(CoilWarning::NoCoil);
        return winding;
    }
    winding.turns = turns;
    // Capacitance only raises the apparent inductance, so the answer lies below `*turns`. At zero
    // frequency it has no effect and both counts agree.
    winding.turnsAtF = frequency > 0.0 ? turnsAtFrequency(inductance, former, frequency, 1.0, *turns) : turns;
    if (!winding.turnsAtF) {
        // Even one turn acts larger than the inductance at F.
        winding.warnings.push_back(CoilWarning::NearSelfResonance);
        return winding;
    }
    CoilInput coil;
    coil.turns = *winding.turnsAtF;
    coil.diameter = former.diameter;
    coil.pitch = former.pitch;
    coil.wire = former.wire;
    coil.inductance = inductance;
    coil.frequency = frequency;
    const double length = coil.turns * coil.pitch;
    winding.length = finite(length);
    winding.wireLength = finite(std::numbers::pi * former.diameter * coil.turns);
    winding.selfCapacitance = finite(medhurstCapacitance(former.diameter, length));
    const double own = accurateInductance(coil.turns, coil.diameter, coil.pitch, coil.wire);
    if (winding.selfCapacitance && positive(own))
        winding.selfResonance = finite(selfResonantFrequency(own, *winding.selfCapacitance));
    if (length < 0.4 * former.diameter) winding.warnings.push_back(CoilWarning::ShortCoil);
    // The wanted inductance is itself the apparent one at F, so it is compared directly: for 100
    // µH, an own inductance of 95 warns (99.75 is less), while 96 does not (100.8).
    if (positive(own) && inductance > own * (1.0 + kApparentRise))
        winding.warnings.push_back(CoilWarning::NearSelfResonance);
    return winding;
}

CoilWinding windTuningCoil(const Record& design, UnitSystem units, double inductance) {
    const double u = unitDivisor(units).toDouble();
    const Former former{design[Field::CCD].toDouble() / u, design[Field::SP].toDouble() / u,
                        design[Field::WD].toDouble() / u};
    CoilWinding winding = windCoil(inductance, former, design[Field::F].toDouble());
    // Only these two figures are lengths and go back to the caller's unit; turns, pF and MHz do
    // not depend on it.
    for (std::optional<double>* length : {&winding.length, &winding.wireLength}) {
        if (*length) **length *= u;
    }
    return winding;
}

std::span<const WindingFigure> windingFigures() {
    return kFigures;
}

std::string figureText(const CoilWinding& winding, const WindingFigure& figure) {
    const std::optional<double>& value = winding.*figure.value;
    // fromDouble first rounds to 15 significant digits, so a double just under 2.675 shows as 2.68
    // at two places.
    return value ? Decimal::fromDouble(*value).toFixed(figure.places) : std::string();
}

std::string warningsText(const CoilWinding& winding) {
    return warningsText(winding.warnings);
}

}  // namespace vx
