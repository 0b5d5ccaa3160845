// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/Bands.h"

#include <array>

namespace vx {

namespace {

struct Edges {
    std::string_view lower;  // MHz; empty when the region has no allocation
    std::string_view upper;
};

struct BandRow {
    std::string_view name;
    std::array<Edges, 3> regions;  // Region 1, 2, 3
};

// The amateur allocations of the ITU Radio Regulations, Article 5 (Table of Frequency
// Allocations), as each region's IARU band plan summarises them: the IARU Region 1 HF and
// VHF/UHF band plans, the IARU Region 2 band plan and the IARU Region 3 band plan.
// - 60 m: the secondary allocation of WRC-15, 5351.5-5366.5 kHz, in every region.
// - 6 m in Region 1: the secondary allocation of WRC-19, 50-52 MHz (Regions 2 and 3: 50-54 MHz).
// - 4 m: no ITU allocation anywhere; the national allocations of Region 1 countries, summarised
//   by the IARU Region 1 band plan as 70.0-70.5 MHz. Regions 2 and 3 have none.
// - 70 cm: 430-440 MHz in every region; national extensions (420-450 MHz) are not in the table.
constexpr std::array<BandRow, 14> kBandRows{{
    {"160m", {{{"1.81", "2"}, {"1.8", "2"}, {"1.8", "2"}}}},
    {"80m", {{{"3.5", "3.8"}, {"3.5", "4"}, {"3.5", "3.9"}}}},
    {"60m", {{{"5.3515", "5.3665"}, {"5.3515", "5.3665"}, {"5.3515", "5.3665"}}}},
    {"40m", {{{"7", "7.2"}, {"7", "7.3"}, {"7", "7.2"}}}},
    {"30m", {{{"10.1", "10.15"}, {"10.1", "10.15"}, {"10.1", "10.15"}}}},
    {"20m", {{{"14", "14.35"}, {"14", "14.35"}, {"14", "14.35"}}}},
    {"17m", {{{"18.068", "18.168"}, {"18.068", "18.168"}, {"18.068", "18.168"}}}},
    {"15m", {{{"21", "21.45"}, {"21", "21.45"}, {"21", "21.45"}}}},
    {"12m", {{{"24.89", "24.99"}, {"24.89", "24.99"}, {"24.89", "24.99"}}}},
    {"10m", {{{"28", "29.7"}, {"28", "29.7"}, {"28", "29.7"}}}},
    {"6m", {{{"50", "52"}, {"50", "54"}, {"50", "54"}}}},
    {"4m", {{{"70", "70.5"}, {}, {}}}},
    {"2m", {{{"144", "146"}, {"144", "148"}, {"144", "148"}}}},
    {"70cm", {{{"430", "440"}, {"430", "440"}, {"430", "440"}}}},
}};

std::vector<Band> makeBands(std::size_t region) {
    const int places = fieldDef(Field::F).shape.places;
    std::vector<Band> out;
    for (const BandRow& row : kBandRows) {
        const Edges& edges = row.regions[region];
        if (edges.lower.empty()) continue;
        Band band{row.name, *Decimal::fromText(edges.lower), *Decimal::fromText(edges.upper), Decimal()};
        band.centre = ((band.lower + band.upper) / Decimal::fromInt(2)).rounded(places);
        out.push_back(band);
    }
    return out;
}

}  // namespace

std::optional<Region> regionFromNumber(int number) {
    for (Region region : kRegions) {
        if (regionNumber(region) == number) return region;
    }
    return std::nullopt;
}

int regionNumber(Region region) {
    return static_cast<int>(region);
}

std::span<const Band> bands(Region region) {
    static const std::array<std::vector<Band>, 3> table{makeBands(0), makeBands(1), makeBands(2)};
    return table[static_cast<std::size_t>(regionNumber(region) - 1)];
}

const Decimal& frequencyAt(const Band& band, BandPoint point) {
    switch (point) {
        case BandPoint::Lower:
            return band.lower;
        case BandPoint::Upper:
            return band.upper;
        case BandPoint::Centre:
            break;
    }
    return band.centre;
}

Record entriesOf(const Record& design) {
    Record entries;
    for (const FieldDef& def : fieldTable()) {
        if (def.role == Role::In) entries.set(def.field, design[def.field]);
    }
    return entries;
}

Record entriesIn(const Record& entries, UnitSystem from, UnitSystem to) {
    if (from == to) return entries;
    const Decimal millimetresPerInch = *Decimal::fromText("25.4");
    Record out = entries;
    for (const FieldDef& def : fieldTable()) {
        if (def.role != Role::In || def.quantity != Quantity::Length) continue;
        const Decimal& value = entries[def.field];
        out.set(def.field,
                to == UnitSystem::Metric ? value * millimetresPerInch : value / millimetresPerInch);
    }
    return out;
}

Record designAt(const Record& entries, const Decimal& frequency, UnitSystem units) {
    Record design = entries;
    design.set(Field::F, frequency);
    fullRecalculation(design, units);
    return design;
}

std::vector<SweepRow> sweepBands(const Record& entries, UnitSystem units, Region region, bool edges) {
    std::vector<SweepRow> rows;
    for (const Band& band : bands(region)) {
        if (edges) {
            for (BandPoint point : {BandPoint::Lower, BandPoint::Centre, BandPoint::Upper})
                rows.push_back({&band, point, designAt(entries, frequencyAt(band, point), units)});
        } else {
            rows.push_back({&band, BandPoint::Centre, designAt(entries, band.centre, units)});
        }
    }
    return rows;
}

}  // namespace vx
