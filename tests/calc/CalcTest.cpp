// SPDX-License-Identifier: GPL-3.0-or-later
// The design calculation: worked designs through the full and partial recalculations,
// guards and defaults, out-of-domain floating-point steps and saturation.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "calc/Calc.h"
#include "calc/Record.h"

namespace vx {
namespace {

using enum Field;
using Entries = std::vector<std::pair<Field, const char*>>;

Decimal d(std::string_view text) {
    return Decimal::fromText(text).value();
}

// A field as the window's places show it: "2.00", "-0.0300".
std::string shown(const Record& record, Field field) {
    return record[field].toFixed(fieldDef(field).shape.places);
}

struct Step {
    enum Kind { Full, Partial, Set } kind;
    PartialTrigger trigger = PartialTrigger::LD;
    Field field = F;
    const char* value = "";
};
Step full() {
    return {Step::Full};
}
Step partial(PartialTrigger trigger) {
    return {Step::Partial, trigger};
}
Step set(Field field, const char* value) {
    return {Step::Set, PartialTrigger::LD, field, value};
}

struct Scenario {
    const char* name;
    UnitSystem units;
    Entries entries;
    std::vector<Step> steps;
    Entries expected;
    std::vector<Field> saturated = {};
};

const Entries kFirstDesign = {{F, "7.1"}, {CD, "2"}, {LD, "6"}, {WD, "0.04"}, {SP, "0.04"}, {CCD, "1.5"}};
const Entries kMetricDesign = {{F, "7.1"},    {CD, "50.8"},  {LD, "6"},
                               {WD, "1.016"}, {SP, "1.016"}, {CCD, "38.1"}};

Entries with(Entries entries, const Entries& changes) {
    for (const auto& [field, value] : changes) {
        bool replaced = false;
        for (auto& entry : entries) {
            if (entry.first == field) {
                entry.second = value;
                replaced = true;
            }
        }
        if (!replaced) entries.emplace_back(field, value);
    }
    return entries;
}

Record recordOf(const Entries& entries) {
    Record record;
    for (const auto& [field, value] : entries) record.set(field, d(value));
    return record;
}

std::vector<Scenario> scenarios() {
    using P = PartialTrigger;
    const auto imperial = UnitSystem::Imperial;
    const auto metric = UnitSystem::Metric;
    // clang-format off
    return {
        {"first design, one run", imperial, kFirstDesign, {full()},
         {{FAC, "2.00"},    {PCCD, "2.00"},  {SCD, "1.50"},   {DPS, "6.00"},   {CCL, "12.00"},  {C, "10.67"},
          {XC, "2100.86"},  {BW, "405.55"},  {RR, "120.00"},  {Q, "17.51"},    {LPW, "27.73"},  {PCNT, "4.41"},
          {RAT, "0.00"},    {ECC, "5.34"},   {EWC, "4.34"},   {CI, "24.69"},   {NT, "28.10"},   {CL, "1.12"},
          {LW, "132.42"},   {AE, "99.3935"}, {V, "0.0000"},   {DBL, "-0.0300"}, {SCI, "1.65"},  {SCT, "5.07"},
          {SCL, "0.20"},    {XSC, "73.61"},  {SCWL, "23.89"}, {TL, "29.12"},   {PWL, "1.7505"}, {TPI, "25.00"},
          {WR, "0.7322"},   {PCWD, "0.040"}, {SCWD, "0.040"}, {MRR, "0.000"},  {SP, "0.0400"},  {MBW, "0.00"}}},
        {"second run: RAT from the first run's coil length", imperial, kFirstDesign, {full(), full()},
         {{RAT, "0.09"}, {CL, "1.12"}, {CCL, "12.00"}, {CI, "24.69"}, {NT, "28.10"}, {TL, "29.12"},
          {PWL, "1.7505"}, {AE, "99.3935"}, {SCWL, "23.89"}, {PCNT, "4.41"}}},
        {"spacing below the wire diameter is raised", imperial, with(kFirstDesign, {{SP, "0.03"}}), {full()},
         {{SP, "0.0400"}, {TPI, "25.00"}, {CL, "1.12"}}},
        {"PCCD accepted: partial phasing coil turns", imperial, kFirstDesign,
         {full(), set(PCCD, "1.0"), partial(P::PCCD)}, {{PCCD, "1.00"}, {PCNT, "8.83"}, {LPW, "27.73"}}},
        {"PCCD accepted, then the queued full run", imperial, kFirstDesign,
         {full(), set(PCCD, "1.0"), partial(P::PCCD), full()}, {{PCCD, "1.00"}, {PCNT, "8.83"}}},
        {"LD accepted: partial cylinder length only", imperial, kFirstDesign,
         {full(), set(LD, "7"), partial(P::LD)}, {{CCL, "14.00"}, {C, "10.67"}, {TL, "29.12"}}},
        {"capacitance factor 0.5 becomes 2", imperial, with(kFirstDesign, {{FAC, "0.5"}}), {full()},
         {{FAC, "2.00"}, {ECC, "5.34"}}},
        {"negative capacitance factor becomes 2", imperial, with(kFirstDesign, {{FAC, "-3"}}), {full()},
         {{FAC, "2.00"}}},
        {"capacitance factor 1 is kept", imperial, with(kFirstDesign, {{FAC, "1"}}), {full()},
         {{FAC, "1.00"}, {ECC, "10.67"}}},
        {"negative defaults stay negative", imperial,
         with(kFirstDesign, {{PCCD, "-1"}, {SCD, "-1.5"}, {DPS, "-6"}}), {full()},
         {{PCCD, "-1.00"}, {SCD, "-1.50"}, {DPS, "-6.00"}, {PCNT, "-8.83"}}},
        {"cylinder 14.2 MHz, 1.5, 5.5 without a coil", imperial, {{F, "14.2"}, {CD, "1.5"}, {LD, "5.5"}},
         {full()},
         {{C, "7.59"}, {XC, "1476.69"}, {BW, "1153.93"}, {RR, "120.00"}, {Q, "12.31"}, {CCL, "8.25"},
          {NT, "0.00"}, {CL, "0.00"}, {TL, "19.50"}}},
        {"metric design", metric, kMetricDesign, {full()},
         {{C, "10.67"},    {XC, "2100.86"},  {EWC, "4.34"},   {CI, "24.69"},    {NT, "28.10"},  {CL, "28.55"},
          {LW, "3363.42"}, {TPI, "0.98"},    {CCL, "304.80"}, {TL, "739.75"},   {PWL, "1.7507"}, {LPW, "704.23"},
          {PCCD, "50.80"}, {PCNT, "4.41"},   {WR, "0.7321"},  {AE, "99.3936"},  {SCD, "38.10"}, {SCT, "5.07"},
          {SCL, "5.15"},   {SCWL, "606.85"}, {SCWD, "1.016"}, {PCWD, "1.016"}}},
        {"measured bandwidth 50", imperial, with(kFirstDesign, {{MBW, "50"}}), {full()},
         {{MRR, "14.795"}, {AE, "95.2844"}, {V, "-87.6708"}, {DBL, "-0.2100"}, {RR, "120.00"}}},
        {"measured bandwidth set back to zero keeps MRR", imperial, with(kFirstDesign, {{MBW, "50"}}),
         {full(), set(MBW, "0"), full()},
         {{MRR, "14.795"}, {AE, "99.3935"}, {V, "0.0000"}, {DBL, "-0.0300"}}},
        {"wire diameter 0.0405 copies as 0.041", imperial,
         with(kFirstDesign, {{WD, "0.0405"}, {SP, "0.0405"}}), {full()},
         {{SCWD, "0.041"}, {PCWD, "0.041"}, {SCL, "0.21"}}},
        {"wire diameter 0.0403 copies as 0.040", imperial, with(kFirstDesign, {{WD, "0.0403"}}), {full()},
         {{SCWD, "0.040"}, {PCWD, "0.040"}, {SP, "0.0403"}}},
        {"zero frequency", imperial, with(kFirstDesign, {{F, "0"}}), {full()},
         {{CCL, "12.00"}, {C, "10.67"}, {XC, "0.00"}, {BW, "0.00"}, {RR, "0.00"}, {Q, "0.00"}, {PWL, "0.0000"},
          {LPW, "0.00"}, {PCNT, "0.00"}, {CI, "0.00"}, {NT, "0.00"}, {TL, "28.00"}, {AE, "0.0000"},
          {DBL, "0.0000"}, {XSC, "0.00"}}},
        {"zero wire diameter: no EWC, no WR", imperial, with(kFirstDesign, {{WD, "0"}}), {full()},
         {{EWC, "0.00"}, {WR, "0.0000"}, {SP, "0.0400"}, {TPI, "25.00"}, {AE, "100.0000"}, {DBL, "0.0000"}}},
        {"cylinder no larger than the wire: no EWC", imperial, with(kFirstDesign, {{CD, "0.04"}}), {full()},
         {{EWC, "0.00"}, {XC, "99999.99"}}, {XC}},
        {"cylinder thinner than the wire: no EWC", imperial, with(kFirstDesign, {{CD, "0.03"}}), {full()},
         {{EWC, "0.00"}, {XC, "99999.99"}}, {XC}},
        {"zero coil diameter: no turns", imperial, with(kFirstDesign, {{CCD, "0"}}), {full()},
         {{NT, "0.00"}, {CL, "0.00"}, {LW, "0.00"}, {SCD, "0.00"}, {SCT, "0.00"}, {SCWL, "0.00"}, {TL, "28.00"}}},
        {"negative total capacitance: root of a negative", imperial, with(kFirstDesign, {{LD, "-5"}}), {full()},
         {{C, "-1.34"}, {NT, "0.00"}, {SCT, "0.00"}}},
        {"negative efficiency: no logarithm", imperial, with(kFirstDesign, {{MBW, "-1"}}), {full()},
         {{MRR, "-0.296"}, {DBL, "0.0000"}}},
        {"very low frequency saturates the inductance", imperial, with(kFirstDesign, {{F, "0.01"}}), {full()},
         {{CI, "99999.99"}}, {XC, CI, LW}},
        {"negative inductance beyond capacity keeps its sign", imperial,
         with(kFirstDesign, {{F, "0.01"}, {LD, "-10"}}), {full()}, {{CI, "-99999.99"}, {XC, "-99999.99"}},
         {XC, CI}},
    };
    // clang-format on
}

TEST(CalcTest, WorkedDesigns) {
    for (const auto& scenario : scenarios()) {
        SCOPED_TRACE(scenario.name);
        Record record = recordOf(scenario.entries);
        for (const auto& step : scenario.steps) {
            switch (step.kind) {
                case Step::Full:
                    fullRecalculation(record, scenario.units);
                    break;
                case Step::Partial:
                    partialRecalculation(record, step.trigger, scenario.units);
                    break;
                case Step::Set:
                    record.set(step.field, d(step.value));
                    break;
            }
        }
        for (const auto& [field, value] : scenario.expected) {
            EXPECT_EQ(shown(record, field), value) << fieldDef(field).key;
        }
        EXPECT_EQ(record.saturatedFields(), scenario.saturated);
    }
}

TEST(CalcTest, CoilTurnsFunction) {
    // a = 9.876, x = 472.514751, b = 1.125.
    EXPECT_EQ(coilTurns(d("24.69"), d("0.04"), d("1.5"), UnitSystem::Imperial).toFixed(4), "28.1008");
    EXPECT_EQ(coilTurns(d("24.69"), d("1.016"), d("38.1"), UnitSystem::Metric).toFixed(2), "28.10");
    EXPECT_TRUE(coilTurns(d("24.69"), d("0.04"), d("0"), UnitSystem::Imperial).isZero());
    EXPECT_TRUE(coilTurns(d("-50"), d("0.04"), d("1.5"), UnitSystem::Imperial).isZero());
    EXPECT_TRUE(coilTurns(d("0"), d("0.04"), d("1.5"), UnitSystem::Imperial).isZero());
    EXPECT_EQ(unitDivisor(UnitSystem::Imperial).toPlainText(), "1");
    EXPECT_EQ(unitDivisor(UnitSystem::Metric).toPlainText(), "25.4");
}

TEST(CalcTest, ReadOnlyFieldPartialsChangeNothingAfterAFullRun) {
    for (auto units : {UnitSystem::Imperial, UnitSystem::Metric}) {
        Record record = recordOf(units == UnitSystem::Metric ? kMetricDesign : kFirstDesign);
        fullRecalculation(record, units);
        for (auto trigger : {PartialTrigger::CL, PartialTrigger::NT, PartialTrigger::CI, PartialTrigger::ECC,
                             PartialTrigger::PCCD, PartialTrigger::LD}) {
            SCOPED_TRACE(static_cast<int>(trigger));
            Record after = record;
            partialRecalculation(after, trigger, units);
            EXPECT_EQ(after, record);
        }
    }
}

TEST(CalcTest, NewFrequencyWaitsForTheNextFullRun) {
    Record record = recordOf(kFirstDesign);
    fullRecalculation(record, UnitSystem::Imperial);
    Record accepted = record;
    accepted.set(F, d("14.2"));
    for (const auto& def : fieldTable()) {
        if (def.field != F) {
            EXPECT_EQ(accepted[def.field], record[def.field]) << def.key;
        }
    }

    fullRecalculation(accepted, UnitSystem::Imperial);
    Record fresh = recordOf(with(kFirstDesign, {{F, "14.2"}}));
    fullRecalculation(fresh, UnitSystem::Imperial);
    for (const auto& def : fieldTable()) {
        if (def.field != RAT) {
            EXPECT_EQ(accepted[def.field], fresh[def.field]) << def.key;
        }
    }
    EXPECT_EQ(shown(accepted, RAT), "0.09");  // the 7.1 MHz coil length over this run's CCL
    EXPECT_NE(shown(accepted, XC), "2100.86");
}

TEST(CalcTest, EmptyRecordRecalculatesToDefaultsOnly) {
    Record record;
    fullRecalculation(record, UnitSystem::Metric);
    Record expected;
    expected.set(FAC, d("2"));
    expected.set(DPS, d("6"));
    expected.set(V, d("-100"));  // (0 - 120) / 120
    EXPECT_EQ(record, expected);
}

}  // namespace
}  // namespace vx
