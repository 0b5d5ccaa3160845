// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pages as a PDF with real, extractable text: one PDF page per page, at the page's size.

#include <filesystem>
#include <string>
#include <vector>

#include "base/Status.h"
#include "platform/page/Page.h"

namespace vx::platform {

// The bytes of the document, for the caller to write wherever it is asked to. Needs a running
// QGuiApplication; fails without one, and when there are no pages; `what` names the output in
// the messages.
Result<std::string> pdfDocument(const std::vector<Page>& pages, const std::string& what);

// The document as the file `path`, replaced only when the whole document was written.
Status writePdf(const std::vector<Page>& pages, const std::filesystem::path& path);

}  // namespace vx::platform
