// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/ReportLogo.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace vx::report {

namespace {

using platform::DrawingItem;
using platform::PolygonItem;
using platform::PolylineItem;
using platform::Rgb;

// The logo's own units: its picture is 160 by 64.
constexpr double kLogoWidth = 160;
constexpr double kLogoHeight = 64;

constexpr Rgb kNavy = 0x163F6B;
constexpr Rgb kNavyEdge = 0x0B2240;
constexpr Rgb kFeedBox = 0x2F3438;
constexpr Rgb kCapFill = 0xDFE5EA;
constexpr Rgb kCapEdge = 0x7D868F;
constexpr Rgb kRimEdge = 0x5A626B;
constexpr Rgb kFormer = 0xEFE6CF;
constexpr Rgb kCopper = 0xB37036;     // the copper shading's mean
constexpr Rgb kInnerWave = 0xAAC7E1;  // light blue at 80 % over the navy
constexpr Rgb kOuterWave = 0x85A5C4;  // and at 60 %
constexpr Rgb kLetters = 0xFFFFFF;
constexpr Rgb kBar = 0xE39A55;

// The metal shading across a cylinder, left to right: where each band starts, and its colour
// (the shading's colour in the band's middle).
constexpr std::array<std::pair<double, Rgb>, 4> kMetalBands{{
    {0.0, 0xABB2B9},
    {0.28, 0xD6DCE2},
    {0.5, 0xA9B1B8},
    {0.75, 0x747C85},
}};

using Point = std::pair<double, double>;

// Draws in the logo's units into the box of the page.
class Canvas {
public:
    Canvas(int x, int y, int width, int height)
        : scale_(std::min(std::max(width, 0) / kLogoWidth, std::max(height, 0) / kLogoHeight)),
          left_(x + (width - kLogoWidth * scale_) / 2),
          top_(y + (height - kLogoHeight * scale_) / 2) {}

    void shape(const std::vector<Point>& points, Rgb fill, double penWidth = 0, Rgb pen = 0) {
        drawing_.parts.emplace_back(PolygonItem{mapped(points), fill, thickness(penWidth), pen});
    }
    void line(const std::vector<Point>& points, double penWidth, Rgb pen) {
        drawing_.parts.emplace_back(PolylineItem{mapped(points), thickness(penWidth), pen});
    }
    void rect(double x, double y, double width, double height, Rgb fill) {
        shape({{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}}, fill);
    }
    // A cylinder standing on its rim: the metal in bands, the cap at the top, the rim below.
    void cylinder(double x, double top, double width, double height) {
        for (std::size_t i = 0; i < kMetalBands.size(); ++i) {
            const double from = kMetalBands[i].first;
            const double to = i + 1 < kMetalBands.size() ? kMetalBands[i + 1].first : 1.0;
            rect(x + width * from, top, width * (to - from), height, kMetalBands[i].second);
        }
        const double cx = x + width / 2;
        shape(arc(cx, top, width / 2, 0.8, 0, 360, 24), kCapFill, 0.2, kCapEdge);
        line(arc(cx, top + height, width / 2, 0.8, 180, 0, 12), 0.2, kRimEdge);
    }

    DrawingItem take() { return std::move(drawing_); }

    // Points on an ellipse from one angle to the other (degrees, clockwise on the page from the
    // right), in `steps` steps.
    static std::vector<Point> arc(double cx, double cy, double rx, double ry, double from, double to,
                                  int steps) {
        std::vector<Point> points;
        for (int i = 0; i <= steps; ++i) {
            const double angle = (from + (to - from) * i / steps) * std::numbers::pi / 180;
            points.emplace_back(cx + rx * std::cos(angle), cy + ry * std::sin(angle));
        }
        return points;
    }

private:
    std::vector<std::pair<int, int>> mapped(const std::vector<Point>& points) const {
        std::vector<std::pair<int, int>> out;
        out.reserve(points.size());
        for (const auto& [x, y] : points) {
            out.emplace_back(static_cast<int>(std::lround(left_ + x * scale_)),
                             static_cast<int>(std::lround(top_ + y * scale_)));
        }
        return out;
    }
    int thickness(double width) const {
        return width <= 0 ? 0 : std::max(1, static_cast<int>(std::lround(width * scale_)));
    }

    double scale_;
    double left_;
    double top_;
    DrawingItem drawing_;
};

// A rectangle with rounded corners, corner by corner clockwise from the top left.
std::vector<Point> roundedRect(double x, double y, double width, double height, double radius) {
    std::vector<Point> points;
    const std::array<std::pair<Point, double>, 4> corners{{
        {{x + radius, y + radius}, 180},
        {{x + width - radius, y + radius}, 270},
        {{x + width - radius, y + height - radius}, 0},
        {{x + radius, y + height - radius}, 90},
    }};
    for (const auto& [centre, from] : corners) {
        for (const Point& p : Canvas::arc(centre.first, centre.second, radius, radius, from, from + 90, 6))
            points.push_back(p);
    }
    return points;
}

}  // namespace

DrawingItem reportLogo(int x, int y, int width, int height) {
    Canvas logo(x, y, width, height);
    logo.shape(roundedRect(1, 1, 158, 62, 10), kNavy, 2, kNavyEdge);

    // The antenna: feed box, lower cylinder, coil former with its turns, the waves, upper cylinder.
    logo.rect(23.75, 55.5, 4.5, 3, kFeedBox);
    logo.cylinder(23.5, 35.5, 5, 20);
    logo.rect(24.95, 29, 2.1, 6.5, kFormer);
    for (const auto& [from, to] : std::array<Point, 7>{{{35.31, 34.76},
                                                        {34.39, 33.83},
                                                        {33.46, 32.9},
                                                        {32.53, 31.97},
                                                        {31.6, 31.04},
                                                        {30.67, 30.11},
                                                        {29.74, 29.19}}}) {
        logo.line({{24.7, from}, {27.3, to}}, 0.51, kCopper);
    }
    for (const auto& [radius, colour] : {std::pair{7.5, kInnerWave}, std::pair{11.62, kOuterWave}}) {
        logo.line(Canvas::arc(26, 32.25, radius, radius, 145, 215, 8), 0.8, colour);
        logo.line(Canvas::arc(26, 32.25, radius, radius, -35, 35, 8), 0.8, colour);
    }
    logo.cylinder(23.5, 9, 5, 20);

    // The letters and the bar under them.
    logo.shape({{52, 14}, {59.2, 14}, {66.4, 38.48}, {73.6, 14}, {80.8, 14}, {70.36, 50}, {62.44, 50}},
               kLetters);
    logo.shape({{85.12, 14}, {92.32, 14}, {113.92, 50}, {106.72, 50}}, kLetters);
    logo.shape({{106.72, 14}, {113.92, 14}, {92.32, 50}, {85.12, 50}}, kLetters);
    logo.rect(52, 54, 94, 3, kBar);
    return logo.take();
}

}  // namespace vx::report
