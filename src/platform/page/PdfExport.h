// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pages as a PDF with real, extractable text: one PDF page per page, at the page's size.

#include <filesystem>
#include <vector>

#include "base/Status.h"
#include "platform/page/Page.h"

namespace vx::platform {

// Replaces `path` only when the whole document was written. Needs a running
// QGuiApplication; fails without one, and when there are no pages.
Status writePdf(const std::vector<Page>& pages, const std::filesystem::path& path);

}  // namespace vx::platform
