// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "report/AntennaDrawing.h"
#include "report/ReportLayout.h"

namespace vx::report {
namespace {

using platform::Align;
using platform::TextItem;

ReportValues sampleValues() {
    ReportValues v;
    auto set = [&](Field f, const char* text) { v.record.set(f, *Decimal::fromText(text)); };
    set(Field::F, "7.1");
    set(Field::CD, "2");
    set(Field::LD, "6");
    set(Field::CCL, "12");
    set(Field::C, "12345.67");
    set(Field::BW, "1234");
    set(Field::MRR, "12.346");
    set(Field::WD, "0.04");
    set(Field::SP, "0.04");
    set(Field::SCD, "1.5");
    set(Field::SCT, "10");
    set(Field::SCWL, "47.12");
    set(Field::XC, "-2100.86");
    v.unitsWord = "mm";
    v.printDate = "22/12/26";
    return v;
}

std::vector<TextItem> texts(const platform::Page& page) {
    std::vector<TextItem> found;
    for (const auto& item : page.items) {
        if (const auto* t = std::get_if<TextItem>(&item)) found.push_back(*t);
    }
    return found;
}

const TextItem* at(const std::vector<TextItem>& items, int x, int y) {
    for (const auto& t : items) {
        if (t.x == x && t.y == y) return &t;
    }
    return nullptr;
}

TEST(ReportLayout, TitleBlockSitsInTheHeaderBand) {
    const auto page = buildReportPage(sampleValues(), "Alice");
    const auto items = texts(page);
    const struct {
        int x, y;
        const char* text;
        const char* face;
        int size;
        bool bold;
    } cases[] = {
        {490 + 323, 1021 + 177, "VX *Zenna* Antenna designed for", "Arial Rounded MT Bold", 18, true},
        {490 + 4521, 1021 + 177, "7.1000", "Arial Rounded MT Bold", 18, false},
        {490 + 6021, 1021 + 177, "Mhz", "Arial Rounded MT Bold", 18, false},
        {490 + 813, 1021 + 719, "All linear measurements are in", "Arial", 8, true},
        {490 + 2635, 1021 + 719, "mm", "Arial", 8, true},
        {500 + 292, 9677 - 42, "Print Date:", "Arial", 10, false},
        {500 + 1115, 9677 - 42, "22/12/26", "Arial", 10, false},
        {500 + 2250, 9677 - 31, "Designed By:", "Arial", 10, false},
        {500 + 3208, 9677 - 31, "Alice", "Arial", 10, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const TextItem* t = at(items, c.x, c.y);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->text, c.text);
        EXPECT_EQ(t->font.face, c.face);
        EXPECT_EQ(t->font.pointSize, c.size);
        EXPECT_EQ(t->font.bold, c.bold);
    }
    const TextItem* frequency = at(items, 490 + 4521, 1021 + 177);
    EXPECT_EQ(frequency->width, 1448);
    EXPECT_EQ(frequency->height, 333);
    EXPECT_EQ(frequency->align, Align::Right);
    EXPECT_EQ(at(items, 500 + 3208, 9677 - 31)->width, 2760);

    const auto* box = std::get_if<platform::BoxItem>(&page.items.front());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->x, 490 + 115);
    EXPECT_EQ(box->y, 1021 + 31);
    EXPECT_EQ(box->width, 6740);
    EXPECT_EQ(box->height, 594);
}

TEST(ReportLayout, ValueRowsAreBoldAndFormattedWithTheirPictures) {
    const auto items = texts(buildReportPage(sampleValues(), "Alice"));
    const struct {
        const char* label;
        int labelX, y;
        int valueX;
        const char* value;
        int valueY = -1;
    } cases[] = {
        {"Cylinder Diameter", 4750, 865, 5917, "2.00"},
        {"Cylinder Spacing", 4802, 1427, 6125, "2.00"},
        {"Cylinder Capacitance in pFd", 4125, 1615, 5917, "12,345.67"},
        {"Reactance (XC) Ohms", 4479, 1802, 5917, "-2,100.86"},
        {"Radiation Resistance Ohms", 4135, 1979, 5917, "12.35"},
        {"+/- 3db Bandwidth in kHz", 4302, 2156, 5896, "1,234"},
        {"Wire diameter for all Coils", 4271, 2760, 5979, "0.0400", 2750},
        {"Wire Spacing for Coils", 4479, 2938, 5979, "0.0400"},
        {"Number of Turns", 4833, 3781, 5917, "0.00"},
        {"Number of Turns", 4833, 5125, 5917, "0.00"},
        {"Source Coil Wire Length", 4354, 6240, 5917, "47.12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const TextItem* label = at(items, 490 + c.labelX, 1021 + c.y);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text, c.label);
        EXPECT_FALSE(label->font.bold);
        const TextItem* value = at(items, 490 + c.valueX, 1021 + (c.valueY >= 0 ? c.valueY : c.y));
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->text, c.value);
        EXPECT_TRUE(value->font.bold);
        EXPECT_EQ(value->font.pointSize, 10);
        EXPECT_EQ(value->align, Align::Right);
        EXPECT_GT(value->width, 0);
    }
    std::size_t bold = 0;
    for (const auto& t : items) bold += t.font.bold && t.font.face == "Arial" && t.font.pointSize == 10;
    EXPECT_EQ(bold, 24u);
}

TEST(ReportLayout, GroupsNotesAndPictures) {
    const auto page = buildReportPage(sampleValues(), "Alice");
    std::vector<std::string> captions;
    int drawings = 0;
    for (const auto& item : page.items) {
        if (const auto* f = std::get_if<platform::FrameItem>(&item)) {
            captions.push_back(f->caption);
            EXPECT_EQ(f->x, 490 + 4073);
            EXPECT_EQ(f->width, 2781);
        }
        if (const auto* logo = std::get_if<platform::DrawingItem>(&item)) {
            ++drawings;
            // The logo keeps to its box: 958 by 1510 at (1427, 990) of the header band.
            for (const auto& part : logo->parts) {
                const auto& points = std::visit(
                    [](const auto& p) -> const auto& { return p.points; }, part);
                for (const auto& [x, y] : points) {
                    EXPECT_GE(x, 490 + 1427);
                    EXPECT_LE(x, 490 + 1427 + 958);
                    EXPECT_GE(y, 1021 + 990);
                    EXPECT_LE(y, 1021 + 990 + 1510);
                }
            }
        }
        EXPECT_FALSE(std::holds_alternative<platform::PictureItem>(item));
    }
    EXPECT_EQ(captions,
              (std::vector<std::string>{"Cylinders", "Tuning Coil", "Phasing Coil", "Source Coil"}));
    EXPECT_EQ(drawings, 1);

    const auto items = texts(page);
    const std::pair<int, const char*> notes[] = {
        {6635, "Cylinders should be made from non ferrous metals to reduce losses."},
        {7010, "Spacing between lower cylinder and top of tuning coil should equal cylinder diameter."},
        {8135,
         "Follow the instructions in Orvan's Book on setting up for maximum radiation and minimum VSWR."},
    };
    for (const auto& [y, note] : notes) {
        const TextItem* t = at(items, 490 + 302, 1021 + y);
        ASSERT_NE(t, nullptr) << note;
        EXPECT_EQ(t->text, note);
    }
    int noteCount = 0;
    for (const auto& t : items) noteCount += t.x == 490 + 302 && t.y < 9677 - 100;  // not the detail band
    EXPECT_EQ(noteCount, 9);
}

TEST(ReportLayout, LongDesignerNamesAreCutToFortyCharacters) {
    const std::string name = "\xC3\x89" + std::string(45, 'x');  // an accented first letter
    const auto items = texts(buildReportPage(sampleValues(), name));
    const TextItem* t = at(items, 500 + 3208, 9677 - 31);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text, "\xC3\x89" + std::string(39, 'x'));
}

// The antenna drawing must stay inside its box whatever the values.
TEST(AntennaDrawing, StaysInsideItsBoxForAnyValues) {
    const DrawingBox box{782, 3531, 3302, 3333};
    const char* big = "99999.99";
    const struct {
        const char* name;
        std::vector<std::pair<Field, const char*>> values;
    } cases[] = {
        {"zeros", {}},
        {"example",
         {{Field::CD, "2"},
          {Field::CCL, "12"},
          {Field::CL, "3.5"},
          {Field::CCD, "1.5"},
          {Field::TL, "31.5"},
          {Field::NT, "28.53"}}},
        {"saturated",
         {{Field::CD, big},
          {Field::CCL, big},
          {Field::CL, big},
          {Field::CCD, big},
          {Field::TL, big},
          {Field::NT, big}}},
        {"flat", {{Field::CD, big}, {Field::CCL, "0.01"}, {Field::NT, "3"}}},
        {"needle", {{Field::CD, "0.01"}, {Field::CCL, big}, {Field::CL, "0.01"}, {Field::NT, big}}},
        {"negative", {{Field::CD, "-2"}, {Field::CCL, "-12"}, {Field::CL, "-3"}, {Field::NT, "-5"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Record r;
        for (const auto& [field, value] : c.values) r.set(field, *Decimal::fromText(value));
        const auto items = antennaDrawing(r, box, "99,999.99 inches");
        ASSERT_FALSE(items.empty());
        auto inside = [&](int x, int y) {
            EXPECT_GE(x, box.x);
            EXPECT_LE(x, box.x + box.width);
            EXPECT_GE(y, box.y);
            EXPECT_LE(y, box.y + box.height);
        };
        int coils = 0;
        for (const auto& item : items) {
            if (const auto* b = std::get_if<platform::BoxItem>(&item)) {
                inside(b->x, b->y);
                inside(b->x + b->width, b->y + b->height);
                EXPECT_GT(b->width, 0);
                EXPECT_GT(b->height, 0);
            } else if (const auto* l = std::get_if<platform::LineItem>(&item)) {
                inside(l->x1, l->y1);
                inside(l->x2, l->y2);
            } else if (const auto* p = std::get_if<platform::PolylineItem>(&item)) {
                for (const auto& [x, y] : p->points) inside(x, y);
                coils += p->color != platform::kBlack;
                EXPECT_LE(p->points.size(), 1000u);
            } else if (const auto* t = std::get_if<TextItem>(&item)) {
                inside(t->x, t->y);
                inside(t->x + t->width, t->y + t->height);
            }
        }
        EXPECT_EQ(coils, c.values.empty() ? 0 : 1);  // no turns, no coil: a straight wire
    }
}

TEST(AntennaDrawing, IsToScale) {
    Record r;
    r.set(Field::CD, *Decimal::fromText("2"));
    r.set(Field::CCL, *Decimal::fromText("12"));
    r.set(Field::CL, *Decimal::fromText("4"));
    r.set(Field::CCD, *Decimal::fromText("1"));
    r.set(Field::TL, *Decimal::fromText("32"));
    r.set(Field::NT, *Decimal::fromText("10"));
    const auto items = antennaDrawing(r, {0, 0, 3302, 3333}, "32.00 inches");
    std::vector<platform::BoxItem> cylinders;
    const platform::PolylineItem* coil = nullptr;
    for (const auto& item : items) {
        if (const auto* b = std::get_if<platform::BoxItem>(&item)) cylinders.push_back(*b);
        if (const auto* p = std::get_if<platform::PolylineItem>(&item); p && p->color != platform::kBlack)
            coil = p;
    }
    ASSERT_EQ(cylinders.size(), 2u);
    ASSERT_NE(coil, nullptr);
    // 32 inches over the drawing's height: one inch is (bottom - top) / 32.
    const double inch = (cylinders[1].y + cylinders[1].height - cylinders[0].y) / 32.0;
    EXPECT_NEAR(cylinders[0].height, 12 * inch, 1);
    EXPECT_NEAR(cylinders[0].width, 2 * inch, 1);
    EXPECT_EQ(coil->points.size(), 21u);  // ten turns
    EXPECT_NEAR(coil->points.back().second - coil->points.front().second, 4 * inch, 1);
    EXPECT_NEAR(std::abs(coil->points[1].first - coil->points[0].first), 1 * inch, 1);
}

}  // namespace
}  // namespace vx::report
