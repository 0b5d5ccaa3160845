// SPDX-License-Identifier: GPL-3.0-or-later
// The report documents on a disk that fills up: vxcalc report --documents runs with a file
// size limit walked over the bytes it writes (a write past the limit fails as on a full
// disk). Whatever write fails, the program says it failed and why, the earlier Report.RTF stays
// byte for byte, and nothing of the run is left in the documents folder.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "support/FolderTest.h"
#include "support/ProgramRun.h"
#include "support/TestFiles.h"

namespace vx::files {
namespace {

namespace fs = std::filesystem;
using vx::testing::FolderTest;
using vx::testing::slurp;

// vxcalc ARGS... in folder, every file it writes limited to `limit` bytes (none when negative).
// The signal a write past the limit raises is left at its default, which ends a program that does
// not ignore it itself.
vx::testing::ProgramRun vxcalcLimited(const fs::path& folder, const std::vector<std::string>& args,
                                      long limit) {
    std::vector<std::string> argv = {"/bin/sh", "-c", "export QT_QPA_PLATFORM=offscreen; exec \"$@\"", "sh"};
    if (limit >= 0) argv.insert(argv.end(), {"/usr/bin/prlimit", "--fsize=" + std::to_string(limit), "--"});
    argv.push_back(VXCALC);
    argv.insert(argv.end(), args.begin(), args.end());
    return vx::testing::runProgram(std::move(argv), folder);
}

using FaultReportDocumentsTest = FolderTest;

TEST_F(FaultReportDocumentsTest, AFullDiskKeepsTheEarlierReportDocument) {
    const fs::path dq = folder_ / "DQ";
    const auto saved = vxcalcLimited(
        folder_, {"save", "--dir", ".", "F=7.15", "CD=2.5", "LD=6.3", "WD=0.04", "SP=0.04", "CCD=1.5"}, -1);
    ASSERT_EQ(saved.status, 0) << saved.err;
    ASSERT_EQ(vxcalcLimited(folder_, {"users", "--dir", ".", "add", "Ada A1"}, -1).status, 0);
    const std::vector<std::string> report = {"report", "--dir", ".", "726.ini", "--documents"};
    ASSERT_EQ(vxcalcLimited(folder_, report, -1).status, 0);
    const std::string earlier = slurp(dq / "Report.RTF");
    ASSERT_GT(earlier.size(), 1000u);

    // Limits at the small files' edges, then through the run document and its copy.
    std::set<long> limits = {0, 1, 2, 100, 200, 300, 512, 1024, 4096};
    for (long limit = 8192; limit < static_cast<long>(earlier.size()) + 8192; limit += 8192)
        limits.insert(limit);
    limits.insert(static_cast<long>(earlier.size()) - 1);
    for (long limit : limits) {
        SCOPED_TRACE("file size limit " + std::to_string(limit));
        const auto run = vxcalcLimited(folder_, report, limit);
        const std::string now = slurp(dq / "Report.RTF");
        if (limit < static_cast<long>(earlier.size())) {
            EXPECT_EQ(run.status, 1);
            EXPECT_TRUE(now == earlier) << "Report.RTF changed: " << now.size() << " bytes";
            // The limit holds for the message too; above a few hundred bytes it is there, with
            // the system's reason.
            if (limit >= 300) {
                EXPECT_NE(run.err.find("File too large"), std::string::npos) << run.err;
            }
        } else {
            // A new report document, whole: the same length (the picture numbers differ).
            EXPECT_EQ(now.size(), earlier.size());
        }
        // Nothing of the run is left beside the documents.
        for (const auto& entry : fs::directory_iterator(dq)) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == "Report.RTF" || (name.starts_with("dq") && name.ends_with(".html"))) << name;
        }
    }
    // Without a limit the documents are written again.
    EXPECT_EQ(vxcalcLimited(folder_, report, -1).status, 0);
    EXPECT_EQ(slurp(dq / "Report.RTF").size(), earlier.size());
}

}  // namespace
}  // namespace vx::files
