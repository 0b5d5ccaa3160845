// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Page items as an SVG drawing, for the web page: the same items the desktop paints, laid out
// by the same rules (Arial's metrics, the fitted sizes, the captions' gaps).

#include <string>
#include <vector>

#include "platform/page/Page.h"

namespace vx::web {

// An <svg> element whose view box is `width` by `height` thousandths of an inch; it scales to
// the box the page gives it.
std::string svgOf(const std::vector<platform::PageItem>& items, int width, int height);

}  // namespace vx::web
