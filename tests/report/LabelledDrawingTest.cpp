// SPDX-License-Identifier: GPL-3.0-or-later
// The labelled drawing of the Check tab and vxcalc draw: inside its box for any values, to scale,
// each coil's real turns or a hatched band, every dimension labelled in the unit asked for.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "calc/Calc.h"
#include "report/AntennaDrawing.h"

namespace vx::report {
namespace {

using platform::BoxItem;
using platform::LineItem;
using platform::PolylineItem;
using platform::TextItem;
using ::testing::Contains;
using ::testing::HasSubstr;
using enum Field;
using Entries = std::vector<std::pair<Field, const char*>>;

constexpr platform::Rgb kCopper = 0xA0522D;

Record recalculated(const Entries& entries, UnitSystem units) {
    Record r;
    for (const auto& [field, value] : entries) r.set(field, *Decimal::fromText(value));
    fullRecalculation(r, units);
    return r;
}

const Entries kFirstDesign = {{F, "7.1"}, {CD, "2"}, {LD, "6"}, {WD, "0.04"}, {SP, "0.04"}, {CCD, "1.5"}};
const Entries kMetricDesign = {{F, "7.1"},    {CD, "50.8"},  {LD, "6"},
                               {WD, "1.016"}, {SP, "1.016"}, {CCD, "38.1"}};
const DrawingBox kBox{100, 200, 4500, 7000};

std::vector<std::string> texts(const LabelledDrawing& drawing) {
    std::vector<std::string> found;
    for (const auto& item : drawing.items) {
        if (const auto* t = std::get_if<TextItem>(&item)) found.push_back(t->text);
    }
    return found;
}

TEST(LabelledDrawing, LabelsEveryDimensionInTheUnitAskedFor) {
    const LabelledDrawing inches = labelledAntennaDrawing(recalculated(kFirstDesign, UnitSystem::Imperial),
                                                          UnitSystem::Imperial, kBox, 20);
    const std::vector<std::string> shown = texts(inches);
    for (const char* label :
         {"2.00 in", "12.00 in", "spacing 2.00 in", "1.12 in", "29.12 in", "Upper cylinder", "Lower cylinder",
          "12.00 in long", "2.00 in dia.", "Tuning coil", "28.10 turns at 0.040 in", "1.12 in long",
          "1.50 in dia.", "Phasing coil", "4.41 turns at 0.040 in", "2.00 in dia.", "Source coil",
          "5.07 turns", "0.20 in long"}) {
        EXPECT_THAT(shown, Contains(std::string(label)));
    }
    EXPECT_EQ(inches.description, (std::vector<std::string>{
                                      "Upper cylinder: 12.00 in long, 2.00 in diameter",
                                      "Spacing above the tuning coil: 2.00 in",
                                      "Tuning coil: 28.10 turns at 0.040 in, 1.12 in long, 1.50 in diameter",
                                      "Spacing below the tuning coil: 2.00 in",
                                      "Lower cylinder: 12.00 in long, 2.00 in diameter",
                                      "Overall length of the cylinders and the tuning coil: 29.12 in",
                                      "Phasing coil: 4.41 turns at 0.040 in, 2.00 in diameter",
                                      "Source coil: 5.07 turns, 0.20 in long, 1.50 in diameter",
                                  }));

    const LabelledDrawing millimetres =
        labelledAntennaDrawing(recalculated(kMetricDesign, UnitSystem::Metric), UnitSystem::Metric, kBox, 20);
    const std::vector<std::string> metric = texts(millimetres);
    for (const char* label : {"304.80 mm", "spacing 50.80 mm", "28.55 mm", "739.75 mm",
                              "28.10 turns at 1.016 mm", "28.55 mm long", "38.10 mm dia."}) {
        EXPECT_THAT(metric, Contains(std::string(label)));
    }
    for (const std::string& text : metric) EXPECT_THAT(text, ::testing::Not(HasSubstr(" in")));
}

// Without lengths the parts stand in a typical proportion, and the labels still give the design's
// own figures, not the stand-ins.
TEST(LabelledDrawing, AnUncalculatedDesignSaysSo) {
    Record r;
    r.set(CD, *Decimal::fromText("2"));
    const LabelledDrawing drawing = labelledAntennaDrawing(r, UnitSystem::Imperial, kBox, 20);
    ASSERT_FALSE(drawing.description.empty());
    EXPECT_EQ(drawing.description.front(), "Not calculated yet: the parts in a typical proportion");
    EXPECT_THAT(drawing.description, Contains(std::string("Upper cylinder: 0.00 in long, 2.00 in diameter")));
    EXPECT_THAT(drawing.description, Contains(std::string("Spacing above the tuning coil: 2.00 in")));
    EXPECT_THAT(texts(drawing),
                Contains(std::string("Not calculated yet: the parts in a typical proportion")));
}

// Cylinders, spacing and coil in the design's proportions: one inch is the same length in each.
TEST(LabelledDrawing, IsToScale) {
    const Record r = recalculated(
        {{F, "14.2"}, {CD, "1.5"}, {LD, "5.5"}, {WD, "0.08"}, {SP, "0.3"}, {CCD, "1"}}, UnitSystem::Imperial);
    const LabelledDrawing drawing = labelledAntennaDrawing(r, UnitSystem::Imperial, kBox, 20);
    std::vector<BoxItem> cylinders;
    std::vector<const PolylineItem*> coils;
    for (const auto& item : drawing.items) {
        if (const auto* b = std::get_if<BoxItem>(&item); b && b->filled) cylinders.push_back(*b);
        if (const auto* p = std::get_if<PolylineItem>(&item); p && p->color == kCopper) coils.push_back(p);
    }
    ASSERT_EQ(cylinders.size(), 2u);
    ASSERT_GE(coils.size(), 1u);
    // Each part's height is rounded on its own: to within a dot and a fraction of a percent.
    const double inch = cylinders[0].height / r[CCL].toDouble();
    auto near = [&](double drawn, double inches) {
        EXPECT_NEAR(drawn, inches * inch, inches * inch * 0.001 + 1.5);
    };
    near(cylinders[0].width, r[CD].toDouble());
    EXPECT_EQ(cylinders[1].height, cylinders[0].height);
    const PolylineItem& tuning = *coils.front();
    near(tuning.points.back().second - tuning.points.front().second, r[CL].toDouble());
    const auto [left, right] = std::ranges::minmax(tuning.points, {}, [](const auto& p) { return p.first; });
    near(right.first - left.first, r[CCD].toDouble());
    // The spacing: from the upper cylinder's foot to the coil's head, one cylinder diameter.
    EXPECT_NEAR(tuning.points.front().second - (cylinders[0].y + cylinders[0].height),
                r[CD].toDouble() * inch, 2);
    // Its real turns: a zigzag of two strokes a turn, the last turn in part.
    EXPECT_EQ(r[NT].toFixed(2), "99.52");
    EXPECT_EQ(tuning.points.size(), 2u * 99 + 1 + 1 + 1);
}

// Turns closer than the output can show become a hatched band; apart enough, they are drawn.
TEST(LabelledDrawing, TurnsTooCloseToShowAreAHatchedBand) {
    const Record r = recalculated(kFirstDesign, UnitSystem::Imperial);
    auto tuningCoil = [&](int finestPitch) {
        const LabelledDrawing drawing = labelledAntennaDrawing(r, UnitSystem::Imperial, kBox, finestPitch);
        int bands = 0, hatching = 0, zigzags = 0;
        for (const auto& item : drawing.items) {
            if (const auto* b = std::get_if<BoxItem>(&item); b && b->color == kCopper && !b->filled) ++bands;
            if (const auto* l = std::get_if<LineItem>(&item); l && l->color == kCopper) ++hatching;
            if (const auto* p = std::get_if<PolylineItem>(&item); p && p->color == kCopper) ++zigzags;
        }
        return std::tuple{bands, hatching, zigzags};
    };
    // 1.12 in of coil at about 170 thousandths to the inch: 28 turns about 7 apart.
    const auto [bands, hatching, zigzags] = tuningCoil(20);
    EXPECT_EQ(bands, 3);  // the tuning, phasing and source coils
    EXPECT_GT(hatching, 3);
    EXPECT_EQ(zigzags, 0);
    const auto [fineBands, fineHatching, fineZigzags] = tuningCoil(4);
    EXPECT_EQ(fineBands + fineZigzags, 3);
    EXPECT_GE(fineZigzags, 1);
}

// Whatever the record holds, every item stays inside the box and the drawing stays finite.
TEST(LabelledDrawing, StaysInsideItsBoxForAnyValues) {
    const char* big = "99999.99";
    const struct {
        const char* name;
        Entries values;
    } cases[] = {
        {"zeros", {}},
        {"first design", kFirstDesign},
        {"saturated",
         {{CD, big},
          {CCL, big},
          {CL, big},
          {CCD, big},
          {TL, big},
          {NT, big},
          {PCNT, big},
          {PCCD, big},
          {SCT, big},
          {SCD, big},
          {SCL, big},
          {SP, "99.9999"}}},
        {"flat", {{CD, big}, {CCL, "0.01"}, {NT, "3"}, {SP, "0.0001"}}},
        {"needle", {{CD, "0.01"}, {CCL, big}, {CL, "0.01"}, {NT, big}, {SCT, big}, {SCL, "0.01"}}},
        {"negative", {{CD, "-2"}, {CCL, "-12"}, {CL, "-3"}, {NT, "-5"}, {PCNT, "-4"}, {SCD, "-1"}}},
    };
    const DrawingBox boxes[] = {kBox, {0, 0, 3302, 3333}, {10, 10, 600, 400}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Record r;
        for (const auto& [field, value] : c.values) r.set(field, *Decimal::fromText(value));
        for (const DrawingBox& box : boxes) {
            for (int finestPitch : {0, 20, 1000000}) {
                const LabelledDrawing drawing =
                    labelledAntennaDrawing(r, UnitSystem::Metric, box, finestPitch);
                ASSERT_FALSE(drawing.items.empty());
                EXPECT_FALSE(drawing.description.empty());
                auto inside = [&](int x, int y) {
                    EXPECT_GE(x, box.x);
                    EXPECT_LE(x, box.x + box.width);
                    EXPECT_GE(y, box.y);
                    EXPECT_LE(y, box.y + box.height);
                };
                for (const auto& item : drawing.items) {
                    if (const auto* b = std::get_if<BoxItem>(&item)) {
                        inside(b->x, b->y);
                        inside(b->x + b->width, b->y + b->height);
                        EXPECT_GT(b->width, 0);
                        EXPECT_GT(b->height, 0);
                    } else if (const auto* l = std::get_if<LineItem>(&item)) {
                        inside(l->x1, l->y1);
                        inside(l->x2, l->y2);
                    } else if (const auto* p = std::get_if<PolylineItem>(&item)) {
                        for (const auto& [x, y] : p->points) inside(x, y);
                        EXPECT_LE(p->points.size(), 5000u);
                    } else if (const auto* t = std::get_if<TextItem>(&item)) {
                        inside(t->x, t->y);
                        inside(t->x + t->width, t->y + t->height);
                    }
                }
                EXPECT_LE(drawing.items.size(), 2000u);
            }
        }
    }
}

}  // namespace
}  // namespace vx::report
