// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a builder cuts and winds for a computed design: each cylinder's sheet blank, the
// spacing, and each coil's winding with the wire to cut and the former to wind it on. The
// design's own figures are used as they stand; the blanks and the wire add a stated overlap and
// stated leads, and the formers are the coil diameters less the wire (a coil's diameter is taken
// at the wire centres).

#include <array>
#include <string_view>

#include "calc/Calc.h"
#include "calc/Decimal.h"
#include "calc/Record.h"

namespace vx {

// What the sheet adds, in the unit system's length unit: the overlap of a rolled cylinder's seam
// and the lead left at each end of a coil's wire.
struct BuildAllowances {
    Decimal overlap;
    Decimal lead;
};
BuildAllowances buildAllowances(UnitSystem units);

struct Winding {
    std::string_view name;  // "Tuning coil", "Phasing coil", "Source coil"
    Decimal turns;
    Decimal diameter;       // at the wire centres (CCD, PCCD, SCD)
    Decimal pitch;          // centre to centre (SP; the close-wound source coil: its wire SCWD)
    Decimal wire;           // the wire's diameter
    Decimal length;         // turns x pitch
    Decimal wireLength;     // the design's wire length (LW, LPW, SCWL)
    Decimal wireToCut;      // with a lead at each end
    Decimal former;         // the former's outside diameter: diameter less the wire
    Decimal circumference;  // of the former, the template strip's length
};

struct BuildFigures {
    Decimal cylinderDiameter;  // CD
    Decimal cylinderLength;    // CCL
    Decimal blankWidth;        // round the cylinder: its circumference and the overlap
    Decimal blankLength;       // along it: the cylinder's length
    Decimal spacing;           // between the cylinders and the tuning coil, above and below: CD
    Decimal overallLength;     // TL
    BuildAllowances allowances;
    std::array<Winding, 3> windings;  // tuning, phasing, source
};

// Lengths in the unit system's unit, to 2 places (the pitch and the wire to 3); every figure is
// 0 or more, whatever the record holds.
BuildFigures buildFigures(const Record& design, UnitSystem units);

}  // namespace vx
