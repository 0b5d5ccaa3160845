// SPDX-License-Identifier: GPL-3.0-or-later
// Inputs the fuzz targets found, kept as regular tests (tests/fixtures/fuzz/found).

#include <gtest/gtest.h>

#include <string>

#include "calc/Record.h"
#include "files/FileText.h"
#include "support/TestFiles.h"

namespace vx::files {
namespace {

std::string found(const std::string& name) {
    return vx::testing::fixture("fuzz/found/" + name);
}

// More than a thousand zeros after the point, then an exponent that brings the digit back:
// the zeros count in full, so the value is the one the text says.
TEST(FuzzFindingsTest, LongRunOfLeadingZerosBeforeAnExponent) {
    const std::string text = found("leading-zeros-then-exponent.txt");
    ASSERT_GT(text.size(), 1000u);
    EXPECT_EQ(plainText(parseValueText(text)), "50");

    const struct {
        std::string text;
        const char* value;
    } cases[] = {
        {"1" + std::string(1500, '0') + "e-1500", "1"},
        {"0." + std::string(1500, '0') + "25e1501", "2.5"},
        {"0." + std::string(1500, '0') + "25e1000", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 20) + "..." + c.text.substr(c.text.size() - 8));
        EXPECT_EQ(plainText(parseValueText(c.text)), c.value);
    }
    // Still far beyond every field once the exponent is taken off: it saturates when stored.
    Record record;
    EXPECT_FALSE(record.set(Field::F, parseValueText("1" + std::string(1500, '0') + "e-1000")));
    EXPECT_EQ(plainText(record[Field::F]), plainText(fieldDef(Field::F).shape.largest()));
}

}  // namespace
}  // namespace vx::files
