// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/LogCalibration.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "calc/CoilCheck.h"

namespace vx {

namespace {

using enum Field;

// Solves the LC resonance equation in MHz, µH and pF for the calculator's and the accurate
// formula's curves, and fits a capacitance factor to measured points. The curve functions convert
// the coil's lengths to inches, get an inductance for the given turns and pass it to the two lc
// functions. calibrateFromLog goes from each measurement back to a capacitance, averages these,
// derives turns and a factor, then recalculates a copy with that factor to measure the scatter.
// Unusable input comes out as 0, which the fit skips.
constexpr double kPi = std::numbers::pi;

bool positive(double value) {
    return std::isfinite(value) && value > 0.0;
}

// Catches what the sign checks on the inputs cannot: a product of two tiny positive values can
// underflow to 0 and make the quotient infinite.
double finiteOrZero(double value) {
    return std::isfinite(value) ? value : 0.0;
}

// The tuning coil's diameter, pitch and wire in inches, as the formulas take them.
struct CoilInches {
    double diameter, pitch, wire;
};

CoilInches coilInches(const Record& design, UnitSystem units) {
    const double u = unitDivisor(units).toDouble();
    return {design[CCD].toDouble() / u, design[SP].toDouble() / u, design[WD].toDouble() / u};
}

}  // namespace

double lcResonance(double inductance, double capacitance) {
    if (!positive(inductance) || !positive(capacitance)) return 0.0;
    // µH and pF: 1 / (2 pi sqrt(L C)) in hertz is 10^3 / (2 pi sqrt(L C)) in megahertz.
    return finiteOrZero(1e3 / (2.0 * kPi * std::sqrt(inductance * capacitance)));
}

double lcCapacitance(double frequency, double inductance) {
    if (!positive(frequency) || !positive(inductance)) return 0.0;
    // The resonance equation squared and solved for C: 1 µH at 10 MHz gives 10^6 / (39.478 * 100),
    // about 253.3 pF.
    return finiteOrZero(1e6 / (4.0 * kPi * kPi * frequency * frequency * inductance));
}

double designCapacitance(const Record& design) {
    // Reads the computed fields as they stand, so the record must be recalculated after its inputs
    // change.
    return ((design[C] + design[EWC]) + design[ECC]).toDouble();
}

double calculatorResonance(const Record& design, UnitSystem units, double turns) {
    const CoilInches coil = coilInches(design, units);
    if (!positive(turns) || !positive(coil.diameter)) return 0.0;
    // A negative spacing counts as 0 here, whereas modelResonance refuses a coil without a
    // positive spacing.
    return lcResonance(wheelerInductance(turns, coil.diameter, std::max(coil.pitch, 0.0)),
                       designCapacitance(design));
}

double modelResonance(const Record& design, UnitSystem units, double turns, double neededInductance) {
    const CoilInches coil = coilInches(design, units);
    if (!positive(turns) || !positive(coil.diameter) || !positive(coil.pitch) || !positive(coil.wire))
        return 0.0;
    // Fixed at F, not at `turns`, so the curve passes through F where the accurate inductance
    // equals neededInductance.
    const double capacitance = lcCapacitance(design[F].toDouble(), neededInductance);
    return lcResonance(accurateInductance(turns, coil.diameter, coil.pitch, coil.wire), capacitance);
}

Result<LogCalibration> calibrateFromLog(const Record& design, UnitSystem units,
                                        std::span<const LogPoint> log) {
    Record r = design;
    fullRecalculation(r, units);
    const CoilInches coil = coilInches(r, units);
    const double frequency = r[F].toDouble();
    if (!positive(frequency) || !positive(coil.diameter) || !positive(coil.pitch)) {
        return Status::failure(StatusKind::Invalid,
                               "The design has no tuning coil to calibrate: it needs a frequency, a coil "
                               "diameter and a wire spacing.");
    }
    // The capacitance each point showed, on a logarithmic scale.
    double sum = 0.0;
    int points = 0;
    std::vector<LogPoint> used;
    for (const LogPoint& point : log) {
        if (!positive(point.turns) || !positive(point.resonanceMHz)) continue;
        const double shown =
            lcCapacitance(point.resonanceMHz, wheelerInductance(point.turns, coil.diameter, coil.pitch));
        // A zero here would put minus infinity into the sum of logarithms and spoil the mean.
        if (!positive(shown)) continue;
        sum += std::log(shown);
        ++points;
        // Kept so that the scatter covers exactly the points behind the mean.
        used.push_back(point);
    }
    if (points == 0) {
        return Status::failure(StatusKind::Invalid,
                               "The log has no measurement of this design with turns and a resonance to "
                               "calibrate from.");
    }
    // Capacitances of 5 and 20 pF average to 10 pF, not 12.5.
    const double capacitance = std::exp(sum / points);
    // With 1 µH, lcCapacitance returns the product L C required at F, so dividing by the
    // capacitance leaves the inductance: 253.3 / 25.33 is 10 µH at 10 MHz.
    const Decimal needed = Decimal::fromDouble(lcCapacitance(frequency, 1.0) / capacitance);
    LogCalibration out;
    out.turnsThatWorked = coilTurns(needed, r[SP], r[CCD], units).rounded(2);
    // Takes the turns already rounded, so the factor agrees with the turns reported beside it.
    out.calibration = calibrateFactor(r, units, out.turnsThatWorked);
    out.points = points;

    Record calibrated = r;
    // The record rounds the factor to the places of FAC, and the recalculation must follow before
    // calculatorResonance reads the capacitances.
    calibrated.set(FAC, out.calibration.factor);
    fullRecalculation(calibrated, units);
    double squares = 0.0;
    for (const LogPoint& point : used) {
        const double off = (point.resonanceMHz - calculatorResonance(calibrated, units, point.turns)) * 1e3;
        squares += off * off;
        out.scatterLargestKHz = std::max(out.scatterLargestKHz, std::abs(off));
    }
    // Offsets of 3 and 4 kHz give √(25 / 2), about 3.54 kHz.
    out.scatterRmsKHz = std::sqrt(squares / points);
    return out;
}

}  // namespace vx
