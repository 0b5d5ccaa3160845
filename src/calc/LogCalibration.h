// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Resonance against turns, and the capacitance factor from a log of what was measured.
//
// The calculator tunes the antenna as a coil of Wheeler's inductance on CCD at SP against the
// capacitance C + EWC + ECC; wound with N turns it resonates at 1 / (2 pi sqrt(L(N) C)). Each
// measured point (turns wound, resonance found) gives the capacitance the built antenna showed;
// their geometric mean (the least-squares fit of the resonances on a logarithmic scale) gives the
// turns at which the built antenna resonates at F: the turns that worked. The factor is then
// calibrated from those turns, and the log's points are held against the calculator's line at
// that factor to say how far they scatter from it. Floating point: these are checks beside the
// design's figures, never stored in the record.

#include <optional>
#include <span>
#include <vector>

#include "base/Status.h"
#include "calc/Calc.h"
#include "calc/Calibration.h"
#include "calc/Decimal.h"
#include "calc/Record.h"

namespace vx {

// The resonance in MHz of `inductance` µH against `capacitance` pF; 0 unless both are above 0.
double lcResonance(double inductance, double capacitance);
// The capacitance in pF that `inductance` µH tunes to `frequency` MHz; 0 unless both are above 0.
double lcCapacitance(double frequency, double inductance);

// The design's own capacitance against the coil, C + EWC + ECC, in pF.
double designCapacitance(const Record& design);

// The calculator's line: the resonance in MHz of the design wound with `turns` turns (Wheeler's
// inductance on CCD at SP, lengths in the unit system's unit) against its own capacitance.
double calculatorResonance(const Record& design, UnitSystem units, double turns);

// The model's line: the same coil by the accurate formula (current sheet, Rosa) against the
// capacitance with which the model needs `neededInductance` µH to resonate at F.
double modelResonance(const Record& design, UnitSystem units, double turns, double neededInductance);

struct LogPoint {
    double turns = 0;
    double resonanceMHz = 0;
};

struct LogCalibration {
    Decimal turnsThatWorked;  // two places, as the Check tab takes them
    Calibration calibration;  // calibrateFactor of the design at those turns
    int points = 0;
    double scatterRmsKHz = 0;      // the points' root-mean-square distance from the calibrated line
    double scatterLargestKHz = 0;  // and the largest, in kHz of resonance
};

// Fails Invalid, saying why, when the design has no coil to wind (no F, no CCD, no SP) or the
// log has no point with turns and a resonance above 0 (points without them are left out).
// `design` is recalculated; it is not changed.
Result<LogCalibration> calibrateFromLog(const Record& design, UnitSystem units,
                                        std::span<const LogPoint> log);

}  // namespace vx
