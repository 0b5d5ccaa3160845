// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The amateur bands from 160 m to 70 cm in the three ITU regions, and one design worked out at
// points of each band: the band sweep of the window and of vxcalc.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "calc/Calc.h"
#include "calc/Decimal.h"
#include "calc/Record.h"

namespace vx {

enum class Region : std::uint8_t { One = 1, Two = 2, Three = 3 };
inline constexpr Region kRegions[] = {Region::One, Region::Two, Region::Three};

// 1, 2 or 3; nullopt for anything else.
std::optional<Region> regionFromNumber(int number);
int regionNumber(Region region);

struct Band {
    std::string_view name;  // "160m", "80m", ... "2m", "70cm"
    Decimal lower;          // edges in MHz
    Decimal upper;
    Decimal centre;  // the middle, rounded to the places of the frequency field F
};

// The bands the region has an allocation for, lowest first.
std::span<const Band> bands(Region region);

enum class BandPoint : std::uint8_t { Lower, Centre, Upper };

const Decimal& frequencyAt(const Band& band, BandPoint point);

struct SweepRow {
    const Band* band;
    BandPoint point;
    Record design;
};

// The fields a user enters (role In) of a design, every other field zero: what a sweep starts
// from, so that nothing computed before (the coil length behind RAT) carries into its rows.
Record entriesOf(const Record& design);

// The same entries in the other unit system: every length multiplied or divided by 25.4 and
// rounded to its field's places, everything else as it was (the same antenna, in other units).
Record entriesIn(const Record& entries, UnitSystem from, UnitSystem to);

// The design at one frequency: the entries with F set to it and one full recalculation, as a
// design window shows them after typing the entries and pressing the recalculate button.
Record designAt(const Record& entries, const Decimal& frequency, UnitSystem units);

// One row per band at its centre or, with `edges`, three: lower edge, centre, upper edge.
std::vector<SweepRow> sweepBands(const Record& entries, UnitSystem units, Region region, bool edges);

}  // namespace vx
