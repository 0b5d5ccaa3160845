// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One page as a picture: SVG, with its texts as text, or PNG. The bytes, for the caller to write
// wherever it is asked to.

#include <string>

#include "base/Status.h"
#include "platform/page/Page.h"

namespace vx::platform {

// Both need a running QGuiApplication (fonts), and fail without one; `what` names the output
// in their messages.

// `title` and `description` go into the SVG's own title and description.
Result<std::string> svgPicture(const Page& page, const std::string& title, const std::string& description,
                               const std::string& what);

// At `dotsPerInch` (1 to 300).
Result<std::string> pngPicture(const Page& page, double dotsPerInch, const std::string& what);

}  // namespace vx::platform
