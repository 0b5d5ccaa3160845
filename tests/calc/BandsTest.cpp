// SPDX-License-Identifier: GPL-3.0-or-later
// The band plans of the three regions and the sweep of a design across them.
//
// The expected edges are those of the ITU Radio Regulations, Article 5, as summarised by the
// IARU Region 1 HF band plan (effective 2020) and VHF/UHF band plans, the IARU Region 2 band
// plan and the IARU Region 3 band plan; 60 m is the WRC-15 allocation, 6 m in Region 1 the
// WRC-19 one, and 4 m the national allocations that the Region 1 plan summarises.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "calc/Bands.h"

namespace vx {
namespace {

using enum Field;

Decimal d(std::string_view text) {
    return Decimal::fromText(text).value();
}

struct Expected {
    const char* name;
    const char* lower;
    const char* upper;
    const char* centre;
};

TEST(BandsTest, EveryRegionHasItsPublishedEdgesAndCentres) {
    // clang-format off
    const std::map<Region, std::vector<Expected>> expected = {
        {Region::One, {
            {"160m", "1.81", "2", "1.905"},      {"80m", "3.5", "3.8", "3.65"},
            {"60m", "5.3515", "5.3665", "5.359"}, {"40m", "7", "7.2", "7.1"},
            {"30m", "10.1", "10.15", "10.125"},  {"20m", "14", "14.35", "14.175"},
            {"17m", "18.068", "18.168", "18.118"}, {"15m", "21", "21.45", "21.225"},
            {"12m", "24.89", "24.99", "24.94"},  {"10m", "28", "29.7", "28.85"},
            {"6m", "50", "52", "51"},            {"4m", "70", "70.5", "70.25"},
            {"2m", "144", "146", "145"},         {"70cm", "430", "440", "435"}}},
        {Region::Two, {
            {"160m", "1.8", "2", "1.9"},         {"80m", "3.5", "4", "3.75"},
            {"60m", "5.3515", "5.3665", "5.359"}, {"40m", "7", "7.3", "7.15"},
            {"30m", "10.1", "10.15", "10.125"},  {"20m", "14", "14.35", "14.175"},
            {"17m", "18.068", "18.168", "18.118"}, {"15m", "21", "21.45", "21.225"},
            {"12m", "24.89", "24.99", "24.94"},  {"10m", "28", "29.7", "28.85"},
            {"6m", "50", "54", "52"},            {"2m", "144", "148", "146"},
            {"70cm", "430", "440", "435"}}},
        {Region::Three, {
            {"160m", "1.8", "2", "1.9"},         {"80m", "3.5", "3.9", "3.7"},
            {"60m", "5.3515", "5.3665", "5.359"}, {"40m", "7", "7.2", "7.1"},
            {"30m", "10.1", "10.15", "10.125"},  {"20m", "14", "14.35", "14.175"},
            {"17m", "18.068", "18.168", "18.118"}, {"15m", "21", "21.45", "21.225"},
            {"12m", "24.89", "24.99", "24.94"},  {"10m", "28", "29.7", "28.85"},
            {"6m", "50", "54", "52"},            {"2m", "144", "148", "146"},
            {"70cm", "430", "440", "435"}}},
    };
    // clang-format on
    const int places = fieldDef(F).shape.places;
    for (const auto& [region, rows] : expected) {
        SCOPED_TRACE(regionNumber(region));
        const auto table = bands(region);
        ASSERT_EQ(table.size(), rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(rows[i].name);
            const Band& band = table[i];
            EXPECT_EQ(band.name, rows[i].name);
            EXPECT_EQ(band.lower, d(rows[i].lower));
            EXPECT_EQ(band.upper, d(rows[i].upper));
            EXPECT_EQ(band.centre, d(rows[i].centre));
            EXPECT_LT(band.lower, band.centre);
            EXPECT_LT(band.centre, band.upper);
            EXPECT_EQ(band.centre, band.centre.rounded(places));
            if (i > 0) {
                EXPECT_LT(table[i - 1].upper, band.lower) << "bands in order, apart";
            }
        }
    }
}

TEST(BandsTest, RegionNumbers) {
    for (int n : {1, 2, 3}) EXPECT_EQ(regionNumber(regionFromNumber(n).value()), n);
    for (int n : {0, 4, -1}) EXPECT_FALSE(regionFromNumber(n)) << n;
}

Record firstDesignEntries() {
    Record entries;
    for (const auto& [field, text] : std::vector<std::pair<Field, const char*>>{
             {F, "7.1"}, {CD, "2"}, {LD, "6"}, {WD, "0.04"}, {SP, "0.04"}, {CCD, "1.5"}})
        entries.set(field, d(text));
    return entries;
}

TEST(BandsTest, EachRowIsTheEntriesRecalculatedOnceAtItsFrequency) {
    const Record entries = firstDesignEntries();
    for (UnitSystem units : {UnitSystem::Imperial, UnitSystem::Metric}) {
        for (bool edges : {false, true}) {
            const auto rows = sweepBands(entries, units, Region::Two, edges);
            const auto table = bands(Region::Two);
            ASSERT_EQ(rows.size(), table.size() * (edges ? 3 : 1));
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const SweepRow& row = rows[i];
                const Band& band = table[edges ? i / 3 : i];
                EXPECT_EQ(row.band, &band);
                const BandPoint point =
                    edges ? std::array{BandPoint::Lower, BandPoint::Centre, BandPoint::Upper}[i % 3]
                          : BandPoint::Centre;
                EXPECT_EQ(row.point, point);
                Record again = entries;
                again.set(F, frequencyAt(band, point));
                fullRecalculation(again, units);
                EXPECT_EQ(row.design, again) << band.name;
            }
        }
    }
    // The 40 m centre of Region 1 is the worked example's own frequency.
    const auto rows = sweepBands(entries, UnitSystem::Imperial, Region::One, false);
    EXPECT_EQ(rows[3].band->name, "40m");
    EXPECT_EQ(rows[3].design[NT], d("28.1"));
    EXPECT_EQ(rows[3].design[TL], d("29.12"));
}

TEST(BandsTest, OnlyTheEntriesCarryIntoASweep) {
    // A design window's record after two recalculations: RAT holds the coil length of the first.
    Record design = firstDesignEntries();
    design.set(RFR, d("3"));
    fullRecalculation(design, UnitSystem::Imperial);
    fullRecalculation(design, UnitSystem::Imperial);
    ASSERT_EQ(design[RAT], d("0.09"));
    const Record entries = entriesOf(design);
    for (const FieldDef& def : fieldTable()) {
        SCOPED_TRACE(std::string(def.key));
        EXPECT_EQ(entries[def.field], def.role == Role::In ? design[def.field] : Decimal());
    }
    // The defaults the recalculation set stay as entries (FAC 2, PCCD = CD, ...): same designs.
    EXPECT_EQ(designAt(entries, d("7.1"), UnitSystem::Imperial)[RAT], Decimal());
    EXPECT_EQ(designAt(entries, d("7.1"), UnitSystem::Imperial)[NT],
              designAt(firstDesignEntries(), d("7.1"), UnitSystem::Imperial)[NT]);
}

}  // namespace
}  // namespace vx
