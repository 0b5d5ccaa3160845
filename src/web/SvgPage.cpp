// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/SvgPage.h"

#include <cstdio>

#include "platform/page/ArialMetrics.h"
#include "platform/page/PageLayout.h"
#include "platform/page/Windows1252.h"

namespace vx::web {

namespace {

using namespace platform;

// Builds one SVG string from a list of page items. svgOf opens the element, paints a white ground
// over the view box and visits the items in turn with ItemWriter, whose overloads append their
// markup to that one string through a reference. List order is therefore paint order: what comes
// later covers what came before. Text is measured with Arial's widths and its baseline worked out
// before it is written, so size and position do not wait for the font the browser picks.
std::string colour(Rgb rgb) {
    // Eight bytes hold the # sign, six hex digits and the terminator; the mask keeps the number
    // within 24 bits, so it never needs a seventh digit.
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(rgb & 0xFFFFFF));
    return text;
}

// Works byte by byte, which leaves UTF-8 text whole: no byte of a multi-byte character equals one
// of these four ASCII characters.
std::string escaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// The points (0,0) and (10,5) become "0,0 10,5".
std::string points(const std::vector<std::pair<int, int>>& list) {
    std::string out;
    for (const auto& [x, y] : list) {
        if (!out.empty()) out += ' ';
        out += std::to_string(x) + ',' + std::to_string(y);
    }
    return out;
}

// The result starts with a space, so callers can put it straight after a closing quote. A width of
// zero or less means no outline. Square caps go with mitred corners, which keeps boxes sharp; the
// other caps go with round joins.
std::string stroke(int width, Rgb rgb, const char* cap) {
    if (width <= 0) return " stroke=\"none\"";
    return " stroke=\"" + colour(rgb) + "\" stroke-width=\"" + std::to_string(width) +
           "\" stroke-linecap=\"" + cap + "\" stroke-linejoin=\"" +
           (std::string_view(cap) == "square" ? "miter" : "round") + "\"";
}

// Only the measuring uses the Windows-1252 form; the markup gets the text as it came.
int textWidth(const std::string& text, int em, bool bold) {
    return arialTextWidth(toWindows1252(text), em, bold);
}

// Text with its top at y: on the baseline Arial's ascent puts it.
void text(std::string& out, int x, int top, int em, const Font& font, Rgb rgb, const std::string& content) {
    // Multiplying first matters in whole numbers: em / kArialUnitsPerEm on its own would drop the
    // fraction before the ascent is applied.
    const int baseline = top + em * kArialAscent / kArialUnitsPerEm;
    out += "<text x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(baseline) + "\" font-size=\"" +
           std::to_string(em) + "\" font-family=\"Arial, 'Liberation Sans', Helvetica, sans-serif\"";
    if (isBoldFont(font)) out += " font-weight=\"bold\"";
    if (font.italic) out += " font-style=\"italic\"";
    out += " fill=\"" + colour(rgb) + "\">" + escaped(content) + "</text>";
}

// The visitor for std::visit, one overload for each item type. It holds a reference, so the const
// overloads can still append, and the string has to outlive the writer.
struct ItemWriter {
    std::string& out;

    void operator()(const TextItem& t) const {
        if (t.text.empty()) return;
        const bool bold = isBoldFont(t.font);
        // The lambda measures this text at whatever size it is asked for, in the weight it will be
        // drawn in; the wrong weight would fit the wrong width.
        const int em = fittedEmSize(t, [&](int size) { return textWidth(t.text, size, bold); });
        // The shift comes from the font's own size and the fitted one, and text() then adds the
        // ascent for the fitted size.
        const int top = t.y + baselineShift(fontEmSize(t.font), em);
        text(out, alignedTextLeft(t, textWidth(t.text, em, bold)), top, em, t.font, t.color, t.text);
    }
    void operator()(const LineItem& l) const {
        out += "<line x1=\"" + std::to_string(l.x1) + "\" y1=\"" + std::to_string(l.y1) + "\" x2=\"" +
               std::to_string(l.x2) + "\" y2=\"" + std::to_string(l.y2) + "\"" +
               stroke(l.penWidth, l.color, "round") + "/>";
    }
    void operator()(const PolylineItem& l) const {
        // A single point makes no line, so nothing is written.
        if (l.points.size() < 2) return;
        out += "<polyline points=\"" + points(l.points) + "\" fill=\"none\"" +
               stroke(l.penWidth, l.color, "round") + "/>";
    }
    void operator()(const BoxItem& b) const {
        out += "<rect x=\"" + std::to_string(b.x) + "\" y=\"" + std::to_string(b.y) + "\" width=\"" +
               std::to_string(b.width) + "\" height=\"" + std::to_string(b.height) + "\" fill=\"" +
               (b.filled ? colour(b.fill) : std::string("none")) + "\"" +
               stroke(b.penWidth, b.color, "square") + "/>";
    }
    void operator()(const FrameItem& f) const {
        // The outline is an ordinary unfilled box; the white passed as its fill goes unused
        // because the flag before it is false.
        operator()(BoxItem{f.x, f.y, f.width, f.height, f.penWidth, kBlack, false, kWhite});
        if (f.caption.empty()) return;
        const int em = fontEmSize(f.font);
        const CaptionPlace place = captionPlace(f, textWidth(f.caption, em, isBoldFont(f.font)));
        // White over the outline makes the gap the caption stands in. The order outline, gap,
        // caption must stay, since SVG paints later elements on top.
        out += "<rect x=\"" + std::to_string(place.gapX) + "\" y=\"" + std::to_string(place.gapY) +
               "\" width=\"" + std::to_string(place.gapWidth) + "\" height=\"" +
               std::to_string(place.gapHeight) + "\" fill=\"#ffffff\" stroke=\"none\"/>";
        text(out, place.textX, place.textY, em, f.font, kBlack, f.caption);
    }
    void operator()(const PolygonItem& shape) const {
        // Fewer than three points enclose no area.
        if (shape.points.size() < 3) return;
        out += "<polygon points=\"" + points(shape.points) + "\" fill=\"" + colour(shape.fill) + "\"" +
               stroke(shape.penWidth, shape.color, "round") + "/>";
    }
    void operator()(const DrawingItem& drawing) const {
        out += "<g>";
        // The parts go through this same writer, so they land in the same string, in their own
        // order, inside the group.
        for (const auto& part : drawing.parts) std::visit(*this, part);
        out += "</g>";
    }
    void operator()(const PictureItem&) const {
        // The drawings of the web page have no raster pictures.
    }
};

}  // namespace

std::string svgOf(const std::vector<PageItem>& items, int width, int height) {
    std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " +
                      std::to_string(pageExtent(width)) + " " + std::to_string(pageExtent(height)) +
                      "\" role=\"img\">";
    // Comes before the items so that it lies beneath them. Its white is also that of the caption
    // gaps, which is why those do not show as patches.
    out += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>";
    const ItemWriter write{out};
    for (const PageItem& item : items) std::visit(write, item);
    out += "</svg>";
    return out;
}

}  // namespace vx::web
