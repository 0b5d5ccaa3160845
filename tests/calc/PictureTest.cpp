// SPDX-License-Identifier: GPL-3.0-or-later
// Numeric pictures: their notation, display and entry.

#include <gtest/gtest.h>

#include <string>

#include "calc/Picture.h"
#include "calc/Record.h"

namespace vx {
namespace {

Decimal d(std::string_view text) {
    return Decimal::fromText(text).value();
}

TEST(PictureTest, ParsesThePictureNotation) {
    struct Case {
        const char* picture;
        bool valid;
        int width;
        int places;
        bool minus;
    };
    const Case cases[] = {
        {"n11.3", true, 11, 3, false},  {"n-10.2", true, 10, 2, true}, {"n10", true, 10, 0, false},
        {"n-4.1", true, 4, 1, true},    {"", false, 0, 0, false},      {"s40", false, 0, 0, false},
        {"n", false, 0, 0, false},      {"n-", false, 0, 0, false},    {"n10.", false, 0, 0, false},
        {"n10.2x", false, 0, 0, false}, {"n0", false, 0, 0, false},    {"n99999999999", false, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        const auto picture = NumericPicture::parse(c.picture);
        ASSERT_EQ(picture.has_value(), c.valid);
        if (!picture) continue;
        EXPECT_EQ(picture->width, c.width);
        EXPECT_EQ(picture->places, c.places);
        EXPECT_EQ(picture->minus, c.minus);
    }
    // Every picture of the field table is valid.
    for (const auto& def : fieldTable()) {
        if (!def.picture.empty()) {
            EXPECT_TRUE(NumericPicture::parse(def.picture).has_value()) << def.key;
        }
    }
}

TEST(PictureTest, FormatsForDisplay) {
    struct Case {
        const char* picture;
        const char* value;
        const char* shown;
    };
    const Case cases[] = {
        {"n11.3", "7.15", "      7.150"},
        {"n-10.2", "-1234.5", " -1,234.50"},
        {"n-10.2", "14.795", "     14.80"},  // MRR keeps 3 places, shows 2
        {"n-8.2", "1.7505", "    1.75"},     // PWL
        {"n-8.2", "-87.6708", "  -87.67"},
        {"n10", "405.55", "       406"},
        {"n-10", "-405.5", "      -406"},
        {"n10.2", "-5", "      5.00"},       // no minus in the picture
        {"n-10.2", "-0.004", "      0.00"},  // rounds to zero: no sign
        {"n-10.2", "0", "      0.00"},
        {"n-10.2", "99999.99", " 99,999.99"},
        {"n-10.2", "1234567.89", "##########"},
        {"n6.2", "1234.5", "######"},
        {"n6.3", "0.04", " 0.040"},
        {"n-4.1", "6", " 6.0"},
        {"n11.3", "1234567.8", "###########"},  // 1,234,567.800 does not fit
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.picture) + " " + c.value);
        const auto picture = NumericPicture::parse(c.picture).value();
        const std::string shown = picture.format(d(c.value));
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(shown.size(), static_cast<std::size_t>(picture.width));
        std::string trimmed = c.shown;
        trimmed.erase(0, trimmed.find_first_not_of(' '));
        EXPECT_EQ(picture.formatTrimmed(d(c.value)), trimmed);
    }
}

TEST(PictureTest, ReadsEntriesWithinThePicture) {
    struct Case {
        const char* picture;
        const char* typed;
        const char* value;  // nullptr: refused
    };
    const Case cases[] = {
        {"n-10.2", "1,234.5", "1234.5"},
        {"n-10.2", " -3.25 ", "-3.25"},
        {"n-10.2", "1.234", nullptr},
        {"n-10.2", "abc", nullptr},
        {"n-10.2", "1-", nullptr},
        {"n-10.2", "-", nullptr},
        {"n-10.2", "1.2.3", nullptr},
        {"n-10.2", "", "0"},
        {"n-10.2", "   ", "0"},
        {"n10.2", "-1", nullptr},
        {"n10", "1.5", nullptr},
        {"n10", "12", "12"},
        {"n11.3", "7.150", "7.15"},
        {"n11.3", ".5", "0.5"},
        {"n6.3", "0.0405", nullptr},
        // A comma is the decimal point, as a design file reads it, unless a '.' is there too.
        {"n11.3", "7,15", "7.15"},
        {"n11.3", "1,234", "1.234"},
        {"n-10.2", "1,234", nullptr},
        {"n10", "12,5", nullptr},
        {"n-10", "1,234", nullptr},
        {"n-10.2", "1,2,3", nullptr},
        {"n-10.2", "1.234,5", nullptr},
        {"n-10.2", "12,345.67", "12345.67"},
        {"n-10.2", "7 1", nullptr},
        {"n-10.2", "-1,5", "-1.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.picture) + " '" + c.typed + "'");
        const auto value = NumericPicture::parse(c.picture).value().parseEntry(c.typed);
        ASSERT_EQ(value.has_value(), c.value != nullptr);
        if (value) {
            EXPECT_EQ(value->toPlainText(), c.value);
        }
    }
}

}  // namespace
}  // namespace vx
