// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/ReportLayout.h"

#include <array>

#include "base/Text.h"
#include "calc/Picture.h"
#include "report/AntennaDrawing.h"
#include "report/ReportLogo.h"

namespace vx::report {

namespace {

using platform::Align;
using platform::BoxItem;
using platform::Font;
using platform::FrameItem;
using platform::Page;
using platform::TextItem;
using enum Field;

const Font kRegular{"Arial", 10, false};
const Font kBold{"Arial", 10, true};
const Font kSmallBold{"Arial", 8, true};
const Font kTitle{"Arial Rounded MT Bold", 18, true};
const Font kHeading{"Arial Rounded MT Bold", 18, false};

// Advance of one digit in Arial 10 (0.556 em of 10 points): the width of a picture's field.
constexpr int kDigitWidth = 77;
constexpr int kRowHeight = 167;
constexpr int kFrequencyX = 4521;
constexpr int kTitleGap = 60;

struct Row {
    const char* label;
    int labelX;
    int y;
    Field value;
    int valueX;
    const char* picture;
    int valueY = -1;  // when the value sits on another line than its label
};

struct Group {
    const char* caption;  // nullptr: rows without a frame
    int x, y, width, height;
};

constexpr std::array<Group, 5> kGroups{{
    {"Cylinders", 4073, 677, 2781, 2052},
    {nullptr, 0, 0, 0, 0},
    {"Tuning Coil", 4073, 3156, 2781, 1542},
    {"Phasing Coil", 4073, 4750, 2781, 865},
    {"Source Coil", 4073, 5604, 2781, 896},
}};

const std::array<Row, 24> kRows{{
    {"Cylinder Diameter", 4750, 865, CD, 5917, "n-10.2"},
    {"Length to Diameter Ratio", 4323, 1052, LD, 5917, "n-10.2"},
    {"Cylinder Length", 4885, 1240, CCL, 5917, "n-10.2"},
    // The cylinders stand one diameter apart: the spacing is CD again, in a narrower field.
    {"Cylinder Spacing", 4802, 1427, CD, 6125, "n-7.2"},
    {"Cylinder Capacitance in pFd", 4125, 1615, C, 5917, "n-10.2"},
    {"Reactance (XC) Ohms", 4479, 1802, XC, 5917, "n-10.2"},
    {"Radiation Resistance Ohms", 4135, 1979, MRR, 5917, "n-10.2"},
    {"+/- 3db Bandwidth in kHz", 4302, 2156, BW, 5896, "n-10"},
    {"Antenna 'Q'", 5135, 2333, Q, 5917, "n-10.2"},
    {"Antenna Length inc Coils", 4313, 2510, TL, 5917, "n-10.2"},
    {"Wire diameter for all Coils", 4271, 2760, WD, 5979, "n-9.4", 2750},
    {"Wire Spacing for Coils", 4479, 2938, SP, 5979, "n-9.4"},
    {"Tuning Coil Diameter", 4573, 3365, CCD, 5917, "n-10.2"},
    {"Tuning Coil Inductance uH", 4250, 3573, CI, 5917, "n-10.2"},
    {"Number of Turns", 4833, 3781, NT, 5917, "n-10.2"},
    {"Coil Length", 5146, 3990, CL, 5917, "n-10.2"},
    {"Coil Wire Length", 4823, 4198, LW, 5917, "n-10.2"},
    {"Capacitance Factor", 4646, 4406, FAC, 5917, "n-10.2"},
    {"Phase Coil diameter", 4604, 4938, PCCD, 5917, "n-10.2"},
    {"Number of Turns", 4833, 5125, PCNT, 5917, "n-10.2"},
    {"Wire Length", 5094, 5313, LPW, 5917, "n-10.2"},
    {"Source Coil Diameter", 4542, 5813, SCD, 5917, "n-10.2"},
    {"Source Coil Turns", 4750, 6021, SCT, 5917, "n-10.2"},
    {"Source Coil Wire Length", 4354, 6240, SCWL, 5917, "n-10.2"},
}};

constexpr std::array<std::pair<int, const char*>, 9> kNotes{{
    {6635, "Cylinders should be made from non ferrous metals to reduce losses."},
    {6823, "Spacing between cylinders is critical to success."},
    {7010, "Spacing between lower cylinder and top of tuning coil should equal cylinder diameter."},
    {7198, "Wire from bottom of Tuning Coil must run up the inside edge of the lower cylinder."},
    {7385, "Wire from top of Tuning Coil must run up the centre of the lower cylinder."},
    {7573, "Coil formers (the pipe) should be tested in a microwave oven for heating with RF excitation."},
    {7760, "If it gets hot in the MW then do not use it as it is absorbing RF energy."},
    {7948, "When completed the entire antenna should be waterproofed."},
    {8135, "Follow the instructions in Orvan's Book on setting up for maximum radiation and minimum VSWR."},
}};

std::string formatted(const Decimal& value, const char* picture) {
    const auto parsed = NumericPicture::parse(picture);
    return parsed ? parsed->formatTrimmed(value) : value.toPlainText();
}

int fieldWidth(const char* picture) {
    const auto parsed = NumericPicture::parse(picture);
    return parsed ? parsed->width * kDigitWidth : 0;
}

// A text picture "sN": at most N characters (not bytes), trailing blanks dropped.
std::string textPicture(std::string_view text, std::size_t width) {
    std::size_t end = 0;
    for (std::size_t characters = 0; end < text.size() && characters < width; ++characters) {
        ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    }
    return std::string(rtrim(text.substr(0, end)));
}

// A text that is set smaller where it would run past its box.
TextItem fitted(TextItem item) {
    item.fit = true;
    return item;
}

TextItem text(int x, int y, std::string value, const Font& font, int width = 0, int height = 0,
              Align align = Align::Left) {
    TextItem item;
    item.x = x;
    item.y = y;
    item.width = width;
    item.height = height;
    item.text = std::move(value);
    item.font = font;
    item.align = align;
    return item;
}

}  // namespace

Page buildReportPage(const ReportValues& values, std::string_view designer) {
    Page page;
    auto& items = page.items;
    const int hx = kHeaderX;
    const int hy = kHeaderY;
    const Record& r = values.record;

    BoxItem title;
    title.x = hx + 115;
    title.y = hy + 31;
    title.width = 6740;
    title.height = 594;
    items.push_back(title);
    // The title's box ends a little before the frequency's, so the two never meet.
    items.push_back(fitted(text(hx + 323, hy + 177, "VX *Zenna* Antenna designed for", kTitle,
                                kFrequencyX - kTitleGap - 323, 333)));
    items.push_back(fitted(
        text(hx + kFrequencyX, hy + 177, formatted(r[F], "n-12.4"), kHeading, 1448, 333, Align::Right)));
    items.push_back(text(hx + 6021, hy + 177, "Mhz", kHeading, 688, 333));
    items.push_back(text(hx + 813, hy + 719, "All linear measurements are in", kSmallBold));
    items.push_back(text(hx + 2635, hy + 719, textPicture(values.unitsWord, 8), kSmallBold, 604, 208));

    items.push_back(reportLogo(hx + 1427, hy + 990, 958, 1510));
    const std::string length = formatted(r[TL], "n-10.2") + " " + values.unitsWord;
    for (auto& item : antennaDrawing(r, {hx + 292, hy + 2510, 3302, 3333}, length))
        items.push_back(std::move(item));

    for (const Group& g : kGroups) {
        if (g.caption == nullptr) continue;
        FrameItem frame;
        frame.x = hx + g.x;
        frame.y = hy + g.y;
        frame.width = g.width;
        frame.height = g.height;
        frame.caption = g.caption;
        frame.font = kRegular;
        items.push_back(frame);
    }
    for (const Row& row : kRows) {
        items.push_back(text(hx + row.labelX, hy + row.y, row.label, kRegular));
        const int y = row.valueY >= 0 ? row.valueY : row.y;
        items.push_back(text(hx + row.valueX, hy + y, formatted(r[row.value], row.picture), kBold,
                             fieldWidth(row.picture), kRowHeight, Align::Right));
    }
    for (const auto& [y, note] : kNotes) items.push_back(text(hx + 302, hy + y, note, kRegular));

    const int dx = kDetailX;
    const int dy = kDetailY;
    items.push_back(text(dx + 292, dy - 42, "Print Date:", kRegular));
    items.push_back(text(dx + 1115, dy - 42, textPicture(values.printDate, 17), kRegular));
    items.push_back(text(dx + 2250, dy - 31, "Designed By:", kRegular));
    items.push_back(fitted(text(dx + 3208, dy - 31, textPicture(designer, 40), kRegular, 2760, 208)));
    return page;
}

}  // namespace vx::report
