// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The finished pages handed on: as the report documents of mail mode.

#include <vector>

#include "platform/page/Page.h"
#include "report/ReportDocuments.h"

namespace vx::report {

// Mail mode's output step: each page as a placeable Windows metafile, then MakeReportDocuments
// on them. Nothing is written outside the documents folder.
ReportDocumentsResult makeDocumentsFromPages(const std::vector<platform::Page>& pages,
                                             const ReportDocumentsSetup& setup);

}  // namespace vx::report
