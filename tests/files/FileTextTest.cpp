// SPDX-License-Identifier: GPL-3.0-or-later
// Value text of the design file and the design file name.

#include <gtest/gtest.h>

#include <string>

#include "calc/Record.h"
#include "files/FileText.h"

namespace vx::files {
namespace {

Decimal d(std::string_view text) {
    return Decimal::fromText(text).value();
}

TEST(ValueTextTest, PlainTextOfStoredValues) {
    struct Case {
        Field field;
        const char* value;
        const char* text;
    };
    using enum Field;
    const Case cases[] = {
        {F, "7.1500", "7.15"},     {CD, "2.00", "2"},          {WD, "0.0400", "0.04"},
        {DBL, "-0.0300", "-0.03"}, {V, "12.3456", "12.3456"},  {V, "0", "0"},
        {CI, "-0.004", "0"},       {TL, "-1234.5", "-1234.5"}, {CI, "99999.99", "99999.99"},
        {AE, "0.00001", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        Record record;
        record.set(c.field, d(c.value));
        EXPECT_EQ(plainText(record[c.field]), c.text);
    }
}

TEST(ValueTextTest, LoadConversion) {
    struct Case {
        std::string text;
        const char* value;   // parsed, before any store
        const char* stored;  // stored in FAC (2 places, 99999.99 at most)
    };
    const Case cases[] = {
        {"1,5", "1.5", "1.5"},
        {"2.345", "2.345", "2.35"},
        {"12abc", "12", "12"},
        {"abc", "0", "0"},
        {"", "0", "0"},
        {"-", "0", "0"},
        {"-abc", "0", "0"},
        {"1E2", "100", "100"},
        {"1e+2", "100", "100"},
        {"2.5E", "2.5", "2.5"},
        {"2.5e-", "2.5", "2.5"},
        {"  -3.5e-1", "-0.35", "-0.35"},
        {"\t7.15", "7.15", "7.15"},
        {".5", "0.5", "0.5"},
        {"5.", "5", "5"},
        {"-0", "0", "0"},
        {"-0.001", "-0.001", "0"},
        {"000120.50", "120.5", "120.5"},
        {"7.15 MHz", "7.15", "7.15"},
        {"1.2.3", "1.2", "1.2"},
        {"+5", "0", "0"},
        {"1E-3", "0.001", "0"},
        {"0.00499999999999999999999999999999999999", "0.00499999999999999999999999999999", "0"},
        {"1E999999999", "", "99999.99"},
        {"-1E999999999", "", "-99999.99"},
        {"1E-999999999", "0", "0"},
        {"1" + std::string(5000, '0'), "", "99999.99"},
        {"0." + std::string(5000, '0') + "1", "0", "0"},
        {"1E" + std::string(5000, '9'), "", "99999.99"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        const Decimal value = parseValueText(c.text);
        if (*c.value) {
            EXPECT_EQ(value.toPlainText(), c.value);
        }
        Record record;
        record.set(Field::FAC, value);
        EXPECT_EQ(plainText(record[Field::FAC]), c.stored);
        EXPECT_EQ(record.saturated(Field::FAC), std::string(c.stored).ends_with("99999.99"));
    }
}

TEST(ValueTextTest, DesignFileNames) {
    struct Case {
        const char* f;
        const char* cd;
        const char* ld;
        const char* imperial;
    };
    const Case cases[] = {
        {"7.15", "2.5", "6.3", "726.ini"},    {"14.2", "0.75", "6", "14756.ini"},
        {"0.475", "3", "10.9", "475310.ini"}, {"7.15", "50.8", "6.3", "7506.ini"},
        {"0", "0", "0", "000.ini"},           {"0.5", "2", "6", "50026.ini"},
        {"7.1", "0.5", "6", "7506.ini"},      {"7.1", "1", "6", "716.ini"},
        {"7.9", "2.5", "6.3", "726.ini"},     {"0.9999", "0.999", "0.99", "999990.ini"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.imperial);
        EXPECT_EQ(designFileName(d(c.f), d(c.cd), d(c.ld), UnitSystem::Imperial), c.imperial);
        EXPECT_EQ(designFileName(d(c.f), d(c.cd), d(c.ld), UnitSystem::Metric),
                  std::string("M") + c.imperial);
    }
}

}  // namespace
}  // namespace vx::files
