// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One page as a picture file: SVG, with its texts as text, or PNG.

#include <filesystem>
#include <string>

#include "base/Status.h"
#include "platform/page/Page.h"

namespace vx::platform {

// Replaces `path` only when the whole file was written. Both need a running QGuiApplication
// (fonts), and fail without one.

// `title` and `description` go into the SVG's own title and description.
Status writeSvg(const Page& page, const std::filesystem::path& path, const std::string& title,
                const std::string& description);

// At `dotsPerInch` (1 to 300).
Status writePng(const Page& page, const std::filesystem::path& path, double dotsPerInch);

}  // namespace vx::platform
