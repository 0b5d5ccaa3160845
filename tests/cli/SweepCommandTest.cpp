// SPDX-License-Identifier: GPL-3.0-or-later
// vxcalc sweep run as a program: every band of a region, each row the same design as vxcalc calc
// gives at that band's frequency.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "calc/Bands.h"
#include "support/CsvText.h"
#include "support/ProgramRun.h"

namespace {

using vx::testing::ProgramRun;
using vx::testing::runVxcalc;

const std::vector<std::string> kFirstDesign = {"F=7.1", "CD=2", "LD=6", "WD=0.04", "SP=0.04", "CCD=1.5"};
const std::vector<std::string> kBandNames = {"160m", "80m", "60m", "40m", "30m", "20m", "17m",
                                             "15m",  "12m", "10m", "6m",  "4m",  "2m",  "70cm"};

std::vector<std::string> plus(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

vx::Decimal d(const std::string& text) {
    return vx::Decimal::fromText(text).value();
}

// The header, then the rows as maps from key to value.
struct Sweep {
    std::vector<std::string> header;
    std::vector<std::map<std::string, std::string>> rows;
};

Sweep sweep(const std::vector<std::string>& args) {
    const ProgramRun run = runVxcalc(plus({"sweep"}, args));
    EXPECT_EQ(run.status, 0) << run.err;
    const auto parsed = vx::testing::parseCsv(run.out);
    EXPECT_TRUE(parsed.problems.empty());
    const auto& lines = parsed.records;
    Sweep out;
    if (lines.empty()) return out;
    out.header = lines.front();
    for (std::size_t i = 1; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].size(), out.header.size());
        std::map<std::string, std::string> row;
        for (std::size_t c = 0; c < lines[i].size() && c < out.header.size(); ++c)
            row[out.header[c]] = lines[i][c];
        out.rows.push_back(row);
    }
    return out;
}

TEST(SweepCommandTest, EveryBandOfRegionsOneAndTwoAtItsCentreEqualsCalc) {
    for (const char* region : {"1", "2"}) {
        SCOPED_TRACE(region);
        const Sweep result = sweep(plus({"--region", region}, kFirstDesign));
        // band, then the design file's keys in file order, as calc prints them.
        const ProgramRun calc = runVxcalc(plus({"calc"}, kFirstDesign));
        std::vector<std::string> keys = calc.keys;
        keys.resize(keys.size() - 2);  // WR and NAME are not design-file keys
        EXPECT_EQ(result.header, plus({"band"}, keys));

        std::vector<std::string> expectedNames = kBandNames;
        if (std::string(region) == "2") std::erase(expectedNames, "4m");
        std::vector<std::string> names;
        for (const auto& row : result.rows) names.push_back(row.at("band"));
        EXPECT_EQ(names, expectedNames);

        const auto table = vx::bands(*vx::regionFromNumber(std::stoi(region)));
        ASSERT_EQ(result.rows.size(), table.size());
        for (std::size_t i = 0; i < table.size(); ++i) {
            const auto& row = result.rows[i];
            SCOPED_TRACE(row.at("band"));
            const vx::Decimal f = d(row.at("F"));
            EXPECT_LT(table[i].lower, f);
            EXPECT_LT(f, table[i].upper);
            EXPECT_EQ(f, table[i].centre);
            // The full recalculation of the same entries at that frequency, by calc itself.
            const ProgramRun again = runVxcalc(plus(plus({"calc"}, kFirstDesign), {"F=" + row.at("F")}));
            ASSERT_EQ(again.status, 0) << again.err;
            for (std::size_t k = 1; k < result.header.size(); ++k)
                EXPECT_EQ(row.at(result.header[k]), again.values.at(result.header[k])) << result.header[k];
        }
    }
}

TEST(SweepCommandTest, EdgesGiveThreeRowsPerBandAndMetricWorksInMillimetres) {
    const Sweep edges = sweep(plus({"--region=3", "--edges"}, kFirstDesign));
    const auto table = vx::bands(vx::Region::Three);
    ASSERT_EQ(edges.rows.size(), 3 * table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(edges.rows[3 * i].at("band"), table[i].name);
        EXPECT_EQ(d(edges.rows[3 * i].at("F")), table[i].lower);
        EXPECT_EQ(d(edges.rows[3 * i + 1].at("F")), table[i].centre);
        EXPECT_EQ(d(edges.rows[3 * i + 2].at("F")), table[i].upper);
    }
    EXPECT_EQ(edges.rows[0].at("band"), "160m");
    EXPECT_EQ(edges.rows[0].at("F"), "1.8");

    const Sweep metric = sweep({"--metric", "CD=50.8", "LD=6", "WD=1.016", "SP=1.016", "CCD=38.1"});
    ASSERT_EQ(metric.rows.size(), 14u);
    const auto& forty = metric.rows[3];
    EXPECT_EQ(forty.at("band"), "40m");
    EXPECT_EQ(forty.at("Metric"), "1");
    EXPECT_EQ(forty.at("TL"), "739.75");  // the worked Metric design at 7.1 MHz
    EXPECT_EQ(forty.at("CL"), "28.55");
}

TEST(SweepCommandTest, SaturatedFieldsAreNamedWithTheirBand) {
    const ProgramRun run = runVxcalc(plus({"sweep", "--region", "2"}, kFirstDesign));
    ASSERT_EQ(run.status, 0);
    EXPECT_NE(run.err.find("vxcalc sweep: 2m at 146 MHz: warning: BW is beyond its capacity"),
              std::string::npos)
        << run.err;
}

TEST(SweepCommandTest, WrongCommandLinesExitWithTwo) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"--region", "4"}, "--region '4': give 1, 2 or 3"},
        {{"--region", "12"}, "--region '12'"},
        {{"--region=x"}, "--region 'x'"},
        {{"--region"}, "--region needs a region"},
        {{"--edges=1"}, "--edges takes no value"},
        {{"CD=abc"},
         "'CD=abc': Not part of a number. CD (outside diameter of each cylinder) takes 0 to 999.99."},
        {{"XYZ=1"}, "unknown key 'XYZ'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front());
        const ProgramRun run = runVxcalc(plus({"sweep"}, c.args));
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("Usage: vxcalc sweep"), std::string::npos) << run.err;
    }
}

}  // namespace
