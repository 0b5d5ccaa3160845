// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <numeric>

#include "platform/page/ArialMetrics.h"
#include "platform/page/PageLayout.h"
#include "platform/page/Windows1252.h"

namespace vx::platform {
namespace {

TEST(Windows1252Test, ConvertsWhatTheCodePageHoldsAndMarksTheRest) {
    struct Case {
        const char* name;
        std::string utf8, expected;
    };
    const std::vector<Case> cases = {
        {"ASCII", "Mhz 7.1000", "Mhz 7.1000"},
        {"Latin-1", "\xC3\x98 \xC2\xBD \xC3\xA9", "\xD8 \xBD \xE9"},
        {"the 0x80 row", "\xE2\x82\xAC \xE2\x80\x93 \xE2\x80\x9C\xE2\x80\x9D \xC5\xB8",
         "\x80 \x96 \x93\x94 \x9F"},
        {"outside the code page", "\xE2\x9C\x93 \xF0\x9F\x98\x80 \xCE\xA9", "? ? ?"},
        {"control characters", "a\tb\x7F", "a?b?"},
        {"C1 controls are not the 0x80 row", "\xC2\x80\xC2\x81", "??"},
        {"stray continuation", "a\x80z", "a?z"},
        {"truncated sequence", "a\xE2\x82", "a??"},
        {"overlong form", "\xC0\xAF", "??"},
        {"surrogate", "\xED\xA0\x80", "???"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(toWindows1252(c.utf8), c.expected);
    }
}

TEST(ArialMetricsTest, AdvancesAreArials) {
    EXPECT_EQ(arialAdvance('a', false), 1139);
    EXPECT_EQ(arialAdvance('i', false), 455);
    EXPECT_EQ(arialAdvance('W', false), 1933);
    EXPECT_EQ(arialAdvance(' ', false), 569);
    EXPECT_EQ(arialAdvance('i', true), 569);
    EXPECT_EQ(arialAdvance('m', true), 1821);
    EXPECT_EQ(arialAdvance(0x80, false), 1139);  // euro sign
    EXPECT_EQ(arialAdvance(0x01, false), 0);
}

TEST(ArialMetricsTest, RoundingOnTheRunningTotalKeepsTheWidth) {
    for (const int em : {111, 139, 250}) {
        for (const bool bold : {false, true}) {
            SCOPED_TRACE(em);
            const std::string text = "Cylinder Capacitance in pFd 12,345.67 iiiiiiiiii";
            const std::vector<int> dx = arialAdvances(text, em, bold);
            ASSERT_EQ(dx.size(), text.size());
            EXPECT_EQ(std::accumulate(dx.begin(), dx.end(), 0), arialTextWidth(text, em, bold));
            // Every character within a unit of its exact advance.
            for (std::size_t i = 0; i < text.size(); ++i) {
                const double exact = arialAdvance(static_cast<unsigned char>(text[i]), bold) * em / 2048.0;
                EXPECT_NEAR(dx[i], exact, 1.0);
            }
        }
    }
    // "Mhz" at 18 pt: (1706 + 1139 + 1024) * 250 / 2048 = 472.3
    EXPECT_EQ(arialTextWidth("Mhz", 250, false), 472);
    EXPECT_TRUE(arialAdvances("", 139, false).empty());
}

TEST(PageLayoutTest, FontSizesAndAlignment) {
    EXPECT_EQ(fontEmSize(Font{"Arial", 10, false, false}), 139);
    EXPECT_EQ(fontEmSize(Font{"Arial", 8, false, false}), 111);
    EXPECT_EQ(fontEmSize(Font{"Arial", 18, false, false}), 250);
    EXPECT_EQ(fontEmSize(Font{"Arial", 0, false, false}), 14);  // sizes below 1 pt are 1 pt
    EXPECT_TRUE(isBoldFont(Font{"Arial Rounded MT Bold", 18, false, false}));
    EXPECT_TRUE(isBoldFont(Font{"Arial", 10, true, false}));
    EXPECT_FALSE(isBoldFont(Font{"Arial", 10, false, false}));
    EXPECT_FALSE(isBoldFont(Font{"Boldface", 10, false, false}));

    TextItem t;
    t.x = 100;
    t.width = 1000;
    for (const auto& [align, left] :
         {std::pair{Align::Left, 100}, {Align::Right, 800}, {Align::Center, 450}}) {
        t.align = align;
        EXPECT_EQ(alignedTextLeft(t, 300), left);
    }
    t.width = 0;  // without a width the text starts at x
    t.align = Align::Right;
    EXPECT_EQ(alignedTextLeft(t, 300), 100);
}

}  // namespace
}  // namespace vx::platform
