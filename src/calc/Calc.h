// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The design calculation: every step, the full recalculation in its fixed order, and
// the partial recalculations that single controls of the design window run.

#include "calc/Decimal.h"
#include "calc/Record.h"

namespace vx {

enum class UnitSystem : std::uint8_t { Imperial, Metric };

// 1 for Imperial, 25.4 for Metric: turns millimetres into inches inside the formulas.
Decimal unitDivisor(UnitSystem units);

// Runs the whole sequence with its guards and defaults; the caller then shows every field.
void fullRecalculation(Record& record, UnitSystem units);

// Controls that run a few steps on their own (no guards, no defaults).
enum class PartialTrigger : std::uint8_t {
    LD,    // cylinder length
    PCCD,  // phasing coil turns
    CL,    // coil wire length
    NT,    // coil length, coil wire length
    CI,    // coil turns, coil length, coil wire length
    ECC,   // coil inductance, coil turns, coil length, coil wire length
};
void partialRecalculation(Record& record, PartialTrigger trigger, UnitSystem units);

// Turns of a single-layer air coil (Wheeler's formula solved for n), unrounded at 15
// significant digits. 0 when the diameter is zero or the root's argument is negative.
Decimal coilTurns(const Decimal& inductance, const Decimal& spacing, const Decimal& diameter,
                  UnitSystem units);

}  // namespace vx
