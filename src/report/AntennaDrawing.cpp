// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/AntennaDrawing.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "calc/Picture.h"
#include "platform/page/ArialMetrics.h"
#include "platform/page/PageLayout.h"

namespace vx::report {

namespace {

using platform::BoxItem;
using platform::LineItem;
using platform::PageItem;
using platform::PolylineItem;
using platform::Rgb;
using platform::TextItem;
using enum Field;

constexpr Rgb kMetal = 0xC8CDD2;
constexpr Rgb kCopper = 0xA0522D;
constexpr int kMargin = 150;
constexpr int kDimensionZone = 1050;  // right of the antenna: the length line and its text
constexpr int kMinimumPart = 12;      // thousandths of an inch, so that every part stays visible
constexpr int kTurnPitch = 12;        // the closest drawn turns; more would only be ink

double magnitude(const Record& design, Field field) {
    const double value = std::abs(design[field].toDouble());
    return std::isfinite(value) ? value : 0.0;
}

// The antenna's proportions from the design; without lengths there is nothing to scale, and
// the parts stand in a typical proportion.
struct Proportions {
    double cylinderDiameter, cylinderLength, coilLength, coilDiameter, total, turns;
    double gap;  // above and below the tuning coil
    bool typical = false;
    bool gapFromLength = false;  // the overall length leaves the gap; else a diameter stands in
};

Proportions proportions(const Record& design) {
    Proportions p{magnitude(design, CD),
                  magnitude(design, CCL),
                  magnitude(design, CL),
                  magnitude(design, CCD),
                  magnitude(design, TL),
                  magnitude(design, NT),
                  0.0};
    if (p.cylinderLength + p.coilLength <= 0.0) {
        p.cylinderLength = 6.0;
        p.coilLength = 2.0;
        p.typical = true;
    }
    if (p.cylinderDiameter <= 0.0) p.cylinderDiameter = p.cylinderLength / 6.0;
    if (p.coilDiameter <= 0.0) p.coilDiameter = p.cylinderDiameter * 0.75;
    const double parts = 2.0 * p.cylinderLength + p.coilLength;
    // The overall length leaves the gaps above and below the coil; without one, a diameter each.
    p.gapFromLength = p.total > parts;
    p.gap = p.gapFromLength ? (p.total - parts) / 2.0 : p.cylinderDiameter;
    return p;
}

BoxItem cylinder(int left, int y, int width, int height) {
    BoxItem item;
    item.x = left;
    item.y = y;
    item.width = width;
    item.height = height;
    item.filled = true;
    item.fill = kMetal;
    return item;
}

LineItem wire(int x, int y1, int y2) {
    return LineItem{x, y1, x, y2, 10, platform::kBlack};
}

// A coil seen from the side: one zigzag per half turn, `steps` of them over its height.
PolylineItem zigzag(int left, int right, int top, int height, int steps) {
    PolylineItem coil;
    coil.penWidth = 8;
    coil.color = kCopper;
    for (int k = 0; k <= steps; ++k) {
        coil.points.emplace_back(k % 2 == 0 ? left : right, top + height * k / steps);
    }
    return coil;
}

// A vertical dimension line from top to bottom with its arrow heads.
void verticalArrows(std::vector<PageItem>& items, int x, int top, int bottom, int pen, Rgb colour) {
    items.push_back(LineItem{x, top, x, bottom, pen, colour});
    const int head = std::min(60, (bottom - top) / 3);
    items.push_back(PolylineItem{{{x - 25, top + head}, {x, top}, {x + 25, top + head}}, pen, colour});
    items.push_back(
        PolylineItem{{{x - 25, bottom - head}, {x, bottom}, {x + 25, bottom - head}}, pen, colour});
}

}  // namespace

std::vector<PageItem> antennaDrawing(const Record& design, const DrawingBox& box,
                                     const std::string& lengthText) {
    const Proportions p = proportions(design);
    const double height = 2.0 * p.cylinderLength + p.coilLength + 2.0 * p.gap;

    const int zoneLeft = box.x + kMargin;
    const int zoneRight = box.x + std::max(box.width - kDimensionZone, 2 * kMargin);
    const int zoneTop = box.y + kMargin;
    const int zoneHeight = std::max(box.height - 2 * kMargin, 4 * kMinimumPart);
    const int zoneWidth = std::max(zoneRight - zoneLeft - kMargin, kMinimumPart);
    const double scale =
        std::min(zoneHeight / height, zoneWidth / std::max(p.cylinderDiameter, p.coilDiameter));

    auto drawn = [&](double value) {
        return std::clamp(static_cast<int>(std::lround(value * scale)), 0, zoneHeight);
    };
    const int cylinderHeight = std::max(drawn(p.cylinderLength), kMinimumPart);
    const int coilHeight = std::max(drawn(p.coilLength), kMinimumPart);
    const int gapHeight = std::max(drawn(p.gap), kMinimumPart);
    const int fullHeight = 2 * cylinderHeight + coilHeight + 2 * gapHeight;
    const int cylinderWidth = std::clamp(drawn(p.cylinderDiameter), kMinimumPart, zoneWidth);
    const int coilWidth = std::clamp(drawn(p.coilDiameter), kMinimumPart, zoneWidth);
    const int centre = zoneLeft + zoneWidth / 2;
    const int top = zoneTop + std::max(zoneHeight - fullHeight, 0) / 2;
    const int bottom = std::min(top + fullHeight, zoneTop + zoneHeight);

    std::vector<PageItem> items;
    const int coilTop = top + cylinderHeight + gapHeight;
    const int coilBottom = coilTop + coilHeight;
    items.push_back(cylinder(centre - cylinderWidth / 2, top, cylinderWidth, cylinderHeight));
    items.push_back(wire(centre, top + cylinderHeight, coilTop));
    // The tuning coil: one zigzag per turn over the coil's length, no closer than kTurnPitch.
    const int drawnTurns = p.turns > 0.0
                               ? static_cast<int>(std::clamp(std::ceil(p.turns), 1.0,
                                                             std::max(1.0, coilHeight / double(kTurnPitch))))
                               : 0;
    if (drawnTurns == 0) {
        items.push_back(wire(centre, coilTop, coilBottom));
    } else {
        const int left = centre - coilWidth / 2;
        items.push_back(zigzag(left, left + coilWidth, coilTop, coilHeight, 2 * drawnTurns));
    }
    items.push_back(wire(centre, coilBottom, coilBottom + gapHeight));
    items.push_back(
        cylinder(centre - cylinderWidth / 2, bottom - cylinderHeight, cylinderWidth, cylinderHeight));

    // The overall length: extension lines, the dimension line with its arrow heads, the value.
    const int line = std::min(zoneRight + kMargin / 2, box.x + box.width - kMargin);
    const int extensionFrom = centre + cylinderWidth / 2 + 40;
    items.push_back(LineItem{extensionFrom, top, line + 60, top, 6, platform::kBlack});
    items.push_back(LineItem{extensionFrom, bottom, line + 60, bottom, 6, platform::kBlack});
    verticalArrows(items, line, top, bottom, 8, platform::kBlack);

    TextItem value;
    value.x = line + 70;
    value.y = (top + bottom) / 2 - 130;
    value.width = std::max(box.x + box.width - value.x, 0);
    value.height = 125;
    value.text = "Overall length";
    value.font = {"Arial", 8, false};
    items.push_back(value);
    value.y += 130;
    value.text = lengthText;
    value.font.bold = true;
    items.push_back(std::move(value));
    return items;
}

// ---------------------------------------------------------------------------------------------
// The labelled drawing

namespace {

constexpr Rgb kDimension = 0x203060;
constexpr Rgb kLeader = 0x707070;
constexpr int kLabelMinimumPart = 25;  // every part, to scale or not, stays a few dots tall
constexpr int kGapX = 60;              // between a text and its line
const platform::Font kLabel{"Arial", 8, false};
const platform::Font kLabelBold{"Arial", 8, true};

int textWidth(const std::string& text, const platform::Font& font) {
    return platform::arialTextWidth(text, platform::fontEmSize(font), font.bold);
}

int lineHeight() {
    return platform::lineHeight(platform::fontEmSize(kLabel));
}

TextItem text(int x, int y, int width, std::string value, const platform::Font& font,
              platform::Align align = platform::Align::Left) {
    TextItem item;
    item.x = x;
    item.y = y;
    item.width = width;
    item.height = lineHeight();
    item.text = std::move(value);
    item.font = font;
    item.align = align;
    return item;
}

// Moves blocks of heights `heights`, each wanting to start at `starts`, apart so that none
// overlaps the next, keeping them between `low` and `high` where they fit.
void spreadApart(std::vector<int>& starts, const std::vector<int>& heights, int gap, int low, int high) {
    int next = low;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        starts[i] = std::max(starts[i], next);
        next = starts[i] + heights[i] + gap;
    }
    int limit = high;
    for (std::size_t i = starts.size(); i-- > 0;) {
        starts[i] = std::max(std::min(starts[i], limit - heights[i]), low);
        limit = starts[i] - gap;
    }
}

// A coil of `turns` turns over [top, top + height], as real turns at its pitch, a hatched band
// where they stand closer than `finestPitch`, or a straight wire without turns.
void coilItems(std::vector<PageItem>& items, int centre, int width, int top, int height, double turns,
               int finestPitch) {
    const int left = centre - width / 2;
    if (!(turns > 0.0)) {
        items.push_back(wire(centre, top, top + height));
        return;
    }
    if (height / turns >= finestPitch) {
        // Half a turn from side to side; the last, partial, one ends on the way across.
        const double steps = 2.0 * turns;
        const int whole = static_cast<int>(std::floor(steps));
        PolylineItem coil;
        coil.penWidth = 8;
        coil.color = kCopper;
        for (int k = 0; k <= whole; ++k) {
            coil.points.emplace_back(k % 2 == 0 ? left : left + width,
                                     top + static_cast<int>(std::lround(height * (k / steps))));
        }
        if (steps > whole) {
            const double part = steps - whole;
            const int from = whole % 2 == 0 ? left : left + width;
            const int to = whole % 2 == 0 ? left + width : left;
            coil.points.emplace_back(from + static_cast<int>(std::lround((to - from) * part)), top + height);
        }
        items.push_back(std::move(coil));
        return;
    }
    BoxItem band;
    band.x = left;
    band.y = top;
    band.width = width;
    band.height = height;
    band.penWidth = 8;
    band.color = kCopper;
    items.push_back(band);
    // Diagonals clipped to the band.
    const int step = std::max(3 * finestPitch, 30);
    for (int c = -height; c < width; c += step) {
        const int from = std::max(0, -c);
        const int to = std::min(height, width - c);
        if (from >= to) continue;
        items.push_back(
            LineItem{left + c + from, top + height - from, left + c + to, top + height - to, 5, kCopper});
    }
}

// In a box too small for the labels, they are cut at its edges rather than drawn beyond them.
void keepInside(std::vector<PageItem>& items, const DrawingBox& box) {
    const int right = box.x + std::max(box.width, 0);
    const int bottom = box.y + std::max(box.height, 0);
    auto x = [&](int& value) { value = std::clamp(value, box.x, right); };
    auto y = [&](int& value) { value = std::clamp(value, box.y, bottom); };
    for (PageItem& item : items) {
        if (auto* t = std::get_if<TextItem>(&item)) {
            x(t->x);
            t->width = std::min(t->width, right - t->x);
            t->height = std::min(t->height, bottom - box.y);
            t->y = std::clamp(t->y, box.y, bottom - t->height);
        } else if (auto* l = std::get_if<LineItem>(&item)) {
            x(l->x1), x(l->x2), y(l->y1), y(l->y2);
        } else if (auto* pl = std::get_if<PolylineItem>(&item)) {
            for (auto& [px, py] : pl->points) x(px), y(py);
        } else if (auto* b = std::get_if<BoxItem>(&item)) {
            b->x = std::clamp(b->x, box.x, std::max(right - 1, box.x));
            b->y = std::clamp(b->y, box.y, std::max(bottom - 1, box.y));
            b->width = std::clamp(b->width, 1, std::max(right - b->x, 1));
            b->height = std::clamp(b->height, 1, std::max(bottom - b->y, 1));
        }
    }
}

struct Formatter {
    UnitSystem units;
    std::string length(double value, int places = 2) const {
        const NumericPicture picture{12, places, true};
        return picture.formatTrimmed(Decimal::fromDouble(value)) +
               (units == UnitSystem::Metric ? " mm" : " in");
    }
    std::string number(const Decimal& value) const {
        return NumericPicture{12, 2, true}.formatTrimmed(value);
    }
};

// One part of the stack from the top of the upper cylinder down.
struct Part {
    enum Kind { Cylinder, Gap, Coil, Lead } kind;
    double length;    // to scale
    double diameter;  // to scale
    double turns = 0;
    std::string title;                 // its label, empty for none
    std::vector<std::string> details;  // the label's further lines
    std::string chain;                 // its length on the dimension chain, empty for none
    std::string spoken = {};           // a further sentence of the description after the label's
    int drawnHeight = 0;
    int top = 0;
};

// The upper cylinder, the tuning coil between its spacings, the lower cylinder: the parts the
// dimension chain and the overall length measure, the first of the stack.
constexpr std::size_t kChainParts = 5;

// The stack from the top: the cylinders and the tuning coil with the spacings between them, then
// the phasing and the source coil on leads below; each labelled with the design's own figures,
// also where the drawing stands in for missing ones.
std::vector<Part> stackParts(const Record& design, const Proportions& p, const Formatter& f) {
    const double pitch = magnitude(design, SP);
    const double phasingTurns = magnitude(design, PCNT);
    const double phasingDiameter =
        magnitude(design, PCCD) > 0.0 ? magnitude(design, PCCD) : p.cylinderDiameter;
    const double sourceTurns = magnitude(design, SCT);
    const double sourceDiameter = magnitude(design, SCD) > 0.0 ? magnitude(design, SCD) : p.coilDiameter;
    const std::string cylinderLength = f.length(magnitude(design, CCL));
    const std::string cylinderDiameter = f.length(magnitude(design, CD)) + " dia.";
    const std::string gap = f.length(p.gapFromLength && !p.typical ? p.gap : magnitude(design, CD));
    const std::string coilLength = f.length(magnitude(design, CL));
    const std::string pitchText = f.length(pitch, 3);
    const std::string overallText = f.length(magnitude(design, TL));

    return {
        {Part::Cylinder,
         p.cylinderLength,
         p.cylinderDiameter,
         0,
         "Upper cylinder",
         {cylinderLength + " long", cylinderDiameter},
         cylinderLength},
        {Part::Gap, p.gap, 0, 0, "", {}, "spacing " + gap, "Spacing above the tuning coil: " + gap},
        {Part::Coil,
         p.coilLength,
         p.coilDiameter,
         p.turns,
         "Tuning coil",
         {f.number(design[NT]) + " turns at " + pitchText, coilLength + " long",
          f.length(magnitude(design, CCD)) + " dia."},
         coilLength},
        {Part::Gap, p.gap, 0, 0, "", {}, "spacing " + gap, "Spacing below the tuning coil: " + gap},
        {Part::Cylinder,
         p.cylinderLength,
         p.cylinderDiameter,
         0,
         "Lower cylinder",
         {cylinderLength + " long", cylinderDiameter},
         cylinderLength,
         // The cylinders and the tuning coil make the overall length; the coils below are not in it.
         "Overall length of the cylinders and the tuning coil: " + overallText},
        {Part::Lead, p.cylinderDiameter, 0, 0, "", {}, ""},
        {Part::Coil,
         phasingTurns * pitch,
         phasingDiameter,
         phasingTurns,
         "Phasing coil",
         {f.number(design[PCNT]) + " turns at " + pitchText, f.length(magnitude(design, PCCD)) + " dia."},
         ""},
        {Part::Lead, p.cylinderDiameter, 0, 0, "", {}, ""},
        {Part::Coil,
         magnitude(design, SCL),
         sourceDiameter,
         sourceTurns,
         "Source coil",
         {f.number(design[SCT]) + " turns", f.length(magnitude(design, SCL)) + " long",
          f.length(magnitude(design, SCD)) + " dia."},
         ""},
    };
}

// Each named part's label as a sentence (the abbreviation spelt out), and what the drawing says
// besides.
std::vector<std::string> describeParts(const std::vector<Part>& parts, bool typical) {
    std::vector<std::string> description;
    if (typical) description.push_back("Not calculated yet: the parts in a typical proportion");
    for (const Part& part : parts) {
        if (!part.title.empty()) {
            std::string sentence = part.title + ": ";
            for (std::size_t i = 0; i < part.details.size(); ++i)
                sentence += (i ? ", " : "") + part.details[i];
            for (std::size_t at; (at = sentence.find(" dia.")) != std::string::npos;)
                sentence.replace(at, 5, " diameter");
            description.push_back(sentence);
        }
        if (!part.spoken.empty()) description.push_back(part.spoken);
    }
    return description;
}

// The columns from the left: the overall length's text and line, the dimension chain's texts
// and line, the antenna, the labels. Each text column is as wide as its widest text, within its
// share of the box.
struct Columns {
    int overallWidth, chainWidth, labelWidth;
    int overallLine, chainLine;  // where the two dimension lines stand
    int antennaLeft, antennaRight, centre;
};

Columns columnsFor(const std::vector<Part>& parts, const std::string& overallText, const DrawingBox& box) {
    Columns c{};
    c.overallWidth = std::max(textWidth("Overall", kLabel), textWidth(overallText, kLabelBold));
    for (const Part& part : parts) {
        c.chainWidth = std::max(c.chainWidth, textWidth(part.chain, kLabel));
        c.labelWidth = std::max(c.labelWidth, textWidth(part.title, kLabelBold));
        for (const auto& detail : part.details)
            c.labelWidth = std::max(c.labelWidth, textWidth(detail, kLabel));
    }
    const int inner = std::max(box.width - 2 * kMargin, 4 * kLabelMinimumPart);
    c.overallWidth = std::min(c.overallWidth, inner / 6);
    c.chainWidth = std::min(c.chainWidth, inner / 4);
    c.labelWidth = std::min(c.labelWidth, inner * 2 / 5);
    c.overallLine = box.x + kMargin + c.overallWidth + kGapX;
    c.chainLine = c.overallLine + 2 * kGapX + c.chainWidth;
    c.antennaLeft = c.chainLine + kGapX;
    c.antennaRight =
        std::max(box.x + box.width - kMargin - c.labelWidth - 2 * kGapX, c.antennaLeft + kLabelMinimumPart);
    c.centre = c.antennaLeft + (c.antennaRight - c.antennaLeft) / 2;
    return c;
}

// The scale the stack is drawn at, and the width a diameter is drawn at: to scale, a few dots at
// least, never wider than the antenna's column.
struct StackScale {
    double scale;
    int antennaWidth;
    int width(double diameter) const {
        return std::clamp(static_cast<int>(std::lround(diameter * scale)), kLabelMinimumPart, antennaWidth);
    }
};

// Stands the parts one below the other from `stackTop`, to scale within `stackHeight` and the
// antenna's width; parts too small to see keep a few dots, and the rest share what is left.
StackScale stackToScale(std::vector<Part>& parts, int stackTop, int stackHeight, int antennaWidth) {
    double widest = 0.0;
    double total = 0.0;
    for (const Part& part : parts) {
        widest = std::max(widest, part.diameter);
        total += part.length;
    }
    double scale =
        std::min(total > 0.0 ? stackHeight / total : 0.0, widest > 0.0 ? antennaWidth / widest : 0.0);
    for (int round = 0; round < static_cast<int>(parts.size()); ++round) {
        int small = 0;
        double rest = 0.0;
        for (const Part& part : parts) {
            if (part.length * scale < kLabelMinimumPart) {
                ++small;
            } else {
                rest += part.length;
            }
        }
        const double fitted = rest > 0.0 ? (stackHeight - small * kLabelMinimumPart) / rest : scale;
        if (!(fitted < scale)) break;
        scale = std::max(fitted, 0.0);
    }
    int y = stackTop;
    for (Part& part : parts) {
        part.drawnHeight = std::max(static_cast<int>(std::lround(part.length * scale)), kLabelMinimumPart);
        part.top = y;
        y += part.drawnHeight;
    }
    // Rounding may have left the stack a little too tall: the last parts give way.
    for (std::size_t i = parts.size(); i-- > 0 && y > stackTop + stackHeight;) {
        const int cut = std::min(y - (stackTop + stackHeight), parts[i].drawnHeight - 1);
        parts[i].drawnHeight -= cut;
        y -= cut;
        for (std::size_t j = i + 1; j < parts.size(); ++j) parts[j].top -= cut;
    }
    return {scale, antennaWidth};
}

// The cylinders as metal, the spacings and leads as wire, the coils as their turns.
void drawParts(std::vector<PageItem>& items, const std::vector<Part>& parts, const StackScale& stack,
               int centre, int finestPitch) {
    for (const Part& part : parts) {
        const int width = stack.width(part.diameter);
        switch (part.kind) {
            case Part::Cylinder:
                items.push_back(cylinder(centre - width / 2, part.top, width, part.drawnHeight));
                break;
            case Part::Gap:
            case Part::Lead:
                items.push_back(wire(centre, part.top, part.top + part.drawnHeight));
                break;
            case Part::Coil:
                coilItems(items, centre, width, part.top, part.drawnHeight, part.turns, finestPitch);
                break;
        }
    }
}

// The upper cylinder's diameter above it: extension lines, the dimension line with its arrow
// heads, the value centred over it.
void diameterDimension(std::vector<PageItem>& items, const Part& upper, const StackScale& stack, int centre,
                       const std::string& diameterText, const DrawingBox& box) {
    const int lh = lineHeight();
    const int upperWidth = stack.width(upper.diameter);
    const int diameterY = upper.top - lh / 2;
    const int upperLeft = centre - upperWidth / 2;
    items.push_back(LineItem{upperLeft, upper.top - 10, upperLeft, diameterY - 40, 4, kDimension});
    items.push_back(LineItem{upperLeft + upperWidth, upper.top - 10, upperLeft + upperWidth, diameterY - 40,
                             4, kDimension});
    items.push_back(LineItem{upperLeft, diameterY, upperLeft + upperWidth, diameterY, 6, kDimension});
    const int head = std::min(50, upperWidth / 3);
    items.push_back(PolylineItem{
        {{upperLeft + head, diameterY - 20}, {upperLeft, diameterY}, {upperLeft + head, diameterY + 20}},
        6,
        kDimension});
    items.push_back(PolylineItem{{{upperLeft + upperWidth - head, diameterY - 20},
                                  {upperLeft + upperWidth, diameterY},
                                  {upperLeft + upperWidth - head, diameterY + 20}},
                                 6,
                                 kDimension});
    const int diameterWidth = textWidth(diameterText, kLabel);
    items.push_back(text(
        std::clamp(centre - diameterWidth / 2, box.x, std::max(box.x + box.width - diameterWidth, box.x)),
        diameterY - lh - 20, diameterWidth, diameterText, kLabel));
}

// The chain of lengths down the left of the antenna, from the top of the upper cylinder to the
// bottom of the lower one, each length's text beside its link, and the overall length beside
// the chain.
void lengthDimensions(std::vector<PageItem>& items, const std::vector<Part>& parts, const Columns& c,
                      const std::string& overallText, const DrawingBox& box) {
    const int lh = lineHeight();
    const int chainTop = parts[0].top;
    const int chainBottom = parts[kChainParts - 1].top + parts[kChainParts - 1].drawnHeight;
    std::vector<int> starts, heights;
    for (std::size_t i = 0; i < kChainParts; ++i) {
        const Part& part = parts[i];
        items.push_back(LineItem{c.antennaLeft - 10, part.top, c.chainLine - 30, part.top, 4, kDimension});
        verticalArrows(items, c.chainLine, part.top, part.top + part.drawnHeight, 6, kDimension);
        starts.push_back(part.top + part.drawnHeight / 2 - lh / 2);
        heights.push_back(lh);
    }
    items.push_back(LineItem{c.antennaLeft - 10, chainBottom, c.chainLine - 30, chainBottom, 4, kDimension});
    spreadApart(starts, heights, 0, box.y, box.y + box.height - lh);
    for (std::size_t i = 0; i < kChainParts; ++i) {
        items.push_back(text(c.chainLine - kGapX - c.chainWidth, starts[i], c.chainWidth, parts[i].chain,
                             kLabel, platform::Align::Right));
    }
    items.push_back(LineItem{c.chainLine - 30, chainTop, c.overallLine - 30, chainTop, 4, kDimension});
    items.push_back(LineItem{c.chainLine - 30, chainBottom, c.overallLine - 30, chainBottom, 4, kDimension});
    verticalArrows(items, c.overallLine, chainTop, chainBottom, 8, kDimension);
    const int overallY =
        std::clamp((chainTop + chainBottom) / 2 - lh, box.y, std::max(box.y + box.height - 2 * lh, box.y));
    items.push_back(text(c.overallLine - kGapX - c.overallWidth, overallY, c.overallWidth, "Overall", kLabel,
                         platform::Align::Right));
    items.push_back(text(c.overallLine - kGapX - c.overallWidth, overallY + lh, c.overallWidth, overallText,
                         kLabelBold, platform::Align::Right));
}

// Each named part's label on the right, its title in bold over its details, joined to the part
// by a leader; the labels moved apart where the parts stand closer than they.
void partLabels(std::vector<PageItem>& items, const std::vector<Part>& parts, const Columns& c,
                const StackScale& stack, const DrawingBox& box) {
    const int lh = lineHeight();
    const int labelX = c.antennaRight + 2 * kGapX;
    std::vector<const Part*> named;
    std::vector<int> starts, heights;
    for (const Part& part : parts) {
        if (part.title.empty()) continue;
        named.push_back(&part);
        const int height = static_cast<int>(1 + part.details.size()) * lh;
        heights.push_back(height);
        starts.push_back(part.top + part.drawnHeight / 2 - lh / 2);
    }
    spreadApart(starts, heights, lh / 3, box.y, box.y + box.height);
    for (std::size_t i = 0; i < named.size(); ++i) {
        const Part& part = *named[i];
        const int partRight = c.centre + stack.width(part.diameter) / 2;
        items.push_back(LineItem{partRight + 15, part.top + part.drawnHeight / 2, labelX - 20,
                                 starts[i] + lh / 2, 4, kLeader});
        items.push_back(text(labelX, starts[i], c.labelWidth, part.title, kLabelBold));
        int lineY = starts[i];
        for (const auto& detail : part.details)
            items.push_back(text(labelX, lineY += lh, c.labelWidth, detail, kLabel));
    }
}

}  // namespace

LabelledDrawing labelledAntennaDrawing(const Record& design, UnitSystem units, const DrawingBox& box,
                                       int finestPitch) {
    const Proportions p = proportions(design);
    const Formatter f{units};
    finestPitch = std::max(finestPitch, 4);
    std::vector<Part> parts = stackParts(design, p, f);
    const std::string overallText = f.length(magnitude(design, TL));

    LabelledDrawing out;
    out.description = describeParts(parts, p.typical);

    const Columns columns = columnsFor(parts, overallText, box);
    const int stackTop = box.y + kMargin + 2 * lineHeight();  // above: the upper cylinder's diameter
    const int stackHeight =
        std::max(box.y + box.height - kMargin - stackTop, static_cast<int>(parts.size()) * kLabelMinimumPart);
    const StackScale stack =
        stackToScale(parts, stackTop, stackHeight, columns.antennaRight - columns.antennaLeft);

    auto& items = out.items;
    drawParts(items, parts, stack, columns.centre, finestPitch);
    diameterDimension(items, parts.front(), stack, columns.centre, f.length(magnitude(design, CD)), box);
    lengthDimensions(items, parts, columns, overallText, box);
    partLabels(items, parts, columns, stack, box);
    if (p.typical) {
        items.push_back(text(box.x + kMargin, box.y + kMargin / 3, std::max(box.width - 2 * kMargin, 0),
                             "Not calculated yet: the parts in a typical proportion", kLabel));
    }
    keepInside(items, box);
    return out;
}

}  // namespace vx::report
