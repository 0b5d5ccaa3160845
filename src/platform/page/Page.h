// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A generic page: drawing items in thousandths of an inch from the page's top-left corner.
// Every output (screen, printer, PDF, Windows metafile) draws the same list.

#include <QImage>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace vx::platform {

struct Font {
    std::string face = "Arial";  // asked for by name; fontconfig supplies a substitute
    int pointSize = 10;
    bool bold = false;
    bool italic = false;
};

enum class Align : std::uint8_t { Left, Right, Center };

// Colour as 0xRRGGBB.
using Rgb = std::uint32_t;
inline constexpr Rgb kBlack = 0x000000;
inline constexpr Rgb kWhite = 0xFFFFFF;

// Text whose baseline-independent top-left is (x, y). With a width, the text is aligned
// inside [x, x + width]; without one (width 0) it starts at x. A text to fit its width that
// would run past it (a long name, a wide substitute font) is set in the largest smaller size
// that fits, on the baseline it would have had: never cut, never beyond its box.
struct TextItem {
    int x = 0, y = 0, width = 0, height = 0;
    std::string text;  // UTF-8
    Font font;
    Align align = Align::Left;
    Rgb color = kBlack;
    bool fit = false;
};

struct LineItem {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int penWidth = 10;  // thousandths of an inch
    Rgb color = kBlack;
};

// An open or closed chain of straight segments (coil windings, dimension arrows).
struct PolylineItem {
    std::vector<std::pair<int, int>> points;
    int penWidth = 10;
    Rgb color = kBlack;
};

struct BoxItem {
    int x = 0, y = 0, width = 0, height = 0;
    int penWidth = 10;
    Rgb color = kBlack;
    bool filled = false;
    Rgb fill = kWhite;
};

// A group frame with its caption set into the top edge.
struct FrameItem {
    int x = 0, y = 0, width = 0, height = 0;
    std::string caption;
    Font font;
    int penWidth = 10;
};

// A raster picture scaled into its box.
struct PictureItem {
    int x = 0, y = 0, width = 0, height = 0;
    QImage image;
};

// A filled closed shape; with a pen width, its outline too.
struct PolygonItem {
    std::vector<std::pair<int, int>> points;
    Rgb fill = kBlack;
    int penWidth = 0;  // 0: no outline
    Rgb color = kBlack;
};

// A picture made of shapes and lines in page coordinates (a logo): small in every output, sharp
// at any size. The renderers draw it as one picture and leave nothing of it behind, so what
// follows it is drawn exactly as it would be without it.
struct DrawingItem {
    std::vector<std::variant<PolygonItem, PolylineItem>> parts;
};

using PageItem =
    std::variant<TextItem, LineItem, PolylineItem, BoxItem, FrameItem, PictureItem, PolygonItem, DrawingItem>;

struct Page {
    int width = 8000;  // the metafile window: 8 by 11.69 inches
    int height = 11690;
    std::vector<PageItem> items;
};

}  // namespace vx::platform
