// SPDX-License-Identifier: GPL-3.0-or-later
// vxcalc report, run as its own process on real files in a temporary folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "SavedDesignTest.h"
#include "shell/UserFile.h"
#include "support/ProgramRun.h"
#include "support/RtfPictures.h"
#include "support/TempFolder.h"
#include "support/TestFiles.h"
#include "support/Wmf2Svg.h"

namespace {

namespace fs = std::filesystem;
using Outcome = vx::testing::ProgramRun;
using vx::testing::runTool;

Outcome vxcalc(std::vector<std::string> args) {
    return vx::testing::runVxcalc(std::move(args));
}

// The pieces of text between separators, the empty ones too unless told.
std::vector<std::string> split(const std::string& text, char separator, bool skipEmpty = false) {
    std::vector<std::string> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = std::min(text.find(separator, start), text.size());
        if (end > start || !skipEmpty) parts.push_back(text.substr(start, end - start));
        if (end == text.size()) return parts;
        start = end + 1;
    }
}

// The lines of a program's output, each ended by a line end.
std::vector<std::string> lines(const std::string& out) {
    if (out.empty()) return {};
    return split(out.ends_with('\n') ? out.substr(0, out.size() - 1) : out, '\n');
}

using ReportCommand = vx::testing::SavedDesignTest;

TEST_F(ReportCommand, PdfHasOnePagePerDesignerInKeyOrderWithTheValuesAsPrinted) {
    addDesigners({"charlie Brown", "Alice Smith", "bob Jones"});
    const Outcome report = vxcalc({"report", "--dir", dir(), design_, "--pdf", path("report.pdf")});
    ASSERT_EQ(report.status, 0) << report.err;
    EXPECT_EQ(report.out, path("report.pdf") + "\n");

    const Outcome text = runTool("pdftotext", {"-layout", path("report.pdf"), "-"});
    ASSERT_EQ(text.status, 0) << text.err;
    const std::vector<std::string> pages = split(text.out, '\f', true);
    ASSERT_EQ(pages.size(), 3u);
    const char* names[] = {"Alice Smith", "bob Jones", "charlie Brown"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const std::string& page = pages[static_cast<std::size_t>(i)];
        for (const char* expected : {"2,100.86", "7.1000", "Mhz", "VX *Zenna* Antenna designed for",
                                     "All linear measurements are in", "inches", "Print Date:",
                                     "Designed By:", "Cylinder Capacitance in pFd", "Source Coil Wire Length",
                                     "When completed the entire antenna should be waterproofed."}) {
            EXPECT_NE(page.find(expected), std::string::npos) << expected << "\n" << page;
        }
        EXPECT_NE(page.find(names[i]), std::string::npos) << names[i];
        for (int j = 0; j < 3; ++j) {
            if (j != i) {
                EXPECT_EQ(page.find(names[j]), std::string::npos);
            }
        }
    }
}

TEST_F(ReportCommand, DocumentsAreWrittenIntoTheFoldersDQAndTheirPathsPrinted) {
    addDesigners({"Alice", "Bob"});
    const Outcome report = vxcalc({"report", "--dir", dir(), design_, "--documents"});
    ASSERT_EQ(report.status, 0) << report.err;
    const std::vector<std::string> printed = lines(report.out);
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_TRUE(std::regex_search(printed[0], std::regex("/DQ/dq[1-9][0-9]\\.html$"))) << printed[0];
    EXPECT_TRUE(printed[1].ends_with("/DQ/Report.RTF"));
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder() / "DQ"))
        left.push_back(entry.path().filename().string());
    std::ranges::sort(left);
    ASSERT_EQ(left.size(), 2u);  // the page metafiles and the run document are gone
    EXPECT_EQ(left[0], "Report.RTF");
    EXPECT_TRUE(left[1].starts_with("dq"));
}

TEST_F(ReportCommand, WithoutDesignersThereIsNoPdfButTheDocumentsStillHaveTheirHtmlPage) {
    const Outcome pdf = vxcalc({"report", "--dir", dir(), design_, "--pdf", path("none.pdf")});
    EXPECT_EQ(pdf.status, 1);
    EXPECT_EQ(pdf.err,
              "vxcalc report: there are no designer profiles in " + dir() +
                  ", and the report has a page for each\nvxcalc report: add yours with: vxcalc users --dir " +
                  dir() + " add \"YOUR NAME AND CALL\"\n");
    EXPECT_FALSE(fs::exists(path("none.pdf")));

    // The HTML page is written, but a report without pages makes no document, and says so.
    const Outcome documents = vxcalc({"report", "--dir", dir(), design_, "--documents"});
    EXPECT_EQ(documents.status, 1) << documents.err;
    EXPECT_EQ(lines(documents.out).size(), 1u);
    EXPECT_NE(documents.err.find("vxcalc report: there are no pages, so no report document was made\n"),
              std::string::npos)
        << documents.err;
    EXPECT_FALSE(fs::exists(folder() / "DQ" / "Report.RTF"));
}

TEST_F(ReportCommand, ADocumentsFolderThatCannotBeUsedIsToldWithTheSystemsReason) {
    addDesigners({"Alice"});
    vx::testing::spit(folder() / "DQ", "a file where the folder should be");
    const Outcome report = vxcalc({"report", "--dir", dir(), design_, "--documents"});
    EXPECT_EQ(report.status, 1);
    EXPECT_EQ(report.out, "");
    EXPECT_EQ(report.err, "vxcalc report: The report document could not be written in " +
                              (folder() / "DQ").string() + ":\nvxcalc report: Not a directory.\n");
}

// The most pages the report documents are made for: small enough to mail (many mail servers
// refuse attachments above 10 MB), and each page read back by an independent reader.
TEST_F(ReportCommand, A255PageDocumentIsSmallEnoughToMailAndEveryPageReadsBack) {
    constexpr std::size_t kPages = 255;
    const auto designer = [](std::size_t n) {
        const std::string digits = std::to_string(n);
        return "Designer " + std::string(3 - digits.size(), '0') + digits;
    };
    {
        const auto file = vx::shell::UserFile::open(folder());
        ASSERT_TRUE(file) << file.reason();
        for (std::size_t i = 1; i <= kPages; ++i) {
            const std::string name = designer(i) + " " + std::string(26, 'W');  // 39 characters
            ASSERT_TRUE((*file)->insert(name)) << name;
        }
    }
    const Outcome report = vxcalc({"report", "--dir", dir(), design_, "--documents"});
    ASSERT_EQ(report.status, 0) << report.err;
    const std::string rtf = vx::testing::slurp(folder() / "DQ" / "Report.RTF");
    EXPECT_LE(rtf.size(), 10u * 1000 * 1000);

    // Each picture's data is the page's metafile after its placeable header, which the reader
    // takes as it is.
    const std::vector<std::string> pages = vx::testing::rtfPictures(rtf);
    ASSERT_EQ(pages.size(), kPages);
    // The reader is started for each page, a few at a time.
    vx::testing::TempFolder read;
    std::vector<vx::testing::SvgOfMetafile> svgs(pages.size());
    std::vector<std::thread> readers;
    constexpr std::size_t kReaders = 4;
    for (std::size_t r = 0; r < kReaders; ++r) {
        readers.emplace_back([&, r] {
            for (std::size_t i = r; i < pages.size(); i += kReaders) {
                const auto wmf = read / ("page" + std::to_string(i + 1) + ".wmf");
                vx::testing::spit(wmf, pages[i]);
                svgs[i] = vx::testing::wmf2svg(wmf);
            }
        });
    }
    for (auto& reader : readers) reader.join();
    for (std::size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE("page " + std::to_string(i + 1));
        ASSERT_EQ(svgs[i].run.status, 0) << svgs[i].run.err;
        const std::string texts = vx::testing::svgTexts(svgs[i].svg);
        for (const std::string& expected :
             {std::string("VX *Zenna* Antenna designed for"), std::string("7.1000"), std::string("2,100.86"),
              std::string("Designed By:"), designer(i + 1)})
            EXPECT_NE(texts.find(expected), std::string::npos) << expected;
    }
}

// A run that was killed left its own folder in DQ: the next run removes it, leaves the files
// someone put in DQ itself as they are (whatever their names), and makes nothing outside DQ.
TEST_F(ReportCommand, WhatKilledRunsLeftIsRemovedAndNothingIsMadeOutsideTheDocumentsFolder) {
    addDesigners({"Alice"});
    const fs::path dq = folder() / "DQ";
    fs::create_directories(dq / ".vx-run-killed0001");
    for (const fs::path& left : {dq / ".vx-run-killed0001" / "471.wmf", dq / ".vx-run-killed0001" / "47.RTF"})
        vx::testing::spit(left, "left by a run that was killed");
    const std::vector<std::string> placed = {"10.RTF", "1234567.WMF", "123.wmf", "47.RTF"};
    for (const std::string& name : placed) vx::testing::spit(dq / name, "placed by hand");
    vx::testing::TempFolder temporary;
    const vx::testing::ScopedEnv tmpdir("TMPDIR", temporary.path().string());
    const Outcome report = vxcalc({"report", "--dir", dir(), design_, "--documents"});
    ASSERT_EQ(report.status, 0) << report.err;
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dq)) left.push_back(entry.path().filename().string());
    std::ranges::sort(left);
    ASSERT_EQ(left.size(), 6u) << ::testing::PrintToString(left);
    EXPECT_EQ(std::vector<std::string>(left.begin(), left.begin() + 5),
              (std::vector<std::string>{"10.RTF", "123.wmf", "1234567.WMF", "47.RTF", "Report.RTF"}));
    EXPECT_TRUE(left[5].starts_with("dq"));
    for (const std::string& name : placed) EXPECT_EQ(vx::testing::slurp(dq / name), "placed by hand");
    // The temporary folder holds at most the runtime folder the graphics system asks for.
    for (const auto& entry : fs::directory_iterator(temporary.path()))
        EXPECT_TRUE(entry.path().filename().string().starts_with("runtime-")) << entry.path();
}

TEST_F(ReportCommand, FailuresExitWithOneAndAMessage) {
    addDesigners({"Alice"});
    const Outcome noFolder = vxcalc({"report", "--dir", dir(), design_, "--pdf", path("missing/r.pdf")});
    EXPECT_EQ(noFolder.status, 1);
    EXPECT_FALSE(noFolder.err.empty());

    vx::testing::TempFolder other;
    ASSERT_TRUE(fs::create_directory(other / "VX1.db"));  // no user file can open there
    const Outcome noUsers = vxcalc({"report", "--dir", other.path().string(), design_, "--documents"});
    EXPECT_EQ(noUsers.status, 1);
    EXPECT_NE(noUsers.err.find("VX1"), std::string::npos) << noUsers.err;
    EXPECT_FALSE(fs::exists(other / "DQ"));
}

TEST_F(ReportCommand, WrongCommandLinesExitWithTwo) {
    const std::vector<std::string> cases[] = {
        {"report"},
        {"report", design_},
        {"report", design_, "--pdf"},
        {"report", design_, "--pdf", "a.pdf", "--documents"},
        {"report", design_, "other.ini", "--documents"},
        {"report", design_, "--documents", "--bogus"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const Outcome r = vxcalc(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_FALSE(r.err.empty());
    }
    EXPECT_EQ(vxcalc({"report", "--dir", path("missing"), design_, "--documents"}).status, 1);
}

// Report.RTF as LibreOffice reads it: documents of one to four designers, converted to PDF in
// one call, give one page per designer, each with its own designer's name.
TEST(ReportReaders, LibreOfficeShowsEveryDesignerOnAPageOfItsOwn) {
    const std::string soffice = vx::testing::onPath("soffice");
    if (soffice == "soffice") GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    const char* names[] = {"Alice Smith", "Bob Jones", "Carol King", "Dave Brown"};
    vx::testing::TempFolder base;
    std::vector<std::string> convert{"--headless", "--convert-to", "pdf", "--outdir",
                                     (base / "pdf").string()};
    for (std::size_t count = 1; count <= 4; ++count) {
        const fs::path folder = base / ("designers" + std::to_string(count));
        fs::create_directory(folder);
        const Outcome saved = vxcalc(
            {"save", "--dir", folder.string(), "F=7.1", "CD=2", "LD=6", "WD=0.04", "SP=0.04", "CCD=1.5"});
        ASSERT_EQ(saved.status, 0) << saved.err;
        const auto users = vx::shell::UserFile::open(folder);
        ASSERT_TRUE(users) << users.reason();
        for (std::size_t i = 0; i < count; ++i) ASSERT_TRUE((*users)->insert(names[i]));
        const Outcome report =
            vxcalc({"report", "--dir", folder.string(), lines(saved.out).front(), "--documents"});
        ASSERT_EQ(report.status, 0) << report.err;
        const fs::path rtf = base / (std::to_string(count) + "-designers.rtf");
        fs::copy_file(folder / "DQ" / "Report.RTF", rtf);
        convert.push_back(rtf.string());
    }
    // A profile of its own, so that no other LibreOffice of the machine is asked.
    convert.insert(convert.begin(), "-env:UserInstallation=file://" + (base / "profile").string());
    const vx::testing::ScopedEnv home("HOME", base.path().string());
    const Outcome converted = runTool("soffice", convert);
    ASSERT_EQ(converted.status, 0) << converted.err;

    for (std::size_t count = 1; count <= 4; ++count) {
        SCOPED_TRACE(std::to_string(count) + " designers");
        const Outcome text =
            runTool("pdftotext", {(base / "pdf" / (std::to_string(count) + "-designers.pdf")).string(), "-"});
        ASSERT_EQ(text.status, 0) << text.err;
        const std::vector<std::string> pages = split(text.out, '\f', true);
        ASSERT_EQ(pages.size(), count);
        for (std::size_t page = 0; page < count; ++page) {
            SCOPED_TRACE("page " + std::to_string(page + 1));
            EXPECT_NE(pages[page].find("Cylinder Capacitance in pFd"), std::string::npos) << pages[page];
            for (std::size_t i = 0; i < count; ++i) {
                EXPECT_EQ(pages[page].find(names[i]) != std::string::npos, i == page) << names[i];
            }
        }
    }
}

}  // namespace
