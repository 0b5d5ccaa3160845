// SPDX-License-Identifier: GPL-3.0-or-later
// The example designs the program ships: each is the file a save of its entries writes, and
// opened as the design window opens a file (loaded, then one full recalculation) it gives the
// worked results.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "calc/Calc.h"
#include "files/DesignFile.h"
#include "support/FolderTest.h"
#include "support/Golden.h"
#include "support/TestFiles.h"

namespace vx::files {
namespace {

namespace fs = std::filesystem;
using vx::testing::FolderTest;

using Values = std::vector<std::pair<Field, const char*>>;

struct Example {
    const char* file;
    UnitSystem units;
    Values entries;
    Values results;  // after the load and its recalculation
};

// The entries of the first worked example, in inches.
Values firstEntries(Values more = {}) {
    Values entries{{Field::F, "7.1"},   {Field::CD, "2"},    {Field::LD, "6"},
                   {Field::WD, "0.04"}, {Field::SP, "0.04"}, {Field::CCD, "1.5"}};
    entries.insert(entries.end(), more.begin(), more.end());
    return entries;
}

const std::vector<Example>& examples() {
    using enum Field;
    static const std::vector<Example> all{
        // The first worked example, after the load's recalculation: the figures of one full
        // recalculation, and RAT from the coil length saved with it.
        {"40m-7.1MHz-inches.ini",
         UnitSystem::Imperial,
         firstEntries(),
         {{FAC, "2"},      {PCCD, "2"},     {SCD, "1.5"},    {DPS, "6"},     {CCL, "12"},     {C, "10.67"},
          {XC, "2100.86"}, {BW, "405.55"},  {RR, "120"},     {Q, "17.51"},   {LPW, "27.73"},  {PCNT, "4.41"},
          {RAT, "0.09"},   {ECC, "5.34"},   {EWC, "4.34"},   {CI, "24.69"},  {NT, "28.1"},    {CL, "1.12"},
          {LW, "132.42"},  {AE, "99.3935"}, {V, "0"},        {DBL, "-0.03"}, {SCI, "1.65"},   {SCT, "5.07"},
          {SCL, "0.2"},    {XSC, "73.61"},  {SCWL, "23.89"}, {TL, "29.12"},  {PWL, "1.7505"}, {TPI, "25"},
          {WR, "0.7322"}}},
        // The same with a measured bandwidth of 50 kHz.
        {"40m-7.1MHz-inches-measured-bandwidth.ini",
         UnitSystem::Imperial,
         firstEntries({{MBW, "50"}}),
         {{MRR, "14.795"}, {AE, "95.2844"}, {V, "-87.6708"}, {DBL, "-0.21"}, {NT, "28.1"}}},
        // Built with 28.5 turns: the capacitance factor that gives them.
        {"40m-7.1MHz-inches-built-with-28.5-turns.ini",
         UnitSystem::Imperial,
         firstEntries({{FAC, "2.15"}}),
         {{FAC, "2.15"}, {NT, "28.49"}}},
        // The first worked example in millimetres.
        {"40m-7.1MHz-millimetres.ini",
         UnitSystem::Metric,
         {{F, "7.1"}, {CD, "50.8"}, {LD, "6"}, {WD, "1.016"}, {SP, "1.016"}, {CCD, "38.1"}},
         {{C, "10.67"},
          {XC, "2100.86"},
          {EWC, "4.34"},
          {CI, "24.69"},
          {NT, "28.1"},
          {CL, "28.55"},
          {LW, "3363.42"},
          {TPI, "0.98"},
          {LPW, "704.23"},
          {PCNT, "4.41"},
          {WR, "0.7321"},
          {AE, "99.3936"},
          {SCT, "5.07"},
          {SCL, "5.15"},
          {SCWL, "606.85"},
          {TL, "739.75"},
          {PWL, "1.7507"}}},
        // The second cylinder example, wound as the first.
        {"20m-14.2MHz-inches.ini",
         UnitSystem::Imperial,
         {{F, "14.2"}, {CD, "1.5"}, {LD, "5.5"}, {WD, "0.04"}, {SP, "0.04"}, {CCD, "1.5"}},
         {{C, "7.59"}, {XC, "1476.69"}, {BW, "1153.93"}, {RR, "120"}, {Q, "12.31"}}},
    };
    return all;
}

fs::path examplePath(const Example& example) {
    return fs::path(VX_EXAMPLES) / example.file;
}

int unitKeyOf(UnitSystem units) {
    return units == UnitSystem::Metric ? 1 : 0;
}

using ExamplesTest = FolderTest;

// VX_REGENERATE_GOLDEN=1 writes them anew from their entries.
TEST_F(ExamplesTest, EachIsWhatASaveOfItsEntriesWrites) {
    for (const Example& example : examples()) {
        SCOPED_TRACE(example.file);
        Record record;
        for (const auto& [field, text] : example.entries) record.set(field, *Decimal::fromText(text));
        fullRecalculation(record, example.units);
        const fs::path saved = folder_ / "saved.ini";
        ASSERT_TRUE(saveDesign(saved, record, unitKeyOf(example.units)).isOk());
        vx::testing::expectGoldenFile(vx::testing::slurp(saved), examplePath(example));
    }
}

TEST_F(ExamplesTest, OpenedAndRecalculatedTheyGiveTheWorkedResults) {
    for (const Example& example : examples()) {
        SCOPED_TRACE(example.file);
        Record record;
        const Result<int> unitKey = readDesign(examplePath(example), record);
        ASSERT_TRUE(unitKey.isOk()) << unitKey.reason();
        EXPECT_EQ(*unitKey, unitKeyOf(example.units));
        for (const auto& [field, text] : example.entries)
            EXPECT_EQ(record[field].toPlainText(), text) << fieldDef(field).key;
        fullRecalculation(record, example.units);
        for (const auto& [field, text] : example.results)
            EXPECT_EQ(record[field].toPlainText(), text) << fieldDef(field).key;
    }
}

// The second cylinder example gives its cylinders' part of the total length, 18.00 inches: the
// total less the coil length and the one diameter that the last step adds.
TEST_F(ExamplesTest, SecondCylinderExampleGivesItsCylinderLength) {
    Record record;
    ASSERT_TRUE(readDesign(fs::path(VX_EXAMPLES) / "20m-14.2MHz-inches.ini", record).isOk());
    fullRecalculation(record, UnitSystem::Imperial);
    EXPECT_EQ((record[Field::TL] - record[Field::CL] - record[Field::CD]).toPlainText(), "18");
}

TEST_F(ExamplesTest, NoOtherFilesInTheFolder) {
    std::vector<std::string> shipped;
    for (const auto& entry : fs::directory_iterator(VX_EXAMPLES)) {
        if (entry.path().extension() == ".ini") shipped.push_back(entry.path().filename().string());
    }
    std::vector<std::string> tested;
    for (const Example& example : examples()) tested.emplace_back(example.file);
    std::ranges::sort(shipped);
    std::ranges::sort(tested);
    EXPECT_EQ(shipped, tested);
}

}  // namespace
}  // namespace vx::files
