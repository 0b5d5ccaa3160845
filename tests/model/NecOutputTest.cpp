// SPDX-License-Identifier: GPL-3.0-or-later
// Reading nec2c's output: a real run's file (tests/fixtures/model/dipole.out, from dipole.nec
// beside it) and outputs that end or break where they should not.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/NecOutput.h"
#include "support/TempFolder.h"
#include "support/TestFiles.h"

namespace {

using vx::model::readInputImpedances;

TEST(NecOutputTest, TheInputImpedanceOfEachFrequency) {
    const auto impedances = readInputImpedances(vx::testing::fixture("model/dipole.out"));
    ASSERT_TRUE(impedances) << impedances.reason();
    ASSERT_EQ(impedances->size(), 3u);
    const double expected[][3] = {{140, 66.828, -25.698}, {145, 74.013, 10.660}, {150, 81.921, 46.751}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ((*impedances)[i].frequencyMHz, expected[i][0]);
        EXPECT_DOUBLE_EQ((*impedances)[i].impedance.real(), expected[i][1]);
        EXPECT_DOUBLE_EQ((*impedances)[i].impedance.imag(), expected[i][2]);
    }
}

TEST(NecOutputTest, OutputsThatCannotBeRead) {
    const std::string frequency = "   FREQUENCY : 7.1000E+00 MHz\n";
    const std::string header =
        "  --------- ANTENNA INPUT PARAMETERS ---------\n"
        "  TAG   SEG  VOLTAGE (VOLTS) ...\n"
        "  No:   No:  REAL  IMAGINARY ...\n";
    const std::string line =
        "    2     1  1.0000E+00  0.0000E+00  3.5E-08  2.2E-04  7.7E-01 -4.4E+03  3.5E-08  2.2E-04  "
        "1.7E-08\n";
    struct Case {
        const char* name;
        std::string output;
        bool readable;
        std::size_t count;
    };
    const Case cases[] = {
        {"nothing solved", "  TOTAL RUN TIME: 0 msec\n", true, 0},
        {"one frequency", frequency + header + line, true, 1},
        // E-format columns may run together; the numbers are still apart.
        {"touching columns",
         frequency + header +
             "    2     1  1.0000E+00-1.0000E+00  3.5E-08  2.2E-04  7.7E-01-4.4E+03  0  0  0\n",
         true, 1},
        {"ends inside the block", frequency + header, false, 0},
        {"ends after the header's first line", frequency + header.substr(0, header.find('\n') + 1), false, 0},
        {"words where the numbers are", frequency + header + "  GEOMETRY DATA CARD ERROR\n", false, 0},
        {"too few numbers", frequency + header + "    2     1  1.0 0.0 3.5E-08\n", false, 0},
        {"no frequency before it", header + line, false, 0},
        {"a frequency that is no number", "   FREQUENCY : x MHz\n" + header + line, false, 0},
        {"a number beyond a double", frequency + header + "    2 1 1 0 1 1 1E+999 0 0 0\n", false, 0},
    };
    for (const Case& c : cases) {
        const auto impedances = readInputImpedances(c.output);
        ASSERT_EQ(impedances.isOk(), c.readable) << c.name;
        if (impedances) {
            EXPECT_EQ(impedances->size(), c.count) << c.name;
        } else {
            EXPECT_EQ(impedances.kind(), vx::StatusKind::Damaged) << c.name;
        }
    }
    const auto touching = readInputImpedances(cases[2].output);
    EXPECT_DOUBLE_EQ(touching->front().impedance.real(), 0.77);
    EXPECT_DOUBLE_EQ(touching->front().impedance.imag(), -4400);
}

// From a file, a piece at a time: the same impedances, whatever the lines around them; lines
// longer than any of nec2c's are cut, and more blocks than frequencies asked for are damage.
TEST(NecOutputTest, FromAFileInPieces) {
    const vx::testing::TempFolder folder;
    const std::string dipole = vx::testing::fixture("model/dipole.out");
    const struct {
        const char* name;
        std::string text;
        std::size_t most;
        std::size_t count;  // 0: damaged
    } cases[] = {
        {"as nec2c wrote it", dipole, 3, 3},
        {"after a line of 200,000 characters", std::string(200000, '*') + "\n" + dipole, 3, 3},
        {"without its last line end", dipole.substr(0, dipole.find_last_not_of('\n') + 1), 3, 3},
        {"more blocks than frequencies", dipole, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vx::testing::spit(folder / "run.out", c.text);
        const auto read = vx::model::readInputImpedanceFile(folder / "run.out", c.most);
        EXPECT_EQ(read.isOk(), c.count > 0) << read.reason();
        if (read) {
            ASSERT_EQ(read->size(), c.count);
            EXPECT_DOUBLE_EQ(read->back().impedance.imag(), 46.751);
        } else {
            EXPECT_EQ(read.kind(), vx::StatusKind::Damaged);
        }
    }
    std::vector<std::string> lines;
    vx::testing::spit(folder / "lines", "one\n\n" + std::string(5000, 'x') + "\nlast");
    ASSERT_TRUE(vx::model::forEachLine(folder / "lines", [&](std::string_view line) {
        lines.emplace_back(line);
        return true;
    }));
    EXPECT_EQ(lines,
              (std::vector<std::string>{"one", "", std::string(vx::model::kLongestLine, 'x'), "last"}));
    const auto missing = vx::model::readInputImpedanceFile(folder / "none.out");
    EXPECT_FALSE(missing);
    EXPECT_EQ(missing.kind(), vx::StatusKind::NotFound);
}

}  // namespace
