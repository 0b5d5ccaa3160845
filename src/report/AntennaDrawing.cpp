#include "report/AntennaDrawing.h"

#include <algorithm>
#include <cmath>

namespace vx::report {

namespace {

using platform::BoxItem;
using platform::LineItem;
using platform::PageItem;
using platform::PolylineItem;
using platform::TextItem;

constexpr platform::Rgb kMetal = 0xC8CDD2;
constexpr platform::Rgb kCopper = 0xA0522D;
constexpr int kMargin = 150;
constexpr int kDimensionZone = 1050;  // right of the antenna: the length line and its text
constexpr int kMinimumPart = 12;      // thousandths of an inch, so that every part stays visible
constexpr int kTurnPitch = 12;        // the closest drawn turns; more would only be ink

double magnitude(const Record& design, Field field) {
    const double value = std::abs(design[field].toDouble());
    return std::isfinite(value) ? value : 0.0;
}

}  // namespace

std::vector<PageItem> antennaDrawing(const Record& design, const DrawingBox& box,
                                     const std::string& lengthText) {
    double cylinderDiameter = magnitude(design, Field::CD);
    double cylinderLength = magnitude(design, Field::CCL);
    double coilLength = magnitude(design, Field::CL);
    double coilDiameter = magnitude(design, Field::CCD);
    const double total = magnitude(design, Field::TL);
    const double turns = magnitude(design, Field::NT);

    // Without lengths there is nothing to scale: show the parts in a typical proportion.
    if (cylinderLength + coilLength <= 0.0) {
        cylinderLength = 6.0;
        coilLength = 2.0;
    }
    if (cylinderDiameter <= 0.0) cylinderDiameter = cylinderLength / 6.0;
    if (coilDiameter <= 0.0) coilDiameter = cylinderDiameter * 0.75;
    const double parts = 2.0 * cylinderLength + coilLength;
    // The overall length leaves the gaps above and below the coil; without one, a diameter each.
    const double gap = total > parts ? (total - parts) / 2.0 : cylinderDiameter;
    const double height = parts + 2.0 * gap;

    const int zoneLeft = box.x + kMargin;
    const int zoneRight = box.x + std::max(box.width - kDimensionZone, 2 * kMargin);
    const int zoneTop = box.y + kMargin;
    const int zoneHeight = std::max(box.height - 2 * kMargin, 4 * kMinimumPart);
    const int zoneWidth = std::max(zoneRight - zoneLeft - kMargin, kMinimumPart);
    const double scale = std::min(zoneHeight / height, zoneWidth / std::max(cylinderDiameter, coilDiameter));

    auto drawn = [&](double value) {
        return std::clamp(static_cast<int>(std::lround(value * scale)), 0, zoneHeight);
    };
    const int cylinderHeight = std::max(drawn(cylinderLength), kMinimumPart);
    const int coilHeight = std::max(drawn(coilLength), kMinimumPart);
    const int gapHeight = std::max(drawn(gap), kMinimumPart);
    const int fullHeight = 2 * cylinderHeight + coilHeight + 2 * gapHeight;
    const int cylinderWidth = std::clamp(drawn(cylinderDiameter), kMinimumPart, zoneWidth);
    const int coilWidth = std::clamp(drawn(coilDiameter), kMinimumPart, zoneWidth);
    const int centre = zoneLeft + zoneWidth / 2;
    const int top = zoneTop + std::max(zoneHeight - fullHeight, 0) / 2;
    const int bottom = std::min(top + fullHeight, zoneTop + zoneHeight);

    std::vector<PageItem> items;
    auto cylinder = [&](int y) {
        BoxItem item;
        item.x = centre - cylinderWidth / 2;
        item.y = y;
        item.width = cylinderWidth;
        item.height = cylinderHeight;
        item.filled = true;
        item.fill = kMetal;
        items.push_back(item);
    };
    auto wire = [&](int y1, int y2) {
        items.push_back(LineItem{centre, y1, centre, y2, 10, platform::kBlack});
    };

    const int coilTop = top + cylinderHeight + gapHeight;
    const int coilBottom = coilTop + coilHeight;
    cylinder(top);
    wire(top + cylinderHeight, coilTop);
    // The tuning coil seen from the side: one zigzag per turn over the coil's length.
    const int drawnTurns = turns > 0.0
                               ? static_cast<int>(std::clamp(std::ceil(turns), 1.0,
                                                             std::max(1.0, coilHeight / double(kTurnPitch))))
                               : 0;
    if (drawnTurns == 0) {
        wire(coilTop, coilBottom);
    } else {
        PolylineItem coil;
        coil.penWidth = 8;
        coil.color = kCopper;
        const int left = centre - coilWidth / 2;
        const int right = left + coilWidth;
        const int steps = 2 * drawnTurns;
        for (int k = 0; k <= steps; ++k) {
            coil.points.emplace_back(k % 2 == 0 ? left : right, coilTop + coilHeight * k / steps);
        }
        items.push_back(std::move(coil));
    }
    wire(coilBottom, coilBottom + gapHeight);
    cylinder(bottom - cylinderHeight);

    // The overall length: extension lines, the dimension line with its arrow heads, the value.
    const int line = std::min(zoneRight + kMargin / 2, box.x + box.width - kMargin);
    const int extensionFrom = centre + cylinderWidth / 2 + 40;
    items.push_back(LineItem{extensionFrom, top, line + 60, top, 6, platform::kBlack});
    items.push_back(LineItem{extensionFrom, bottom, line + 60, bottom, 6, platform::kBlack});
    items.push_back(LineItem{line, top, line, bottom, 8, platform::kBlack});
    const int head = std::min(60, (bottom - top) / 3);
    items.push_back(
        PolylineItem{{{line - 25, top + head}, {line, top}, {line + 25, top + head}}, 8, platform::kBlack});
    items.push_back(PolylineItem{
        {{line - 25, bottom - head}, {line, bottom}, {line + 25, bottom - head}}, 8, platform::kBlack});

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

}  // namespace vx::report
