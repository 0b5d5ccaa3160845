// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's small logo on the report's page, drawn as shapes: a few kilobytes in a page
// metafile where a picture of it took a hundred, and sharp at any zoom.

#include "platform/page/Page.h"

namespace vx::report {

// The logo the windows show (assets/VX_logo_small.svg), its shading laid out in bands of
// colour, fitted into the box with its own proportions and centred there.
platform::DrawingItem reportLogo(int x, int y, int width, int height);

}  // namespace vx::report
