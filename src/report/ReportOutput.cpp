// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/ReportOutput.h"

#include "platform/page/WmfWriter.h"

namespace vx::report {

ReportDocumentsResult makeDocumentsFromPages(const std::vector<platform::Page>& pages,
                                             const ReportDocumentsSetup& setup) {
    std::vector<std::string> metafiles;
    metafiles.reserve(pages.size());
    for (const platform::Page& page : pages) metafiles.push_back(platform::writeWmf(page));
    return MakeReportDocuments(metafiles, setup);
}

}  // namespace vx::report
