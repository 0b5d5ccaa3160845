// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Layout rules shared by every renderer of a page, so that the screen, the printout, the
// PDF and the metafile put each item in the same place.

#include <functional>

#include "platform/page/Page.h"

namespace vx::platform {

// A page's width or height as the renderers use it: at least 1, at most 32767 units.
int pageExtent(int extent);

// Em size of the font in thousandths of an inch (10 pt gives 139), at least 1.
int fontEmSize(const Font& font);

// Bold by its flag or by its face's name ("Arial Rounded MT Bold").
bool isBoldFont(const Font& font);

// The em size a text item is set in: its font's, or, for a text to fit its width that would not,
// the largest smaller one at which `widthAt` (the text's width at an em size, by the renderer's
// own metrics) fits the width; at least 1.
int fittedEmSize(const TextItem& item, const std::function<int(int emSize)>& widthAt);

// How far the top of a text set at `fittedEm` lies below that of the font's own size, so that
// both share one baseline: the difference of Arial's ascents.
int baselineShift(int emSize, int fittedEm);

// Left edge of a text of `textWidth` laid into the item by its alignment.
int alignedTextLeft(const TextItem& item, int textWidth);

// Height of a line of text at `emSize`: Arial's character cell.
int lineHeight(int emSize);

// Where a frame's caption goes: its text's top-left corner, and the gap cut into the top
// edge behind it (a box in the page's background colour).
struct CaptionPlace {
    int textX = 0, textY = 0;
    int gapX = 0, gapY = 0, gapWidth = 0, gapHeight = 0;
};
CaptionPlace captionPlace(const FrameItem& frame, int captionWidth);

}  // namespace vx::platform
