// SPDX-License-Identifier: GPL-3.0-or-later
// Reading nec2c's output: a real run's file (tests/fixtures/model/dipole.out, from dipole.nec
// beside it) and outputs that end or break where they should not.

#include <gtest/gtest.h>

#include "model/NecOutput.h"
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

}  // namespace
