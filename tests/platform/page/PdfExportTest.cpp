// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "SamplePage.h"
#include "platform/page/PdfExport.h"
#include "support/GuiApplication.h"
#include "support/ProgramRun.h"
#include "support/TempFolder.h"
#include "support/TestFiles.h"

namespace vx::platform {
namespace {

class PdfExportTest : public ::testing::Test {
protected:
    void SetUp() override { vx::testing::ensureGuiApplication(); }
    std::filesystem::path file(const char* name) const { return dir_ / name; }

    // The text pdftotext extracts from pages first..last (0: to the end).
    static std::string textOf(const std::filesystem::path& pdf, int first = 1, int last = 0) {
        std::vector<std::string> args = {"-layout", "-f", std::to_string(first)};
        if (last > 0) args.insert(args.end(), {"-l", std::to_string(last)});
        args.insert(args.end(), {pdf.string(), "-"});
        const auto run = vx::testing::runTool("pdftotext", args);
        if (run.status != 0) return "pdftotext failed: " + run.err;
        return run.out;
    }

    static Page pageSaying(const std::string& text) {
        Page page = vx::testing::samplePage();
        TextItem t;
        t.x = 500;
        t.y = 9700;
        t.text = text;
        page.items.emplace_back(t);
        return page;
    }

    vx::testing::TempFolder dir_;
};

TEST_F(PdfExportTest, OnePdfPagePerPageWithRealText) {
    const auto pdf = file("report.pdf");
    ASSERT_TRUE(writePdf({pageSaying("Designed By: Alice"), pageSaying("Designed By: bob")}, pdf).isOk());
    const std::string first = textOf(pdf, 1, 1), second = textOf(pdf, 2, 2);
    for (const char* text :
         {"Left aligned", "Right aligned", "Centred title", "Cylinders", "Wire \xC3\x98 2\xC2\xBD in"}) {
        EXPECT_NE(first.find(text), std::string::npos) << text << " in " << first;
        EXPECT_NE(second.find(text), std::string::npos) << text;
    }
    EXPECT_NE(first.find("Designed By: Alice"), std::string::npos);
    EXPECT_EQ(first.find("bob"), std::string::npos);
    EXPECT_NE(second.find("Designed By: bob"), std::string::npos);
    EXPECT_EQ(textOf(pdf, 3).rfind("pdftotext failed", 0), 0u) << "a third page";
}

TEST_F(PdfExportTest, PagesHaveThePagesSize) {
    const auto pdf = file("size.pdf");
    ASSERT_TRUE(writePdf({Page{}}, pdf).isOk());
    const auto info = vx::testing::runTool("pdfinfo", {pdf.string()});
    ASSERT_EQ(info.status, 0) << info.err;
    EXPECT_NE(info.out.find("Page size:       576 x 842 pts"), std::string::npos);  // 8 by 11.69 inches
}

TEST_F(PdfExportTest, FailuresNameTheFileAndLeaveEarlierOnesAlone) {
    const auto pdf = file("kept.pdf");
    vx::testing::spit(pdf, "earlier");
    const Status none = writePdf({}, pdf);
    EXPECT_FALSE(none.isOk());
    EXPECT_NE(none.reason().find("kept.pdf"), std::string::npos);
    EXPECT_EQ(vx::testing::slurp(pdf), "earlier");

    const auto missing = file("no such folder") / "x.pdf";
    const Status failed = writePdf({Page{}}, missing);
    EXPECT_FALSE(failed.isOk());
    EXPECT_NE(failed.reason().find("x.pdf"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(missing));
}

}  // namespace
}  // namespace vx::platform
