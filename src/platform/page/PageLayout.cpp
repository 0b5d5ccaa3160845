// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/page/PageLayout.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/page/ArialMetrics.h"

namespace vx::platform {

namespace {
constexpr int kCaptionIndent = 100;  // from the frame's left edge to the caption's gap
constexpr int kCaptionPadding = 30;  // blank either side of the caption
}  // namespace

int pageExtent(int extent) {
    return std::clamp(extent, 1, 32767);
}

int fontEmSize(const Font& font) {
    const long em = std::lround(std::clamp(font.pointSize, 1, 1000) * 1000.0 / 72.0);
    return static_cast<int>(std::max(1L, em));
}

bool isBoldFont(const Font& font) {
    if (font.bold) return true;
    const std::string suffix = " bold";
    if (font.face.size() < suffix.size()) return false;
    return std::equal(suffix.rbegin(), suffix.rend(), font.face.rbegin(),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

int fittedEmSize(const TextItem& item, const std::function<int(int emSize)>& widthAt) {
    const int em = fontEmSize(item.font);
    if (!item.fit || item.width <= 0) return em;
    const int width = widthAt(em);
    if (width <= item.width) return em;
    // Widths grow about in step with the size; the rounding of advances may need a step more.
    int fitted = std::clamp(static_cast<int>(static_cast<long long>(em) * item.width / width), 1, em);
    while (fitted > 1 && widthAt(fitted) > item.width) --fitted;
    return fitted;
}

int baselineShift(int emSize, int fittedEm) {
    const auto ascent = [](int em) { return static_cast<long long>(em) * kArialAscent; };
    return static_cast<int>((ascent(emSize) - ascent(fittedEm) + kArialUnitsPerEm / 2) / kArialUnitsPerEm);
}

int alignedTextLeft(const TextItem& item, int textWidth) {
    if (item.width <= 0) return item.x;
    switch (item.align) {
        case Align::Right:
            return item.x + item.width - textWidth;
        case Align::Center:
            return item.x + (item.width - textWidth) / 2;
        case Align::Left:
            break;
    }
    return item.x;
}

int lineHeight(int emSize) {
    return static_cast<int>(
        (static_cast<long long>(emSize) * (kArialAscent + kArialDescent) + kArialUnitsPerEm / 2) /
        kArialUnitsPerEm);
}

CaptionPlace captionPlace(const FrameItem& frame, int captionWidth) {
    const int height = lineHeight(fontEmSize(frame.font));
    CaptionPlace place;
    place.gapX = frame.x + kCaptionIndent;
    place.gapWidth = captionWidth + 2 * kCaptionPadding;
    place.textX = place.gapX + kCaptionPadding;
    place.textY = frame.y - height / 2;
    place.gapY = place.textY;
    place.gapHeight = height;
    return place;
}

}  // namespace vx::platform
