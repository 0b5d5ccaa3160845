// SPDX-License-Identifier: GPL-3.0-or-later
// vxcalc calc run as a program: worked designs, file names, errors and warnings.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/ProgramRun.h"
#include "support/RowNames.h"

namespace {

using Outcome = vx::testing::ProgramRun;

Outcome vxcalc(std::vector<std::string> args) {
    return vx::testing::runVxcalc(std::move(args));
}

const std::vector<std::string> kFirstDesign = {"F=7.1", "CD=2", "LD=6", "WD=0.04", "SP=0.04", "CCD=1.5"};
const std::vector<std::string> kMetricDesign = {"--metric", "F=7.1",    "CD=50.8", "LD=6",
                                                "WD=1.016", "SP=1.016", "CCD=38.1"};

std::vector<std::string> plus(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

Outcome calc(const std::vector<std::string>& args) {
    return vxcalc(plus({"calc"}, args));
}

TEST(CalcCommandTest, PrintsTheDesignFileKeysInOrder) {
    const Outcome run = calc(kFirstDesign);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::vector<std::string> expected = {
        "F",   "RFR", "AF",   "RR",   "MRR",  "CD",   "LD",     "C",   "XC",  "BW",  "Q",   "TL",
        "MBW", "V",   "WD",   "SP",   "TPI",  "EWC",  "ECC",    "CI",  "NT",  "CL",  "LW",  "CCL",
        "CCD", "PWL", "LPW",  "PCCD", "PCNT", "PCWD", "RAT",    "FAC", "AE",  "DBL", "SCT", "SCL",
        "SCI", "SCD", "SCWL", "SCWD", "XSC",  "DPS",  "Metric", "WR",  "NAME"};
    EXPECT_EQ(run.keys, expected);
}

// A design's entries on the command line and some of the values calc gives for it.
struct WorkedDesign {
    const char* name;
    std::vector<std::string> args;
    std::map<std::string, std::string> expected;
};
void PrintTo(const WorkedDesign& row, std::ostream* out) {
    *out << row.name;
}
const auto& workedDesigns() {
    // clang-format off
    static const WorkedDesign cases[] = {
        {"first design", kFirstDesign,
         {{"FAC", "2"},      {"PCCD", "2"},     {"SCD", "1.5"},    {"DPS", "6"},     {"CCL", "12"},
          {"C", "10.67"},    {"XC", "2100.86"}, {"BW", "405.55"},  {"RR", "120"},    {"Q", "17.51"},
          {"LPW", "27.73"},  {"PCNT", "4.41"},  {"RAT", "0"},      {"ECC", "5.34"},  {"EWC", "4.34"},
          {"CI", "24.69"},   {"NT", "28.1"},    {"CL", "1.12"},    {"LW", "132.42"}, {"AE", "99.3935"},
          {"V", "0"},        {"DBL", "-0.03"},  {"SCI", "1.65"},   {"SCT", "5.07"},  {"SCL", "0.2"},
          {"XSC", "73.61"},  {"SCWL", "23.89"}, {"TL", "29.12"},   {"PWL", "1.7505"}, {"TPI", "25"},
          {"PCWD", "0.04"},  {"SCWD", "0.04"},  {"MRR", "0"},      {"Metric", "0"},  {"WR", "0.7322"},
          {"NAME", "726.ini"}}},
        {"second run", plus(kFirstDesign, {"--runs", "2"}), {{"RAT", "0.09"}, {"CL", "1.12"}, {"TL", "29.12"}}},
        {"runs given as --runs=2", plus(kFirstDesign, {"--runs=2"}), {{"RAT", "0.09"}}},
        {"no run", plus(kFirstDesign, {"--runs", "0"}), {{"FAC", "0"}, {"C", "0"}, {"NAME", "726.ini"}}},
        {"metric design", kMetricDesign,
         {{"C", "10.67"},    {"XC", "2100.86"},  {"EWC", "4.34"},  {"CI", "24.69"},  {"NT", "28.1"},
          {"CL", "28.55"},   {"LW", "3363.42"},  {"TPI", "0.98"},  {"TL", "739.75"}, {"PWL", "1.7507"},
          {"LPW", "704.23"}, {"PCNT", "4.41"},   {"WR", "0.7321"}, {"AE", "99.3936"}, {"SCT", "5.07"},
          {"SCL", "5.15"},   {"SCWL", "606.85"}, {"Metric", "1"},  {"NAME", "M7506.ini"}}},
        {"measured bandwidth", plus(kFirstDesign, {"MBW=50"}),
         {{"MRR", "14.795"}, {"AE", "95.2844"}, {"V", "-87.6708"}, {"DBL", "-0.21"}}},
        {"spacing raised", plus(kFirstDesign, {"SP=0.03"}), {{"SP", "0.04"}, {"TPI", "25"}}},
        {"phasing coil diameter 1", plus(kFirstDesign, {"PCCD=1.0"}), {{"PCCD", "1"}, {"PCNT", "8.83"}}},
        {"capacitance factor 0.5", plus(kFirstDesign, {"FAC=0.5"}), {{"FAC", "2"}}},
        {"keys in any case", {"f=7.15", "cd=2.5", "Ld=6.3"}, {{"F", "7.15"}, {"NAME", "726.ini"}}},
        {"entries as the window reads them", plus(kFirstDesign, {"F=2,345", "CCD=1,000.5", "MBW= 50 "}),
         {{"F", "2.345"}, {"CCD", "1000.5"}, {"MBW", "50"}}},
        {"zero wire diameter", plus(kFirstDesign, {"WD=0"}), {{"EWC", "0"}, {"WR", "0"}, {"DBL", "0"}}},
        {"zero coil diameter", plus(kFirstDesign, {"CCD=0"}), {{"NT", "0"}, {"SCT", "0"}}},
        {"zero frequency", plus(kFirstDesign, {"F=0"}), {{"XC", "0"}, {"AE", "0"}, {"DBL", "0"}}},
        {"14756", {"F=14.2", "CD=0.75", "LD=6"}, {{"NAME", "14756.ini"}}},
        {"M14756", {"--metric", "F=14.2", "CD=0.75", "LD=6"}, {{"NAME", "M14756.ini"}}},
        {"475310", {"F=0.475", "CD=3", "LD=10.9"}, {{"NAME", "475310.ini"}}},
        {"500 kHz", {"F=0.5", "CD=2", "LD=6"}, {{"NAME", "50026.ini"}}},
        {"half inch", {"F=7.1", "CD=0.5", "LD=6"}, {{"NAME", "7506.ini"}}},
        {"all zero", {}, {{"NAME", "000.ini"}, {"V", "-100"}}},
        {"all zero metric", {"--metric"}, {{"NAME", "M000.ini"}, {"Metric", "1"}}},
    };
    // clang-format on
    return cases;
}

class WorkedDesigns : public ::testing::TestWithParam<WorkedDesign> {};

TEST_P(WorkedDesigns, GiveTheirValues) {
    const WorkedDesign& c = GetParam();
    const Outcome run = calc(c.args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    for (const auto& [key, value] : c.expected) EXPECT_EQ(run.values.at(key), value) << key;
    EXPECT_EQ(run.out.find("-0\n"), std::string::npos);
    EXPECT_EQ(run.out.find("nan"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(CalcCommandTest, WorkedDesigns, ::testing::ValuesIn(workedDesigns()),
                         vx::testing::rowNames(workedDesigns(), &WorkedDesign::name));

TEST(CalcCommandTest, SaturatedFieldsAreNamedOnStandardError) {
    const Outcome low = calc(plus(kFirstDesign, {"F=0.01"}));
    ASSERT_EQ(low.status, 0);
    EXPECT_EQ(low.values.at("CI"), "99999.99");
    EXPECT_NE(low.err.find("warning: CI "), std::string::npos) << low.err;
    EXPECT_NE(low.err.find("warning: XC "), std::string::npos) << low.err;

    const Outcome negative = calc(plus(kFirstDesign, {"MBW=-99999"}));
    EXPECT_EQ(negative.values.at("MRR"), "-9999.999");
    EXPECT_NE(negative.err.find("warning: MRR "), std::string::npos) << negative.err;
}

// A wrong entry or option of calc and a part of the message on standard error for it.
struct WrongCalcLine {
    std::vector<std::string> args;
    const char* message;
};
void PrintTo(const WrongCalcLine& c, std::ostream* out) {
    *out << ::testing::PrintToString(c.args);
}
// Each row's test is named after its words (vx::testing::commandLineName).
const auto& wrongCalcLines() {
    static const WrongCalcLine cases[] = {
        // Each field takes what its control in the window takes, and says so.
        {{"F=abc"},
         "'F=abc': Not part of a number. F (operating (centre) frequency) takes 0 to 99,999.999.\n"},
        {{"F=-7.1"},
         "'F=-7.1': No minus sign: this value cannot be negative. F (operating (centre) frequency) "
         "takes 0 to 99,999.999.\n"},
        {{"LD=-6"},
         "'LD=-6': No minus sign: this value cannot be negative. LD (cylinder length-to-diameter "
         "ratio) takes 0 to 9,999.9.\n"},
        {{"F="}, "'F=': There is no number. F"},
        {{"F=-"}, "'F=-': No minus sign"},
        {{"FAC=-"}, "'FAC=-': Not a number. FAC (capacitance factor) takes -99,999.99 to 99,999.99.\n"},
        {{"F=1e3"}, "'F=1e3': Not part of a number."},
        {{"F=7.1234"}, "'F=7.1234': At most 3 digits after the decimal point."},
        {{"F=123456"}, "'F=123456': At most 5 digits before the decimal point."},
        {{"MBW=0.5"},
         "'MBW=0.5': Whole numbers only: no decimal point (a comma counts as one). MBW (measured "
         "bandwidth (2:1 VSWR points)) takes whole numbers from -99,999 to 99,999.\n"},
        {{"DPS=-30.5"},
         "'DPS=-30.5': The field is full. DPS (degrees of phase of the source coil) takes -9.9 to "
         "99.9.\n"},
        {{"F=7.1.2"}, "'F=7.1.2': The number has its decimal point already"},
        {{"F=7 1"}, "'F=7 1': No blanks inside a number."},
        {{"F=1.5,0"}, "'F=1.5,0': Group commas go before the decimal point."},
        {{"FAC=2-"}, "'FAC=2-': A minus sign goes before the digits."},
        {{"XYZ=1"}, "unknown key 'XYZ'"},
        {{"Metric=1"}, "unknown key 'Metric'"},
        {{"=1"}, "unknown key ''"},
        {{"F"}, "'F': expected KEY=VALUE"},
        {{"--imperial"}, "unknown option '--imperial'"},
        {{"-x"}, "unknown option '-x'"},
        {{"--runs"}, "--runs needs a number"},
        {{"--runs", "abc"}, "--runs 'abc'"},
        {{"--runs", "-1"}, "--runs '-1'"},
        {{"--runs", "2x"}, "--runs '2x'"},
        {{"--runs=99999999999"}, "--runs '99999999999'"},
    };
    return cases;
}

class CommandLineErrors : public ::testing::TestWithParam<WrongCalcLine> {};

TEST_P(CommandLineErrors, ExitWithTwo) {
    const WrongCalcLine& c = GetParam();
    const Outcome run = calc(c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(CalcCommandTest, CommandLineErrors, ::testing::ValuesIn(wrongCalcLines()),
                         vx::testing::rowNames(wrongCalcLines(), [](const WrongCalcLine& c) {
                             return vx::testing::commandLineName(c.args);
                         }));

TEST(CalcCommandTest, HelpShowsTheCalcUsage) {
    const Outcome run = vxcalc({"--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("calc [--metric] [--runs N] KEY=VALUE"), std::string::npos) << run.out;
}

}  // namespace
