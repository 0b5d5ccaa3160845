// SPDX-License-Identifier: GPL-3.0-or-later
// Storing into fields: places, saturation at the field's capacity, and the field table.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "calc/Record.h"

namespace vx {
namespace {

Decimal d(std::string_view text) {
    return Decimal::fromText(text).value();
}

TEST(RecordTest, ShapesKnowTheirLargestMagnitude) {
    EXPECT_EQ((Shape{9, 4}.largest().toPlainText()), "99999.9999");
    EXPECT_EQ((Shape{7, 2}.largest().toPlainText()), "99999.99");
    EXPECT_EQ((Shape{7, 3}.largest().toPlainText()), "9999.999");
    EXPECT_EQ((Shape{7, 4}.largest().toPlainText()), "999.9999");
}

TEST(RecordTest, StoringRoundsAndSaturates) {
    struct Case {
        Field field;
        const char* value;
        const char* stored;
        bool saturated;
    };
    using enum Field;
    const Case cases[] = {
        {CI, "2.345", "2.35", false},         {CI, "-2.345", "-2.35", false},
        {CI, "0.0049", "0", false},           {CI, "-0.0049", "0", false},
        {CI, "0.005", "0.01", false},         {MRR, "14.7954", "14.795", false},
        {WD, "0.04049", "0.0405", false},     {F, "7.15", "7.15", false},
        {CI, "99999.994", "99999.99", false}, {CI, "99999.995", "99999.99", true},
        {CI, "123456.78", "99999.99", true},  {CI, "-123456.78", "-99999.99", true},
        {F, "1000000", "99999.9999", true},   {WR, "-1000", "-999.9999", true},
        {SCWD, "10000", "9999.999", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(fieldDef(c.field).key) + " = " + c.value);
        Record record;
        EXPECT_EQ(record.set(c.field, d(c.value)), !c.saturated);
        EXPECT_EQ(record[c.field].toPlainText(), c.stored);
        EXPECT_EQ(record.saturated(c.field), c.saturated);
        EXPECT_EQ(record.saturatedFields().size(), c.saturated ? 1u : 0u);
    }
}

TEST(RecordTest, SaturationMarkLastsUntilTheNextStore) {
    Record record;
    record.set(Field::CI, d("500000"));
    ASSERT_TRUE(record.saturated(Field::CI));
    EXPECT_TRUE(record.set(Field::CI, d("0")));
    EXPECT_FALSE(record.saturated(Field::CI));
    EXPECT_EQ(record, Record());
}

TEST(RecordTest, FieldTableAndDesignFileOrder) {
    const auto& table = fieldTable();
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(static_cast<std::size_t>(table[i].field), i);
        EXPECT_EQ(fieldByKey(table[i].key), table[i].field);
    }
    EXPECT_EQ(fieldByKey("pccd"), Field::PCCD);
    EXPECT_EQ(fieldByKey("Metric"), std::nullopt);
    EXPECT_EQ(fieldByKey(""), std::nullopt);

    // Keys 1..42: every field but WR once, PCWD as #30 between PCNT and RAT.
    std::set<Field> seen(kDesignFileFields.begin(), kDesignFileFields.end());
    EXPECT_EQ(seen.size(), kDesignFileFields.size());
    EXPECT_EQ(seen.count(Field::WR), 0u);
    EXPECT_EQ(kDesignFileFields[28], Field::PCNT);
    EXPECT_EQ(kDesignFileFields[29], Field::PCWD);
    EXPECT_EQ(kDesignFileFields[30], Field::RAT);
    EXPECT_EQ(kDesignFileFields.front(), Field::F);
    EXPECT_EQ(kDesignFileFields.back(), Field::DPS);
}

}  // namespace
}  // namespace vx
