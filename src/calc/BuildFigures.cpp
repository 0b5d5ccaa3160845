// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/BuildFigures.h"

#include <algorithm>

namespace vx {

namespace {

using enum Field;

// Turns a computed design record into workshop measures: sheet blanks for the cylinders, and
// pitch, former and wire to cut for three coils. The record's fields are first clamped to zero and
// rounded, and later figures are derived from those rounded ones, so the printed numbers agree
// with each other. The unit system selects just the allowances; no length is converted here.
Decimal length(const Decimal& value) {
    return std::max(value, Decimal()).rounded(2);
}

Winding winding(std::string_view name, const Decimal& turns, const Decimal& diameter, const Decimal& pitch,
                const Decimal& wire, const Decimal& wireLength, const BuildAllowances& allowances) {
    Winding w;
    w.name = name;
    w.turns = length(turns);
    w.diameter = length(diameter);
    w.pitch = std::max(pitch, Decimal()).rounded(3);
    w.wire = std::max(wire, Decimal()).rounded(3);
    w.length = length(w.turns * w.pitch);
    w.wireLength = length(wireLength);
    // A coil without wire gets no leads either, so an empty design shows 0 rather than two bare
    // leads.
    w.wireToCut =
        w.wireLength.isZero() ? Decimal() : length(w.wireLength + Decimal::fromInt(2) * allowances.lead);
    w.former = length(w.diameter - w.wire);
    w.circumference = length(w.former * pi());
    return w;
}

}  // namespace

BuildAllowances buildAllowances(UnitSystem units) {
    // Round figures in each unit: a seam to rivet or solder, and wire enough at each end to reach
    // the cylinder or the feed.
    if (units == UnitSystem::Metric) return {Decimal::fromInt(12), Decimal::fromInt(150)};
    return {*Decimal::fromText("0.5"), Decimal::fromInt(6)};
}

BuildFigures buildFigures(const Record& d, UnitSystem units) {
    BuildFigures f;
    f.allowances = buildAllowances(units);
    f.cylinderDiameter = length(d[CD]);
    f.cylinderLength = length(d[CCL]);
    // The seam overlap is added once: a 4 inch cylinder needs 4 × pi + 0.5 = 13.07 inches.
    f.blankWidth =
        f.cylinderDiameter.isZero() ? Decimal() : length(f.cylinderDiameter * pi() + f.allowances.overlap);
    f.blankLength = f.cylinderLength;
    f.spacing = f.cylinderDiameter;
    f.overallLength = length(d[TL]);
    // The source coil passes its wire diameter as the pitch too, as its turns touch.
    f.windings = {
        winding("Tuning coil", d[NT], d[CCD], d[SP], d[WD], d[LW], f.allowances),
        winding("Phasing coil", d[PCNT], d[PCCD], d[SP], d[PCWD], d[LPW], f.allowances),
        winding("Source coil", d[SCT], d[SCD], d[SCWD], d[SCWD], d[SCWL], f.allowances),
    };
    return f;
}

}  // namespace vx
