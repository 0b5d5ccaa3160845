// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <map>

#include "report/ReportValues.h"
#include "shell/ProgramState.h"
#include "support/TempFolder.h"
#include "support/TestFiles.h"

namespace vx::report {
namespace {

using vx::testing::spit;
using vx::testing::TempFolder;

std::string text(const ReportValues& v, Field f) {
    return v.record[f].toPlainText();
}

TEST(ReportValues, EachKeyIsReadOnceInOrderAndStoredWithItsPlaces) {
    std::vector<std::string> asked;
    const std::map<std::string, std::string, std::less<>> file{
        {"F", "7.1"},      {"CD", "2.005"}, {"WD", "0.04005"},      {"MRR", "12.3456"},
        {"BW", "1234"},    {"SCWL", "999"}, {"SCD", "1.5"},         {"SCT", "10"},
        {"C", "12345.67"}, {"metric", "0"}, {"NT", "not a number"}, {"TL", "-3.456"},
    };
    const auto values = readReportValues(
        [&](std::string_view key) {
            asked.emplace_back(key);
            const auto it = file.find(key);
            return it == file.end() ? std::string() : it->second;
        },
        "22/12/2026");
    const std::vector<std::string> expected{"F",   "CD",   "LD",   "C",   "XC",  "BW",  "Q",   "TL",
                                            "WD",  "SP",   "CI",   "NT",  "CL",  "LW",  "CCL", "CCD",
                                            "LPW", "PCCD", "PCNT", "FAC", "SCT", "SCD", "MRR", "metric"};
    EXPECT_EQ(asked, expected);
    const struct {
        Field field;
        const char* value;
    } cases[] = {
        {Field::F, "7.1"},      {Field::CD, "2.01"},    {Field::WD, "0.0401"}, {Field::MRR, "12.346"},
        {Field::BW, "1234"},    {Field::C, "12345.67"}, {Field::NT, "0"},      {Field::TL, "-3.46"},
        {Field::SCWL, "47.12"},  // computed, the file's own value is not read
        {Field::LD, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fieldDef(c.field).key);
        EXPECT_EQ(text(values, c.field), c.value);
    }
    EXPECT_EQ(values.unitsWord, "inches");
    EXPECT_EQ(values.printDate, "22/12/2026");
}

TEST(ReportValues, UnitKeySetsTheFlagAndTheUnitsWord) {
    const struct {
        const char* metric;
        int flag;
        const char* word;
    } cases[] = {
        {"1", 1, "mm"},     {"1.9", 1, "mm"},    {"0", 0, "inches"},   {"", 0, "inches"},
        {"2", 2, "inches"}, {"-1", 0, "inches"}, {"1E9", 0, "inches"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.metric);
        const auto values = readReportValues(
            [&](std::string_view key) { return key == "metric" ? std::string(c.metric) : std::string(); },
            "");
        EXPECT_EQ(values.unitFlag, c.flag);
        EXPECT_EQ(values.unitsWord, c.word);
    }
}

TEST(ReportValues, ReadsTheDesignFileAndSetsTheProgramsUnitFlag) {
    TempFolder dir;
    spit(dir / "M5050.ini",
         "[Other]\r\nF=99\r\n[vx]\r\nf=7.1\r\nSCD=1.50\r\nSCT=10.00\r\nSCWL=1\r\nMETRIC=1\r\n");
    shell::programState().unitFlag = 0;
    const auto values = prepareReportValues(dir / "M5050.ini", "x");
    EXPECT_EQ(text(values, Field::F), "7.1");
    EXPECT_EQ(text(values, Field::SCWL), "47.12");
    EXPECT_EQ(values.unitsWord, "mm");
    EXPECT_EQ(shell::programState().unitFlag, 1);

    // A missing file and an empty name read as zeros in inches, and the flag follows.
    for (const auto& file : {dir / "missing.ini", std::filesystem::path()}) {
        SCOPED_TRACE(file.string());
        shell::programState().unitFlag = 1;
        const auto empty = prepareReportValues(file, "x");
        EXPECT_EQ(text(empty, Field::F), "0");
        EXPECT_EQ(text(empty, Field::SCWL), "0");
        EXPECT_EQ(empty.unitsWord, "inches");
        EXPECT_EQ(shell::programState().unitFlag, 0);
    }
}

}  // namespace
}  // namespace vx::report
