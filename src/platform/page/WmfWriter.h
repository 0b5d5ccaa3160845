// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The page as a placeable Windows metafile, the form in which the report documents embed
// each page.

#include <string>

#include "platform/page/Page.h"

namespace vx::platform {

// One unit is a thousandth of an inch: the placeable header's bounding box and the window
// are the page's size (8000 by 11690), 1000 units per inch. Text is written in
// Windows-1252 ('?' for what it lacks), in fonts asked for by name with Arial's advance
// widths, so that a reader substituting another face still places every character where
// Arial would. Coordinates outside the 16-bit range are clamped to it.
std::string writeWmf(const Page& page);

}  // namespace vx::platform
