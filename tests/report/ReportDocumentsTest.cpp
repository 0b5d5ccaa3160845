// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>

#include "platform/files/FileFaults.h"
#include "report/ReportDocuments.h"
#include "support/Golden.h"
#include "support/TempFolder.h"
#include "support/TestFiles.h"

namespace vx::report {
namespace {

namespace fs = std::filesystem;
using vx::testing::expectGolden;
using vx::testing::slurp;
using vx::testing::spit;
using vx::testing::TempFolder;

// Run 47, picture number 1234567890.
std::int64_t fixedRandom(std::int64_t low, std::int64_t high) {
    if (low == 11 && high == 99) return 47;
    EXPECT_EQ(low, 1111111111);
    EXPECT_EQ(high, 1410065407);
    return 1234567890;
}

// A placeable header of 22 bytes 0xAA, then `body` bytes counting 0, 1, 2 ...
std::string metafileBytes(std::size_t body) {
    std::string bytes(22, '\xAA');
    for (std::size_t i = 0; i < body; ++i) bytes += static_cast<char>(i & 0xFF);
    return bytes;
}

std::string hexOfCounting(std::size_t from, std::size_t count) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (std::size_t i = from; i < from + count; ++i) {
        text += kDigits[(i & 0xFF) >> 4];
        text += kDigits[i & 0xF];
    }
    return text;
}

std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(ColorToHtml, GivesRedGreenBlueOfAWindowsColour) {
    const struct {
        WindowsColour colour;
        const char* html;
    } cases[] = {
        {0xFFFFFF, "FFFFFF"}, {0, "000000"},        {0x0000FF, "FF0000"},
        {0xFF0000, "0000FF"}, {0x00FF00, "00FF00"}, {0x7F123456, "563412"},  // fourth byte ignored
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.colour);
        EXPECT_EQ(ColorToHtml(c.colour), c.html);
    }
}

TEST(AppendMetafileHex, SkipsThePlaceableHeaderAndBreaksLinesEvery128Digits) {
    TempFolder dir;
    const struct {
        std::size_t size;
        std::string hex;
    } cases[] = {
        {0, ""},
        {21, ""},
        {22, ""},
        {23, "00"},
        {86, hexOfCounting(0, 64) + "\r\n"},
        {87, hexOfCounting(0, 64) + "\r\n" + hexOfCounting(64, 1)},
        {150, hexOfCounting(0, 64) + "\r\n" + hexOfCounting(64, 64) + "\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        std::string bytes = metafileBytes(c.size > 22 ? c.size - 22 : 0);
        bytes.resize(c.size);
        spit(dir / "page.wmf", bytes);
        EXPECT_EQ(AppendMetafileHex(dir / "page.wmf", dir / "out.rtf", nullptr), HexResult::Done);
        EXPECT_EQ(slurp(dir / "out.rtf"), c.hex);
    }
}

TEST(AppendMetafileHex, ReportsAMissingMetafileOrAnRtfFileThatCannotBeMade) {
    TempFolder dir;
    EXPECT_EQ(AppendMetafileHex(dir / "missing.wmf", dir / "out.rtf", nullptr),
              HexResult::MetafileUnreadable);
    EXPECT_FALSE(fs::exists(dir / "out.rtf"));
    spit(dir / "page.wmf", metafileBytes(4));
    EXPECT_EQ(AppendMetafileHex(dir / "page.wmf", dir / "no-folder" / "out.rtf", nullptr),
              HexResult::RtfUnavailable);
}

TEST(AppendMetafileHex, AppendsToAnOpenRtfFile) {
    TempFolder dir;
    spit(dir / "page.wmf", metafileBytes(2));
    auto rtf = platform::NewFile::create(dir / "out.rtf");
    ASSERT_TRUE(rtf);
    rtf->write("head:");
    EXPECT_EQ(AppendMetafileHex(dir / "page.wmf", dir / "ignored.rtf", &*rtf), HexResult::Done);
    rtf->write(":tail");
    ASSERT_TRUE(rtf->commit());
    EXPECT_EQ(slurp(dir / "out.rtf"), "head:0001:tail");
    EXPECT_FALSE(fs::exists(dir / "ignored.rtf"));
}

// A full disk under the open RTF file: the digits did not all get there, and it says so.
TEST(AppendMetafileHex, AWriteThatFailsGivesTwo) {
    TempFolder dir;
    spit(dir / "page.wmf", metafileBytes(200));
    for (const bool open : {true, false}) {
        SCOPED_TRACE(open);
        auto rtf = platform::NewFile::create(dir / "out.rtf");
        ASSERT_TRUE(rtf);
        platform::FileFaults::failAt(1);
        EXPECT_EQ(AppendMetafileHex(dir / "page.wmf", dir / "own.rtf", open ? &*rtf : nullptr),
                  HexResult::RtfUnavailable);
        platform::FileFaults::reset();
    }
}

class RtfDocument : public ::testing::Test {
protected:
    void SetUp() override {
        auto opened = openDocumentsFolder(dir_.path());
        ASSERT_TRUE(opened) << opened.reason();
        documents_ = std::move(opened).value();
        run_.documents = documents_.get();
        run_.runNumber = 47;
        run_.random = fixedRandom;
    }
    void TearDown() override { platform::FileFaults::reset(); }
    void writePages(unsigned count, std::size_t body = 70) {
        for (unsigned page = 1; page <= count; ++page) spit(run_.pageMetafile(page), metafileBytes(body));
    }
    TempFolder dir_;
    std::unique_ptr<platform::SharedFolder> documents_;
    DocumentRun run_;
};

TEST_F(RtfDocument, TwoPagesGiveTwoPictureGroupsWithOnePictureNumber) {
    writePages(2, 3);
    ASSERT_EQ(BuildRtfDocument(run_, 2, 0, 500, 500, dir_ / "47.RTF"), RtfResult::Done);
    const std::string rtf = slurp(dir_ / "47.RTF");
    expectGolden(rtf, "report/builder-two-pages.rtf");
    EXPECT_EQ(countOf(rtf, "{\\pict"), 2u);
    EXPECT_EQ(
        countOf(rtf, "\\bliptag1234567890\\blipupi-58{\\*\\blipuid b09f3721717b6ae0a7a87d1234567890}\r\n"),
        2u);
    EXPECT_EQ(countOf(rtf, "\\picscalex100\\picscaley100"), 2u);
    // The second page is a paragraph of its own that starts a page.
    EXPECT_EQ(countOf(rtf, "}}{\\insrsid13835495 \r\n\\par }\\pard\\plain\\ql \\li0\\ri0\\pagebb\\widctlpar"),
              1u);
    EXPECT_EQ(countOf(rtf, "\\paperw11906\\paperh16838\\margl500\\margt500\\widowctrl"), 1u);
    EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0", 0), 0u);
    EXPECT_TRUE(rtf.ends_with("000102}}{\\insrsid13835495 \r\n\\par }}"));
}

TEST_F(RtfDocument, WritesTheScaleGivenAndHundredForZero) {
    writePages(1);
    for (const auto& [scale, text] : {std::pair{0, "\\picscalex100\\picscaley100\\piccropl0"},
                                      std::pair{5, "\\picscalex5\\picscaley5\\piccropl0"},
                                      std::pair{255, "\\picscalex255\\picscaley255\\piccropl0"}}) {
        SCOPED_TRACE(scale);
        ASSERT_EQ(BuildRtfDocument(run_, 1, static_cast<std::uint8_t>(scale), 500, 500, dir_ / "47.RTF"),
                  RtfResult::Done);
        EXPECT_EQ(countOf(slurp(dir_ / "47.RTF"), text), 1u);
    }
}

TEST_F(RtfDocument, NoPagesMakesNoFile) {
    EXPECT_EQ(BuildRtfDocument(run_, 0, 0, 500, 500, dir_ / "47.RTF"), RtfResult::NoDocument);
    EXPECT_FALSE(fs::exists(dir_ / "47.RTF"));
}

TEST_F(RtfDocument, AMissingPageEndsTheDocumentInsideItsPictureGroup) {
    writePages(1);
    EXPECT_EQ(BuildRtfDocument(run_, 2, 0, 500, 500, dir_ / "47.RTF"), RtfResult::MetafileUnreadable);
    const std::string rtf = slurp(dir_ / "47.RTF");
    EXPECT_EQ(countOf(rtf, "{\\pict"), 2u);
    EXPECT_TRUE(rtf.ends_with("1234567890}\r\n"));
}

TEST_F(RtfDocument, AnRtfFileThatCannotBeMadeGivesTwo) {
    writePages(1);
    EXPECT_EQ(BuildRtfDocument(run_, 1, 0, 500, 500, dir_ / "missing" / "47.RTF"), RtfResult::NoDocument);
}

TEST_F(RtfDocument, HtmlPageIsTheFixedPageWithAWhiteBackground) {
    writePages(1);
    for (WindowsColour background : {WindowsColour{0xFFFFFF}, WindowsColour{0}, WindowsColour{-5}}) {
        SCOPED_TRACE(background);
        HtmlPageInputs inputs;
        inputs.pageCount = 1;
        inputs.htmlPath = run_.htmlPage();
        inputs.backgroundColour = background;
        EXPECT_EQ(BuildHtmlPage(run_, inputs), HtmlResult::Done);
        expectGolden(slurp(run_.htmlPage()), "report/dq47.html");
    }
}

TEST_F(RtfDocument, HtmlPageCarriesBodyTextLinesInAFontElement) {
    HtmlPageInputs inputs;
    inputs.htmlPath = run_.htmlPage();
    inputs.backgroundColour = 0x0000FF;
    inputs.fontFace = "Arial   ";
    inputs.fontColour = 0xFF0000;
    inputs.bodyTextLines = {"first line   ", "second"};
    RtfResult rtf = RtfResult::Done;
    EXPECT_EQ(BuildHtmlPage(run_, inputs, &rtf), HtmlResult::Done);
    EXPECT_EQ(rtf, RtfResult::NoDocument);  // no pages
    const std::string html = slurp(run_.htmlPage());
    EXPECT_NE(html.find("<BODY bgColor=#FF0000><DIV>\r\n\r\n"
                        "<FONT face=\"Arial\" size=3 color=#0000FF>\r\n\r\n"
                        "first line<br>\r\n\r\nsecond<br>\r\n\r\n</FONT>\r\n\r\n"
                        "</DIV></BODY></HTML>\r\n"),
              std::string::npos);
    EXPECT_TRUE(html.ends_with("</FONT>\r\n\r\n</DIV></BODY></HTML>\r\n"));
}

TEST_F(RtfDocument, HtmlPageThatCannotBeWrittenGivesTwoAndNoRtf) {
    writePages(1);
    HtmlPageInputs inputs;
    inputs.pageCount = 1;
    inputs.htmlPath = run_.htmlPage();
    platform::FileFaults::failAt(1);  // the disk is full at the page's first write
    RtfResult rtf = RtfResult::Done;
    Status problem = Status::ok();
    EXPECT_EQ(BuildHtmlPage(run_, inputs, &rtf, &problem), HtmlResult::NoPage);
    EXPECT_EQ(rtf, RtfResult::NotReached);
    EXPECT_EQ(problem.kind(), StatusKind::NoSpace);
    EXPECT_FALSE(fs::exists(run_.runDocument()));
    EXPECT_FALSE(fs::exists(run_.htmlPage()));
}

// The run document becomes the named document, and a copy of it goes to the attachment folder,
// whatever had those names before: a link is replaced, never written through.
TEST_F(RtfDocument, RunDocumentBecomesTheNamedDocumentWithACopyInTheAttachmentFolder) {
    writePages(1);
    const fs::path extra = dir_ / "extra";
    fs::create_directory(extra);
    spit(dir_ / "outside.txt", "not ours");
    for (const std::string& folder : {extra.string(), extra.string() + "/"}) {
        SCOPED_TRACE(folder);
        fs::remove(extra / "Mine.RTF");
        fs::create_symlink(dir_ / "outside.txt", extra / "Mine.RTF");
        HtmlPageInputs inputs;
        inputs.pageCount = 1;
        inputs.htmlPath = run_.htmlPage();
        inputs.documentName = "Mine  ";
        inputs.attachmentFolder = folder + "   ";
        RtfResult rtf = RtfResult::NotReached;
        EXPECT_EQ(BuildHtmlPage(run_, inputs, &rtf), HtmlResult::Done);
        EXPECT_EQ(rtf, RtfResult::Done);
        const std::string named = slurp(dir_ / "Mine.RTF");
        EXPECT_TRUE(named.starts_with("{\\rtf1")) << named.substr(0, 20);
        EXPECT_EQ(slurp(extra / "Mine.RTF"), named);
        EXPECT_FALSE(fs::is_symlink(extra / "Mine.RTF"));
        EXPECT_EQ(std::distance(fs::directory_iterator(extra), fs::directory_iterator()), 1);  // no copy left
        EXPECT_FALSE(fs::exists(run_.runDocument()));  // moved, not copied
    }
    EXPECT_EQ(slurp(dir_ / "outside.txt"), "not ours");
}

class MakeDocuments : public ::testing::Test {
protected:
    void TearDown() override { platform::FileFaults::reset(); }
    static std::vector<std::string> pages(unsigned count) {
        std::vector<std::string> metafiles;
        for (unsigned page = 1; page <= count; ++page) metafiles.push_back(metafileBytes(40 + page));
        return metafiles;
    }
    ReportDocumentsSetup setup(std::function<void()> duringMail = {}) {
        ReportDocumentsSetup s;
        s.workingFolder = work_.path();
        s.random = fixedRandom;
        s.sendMail = [this, duringMail](const mail::ReportMailRequest& request) -> mail::ReportMailResult {
            requests_.push_back(request);
            if (duringMail) duringMail();
            return mail::ReportMailResult::Done;
        };
        return s;
    }
    fs::path dq() const { return work_ / "DQ"; }
    std::vector<std::string> inDq() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dq()))
            names.push_back(entry.path().filename().string());
        std::ranges::sort(names);
        return names;
    }
    // The folders that hold a mail's copy of its document, and the rest.
    std::vector<std::string> mailFolders() const {
        std::vector<std::string> names = inDq();
        std::erase_if(names, [](const std::string& name) { return !name.starts_with(".vx-mail-"); });
        return names;
    }
    std::vector<std::string> withoutMailFolders() const {
        std::vector<std::string> names = inDq();
        std::erase_if(names, [](const std::string& name) { return name.starts_with(".vx-mail-"); });
        return names;
    }
    TempFolder work_;
    std::vector<mail::ReportMailRequest> requests_;
};

// Each mail attaches its own run's document: a later run replaces Report.RTF, never the copy an
// earlier mail attached.
TEST_F(MakeDocuments, EachMailAttachesACopyOfItsOwnRunsDocument) {
    const auto first = MakeReportDocuments(pages(1), setup());
    const std::string firstDocument = slurp(dq() / "Report.RTF");
    const auto second = MakeReportDocuments(pages(3), setup());
    ASSERT_EQ(requests_.size(), 2u);
    EXPECT_NE(requests_[0].attachmentFolder, requests_[1].attachmentFolder);
    EXPECT_EQ(slurp(first.mailedDocument), firstDocument);
    EXPECT_EQ(countOf(slurp(first.mailedDocument), "{\\pict"), 1u);
    EXPECT_EQ(slurp(second.mailedDocument), slurp(dq() / "Report.RTF"));
    EXPECT_EQ(countOf(slurp(second.mailedDocument), "{\\pict"), 3u);
    EXPECT_EQ(mailFolders().size(), 2u);
}

TEST_F(MakeDocuments, TwoPagesOfRun47LeaveTheHtmlPageAndTheNamedDocument) {
    bool seen = false;
    const auto result = MakeReportDocuments(
        pages(2), setup([&] {
            seen = true;
            // The mail takes what is in place; the run's own
            // files are gone.
            EXPECT_EQ(withoutMailFolders(), (std::vector<std::string>{"Report.RTF", "dq47.html"}));
            EXPECT_EQ(mailFolders().size(), 1u);
        }));
    EXPECT_TRUE(seen);
    EXPECT_EQ(result.runNumber, 47);
    EXPECT_EQ(lastRunNumber(), 47);
    EXPECT_EQ(result.htmlResult, HtmlResult::Done);
    EXPECT_EQ(result.rtfResult, RtfResult::Done);
    EXPECT_TRUE(result.documentMade());
    EXPECT_TRUE(result.mailStarted);
    EXPECT_TRUE(result.problem);
    EXPECT_EQ(withoutMailFolders(), (std::vector<std::string>{"Report.RTF", "dq47.html"}));
    EXPECT_EQ(result.htmlPage, dq() / "dq47.html");
    EXPECT_EQ(result.namedDocument, dq() / "Report.RTF");
    const std::string rtf = slurp(dq() / "Report.RTF");
    EXPECT_EQ(countOf(rtf, "{\\pict"), 2u);
    EXPECT_NE(rtf.find("1234567890}\r\n" + hexOfCounting(0, 41) + "}}"), std::string::npos);
    EXPECT_NE(rtf.find("1234567890}\r\n" + hexOfCounting(0, 42) + "}}"), std::string::npos);

    ASSERT_EQ(requests_.size(), 1u);
    const auto& r = requests_.front();
    EXPECT_EQ(r.to, "");
    EXPECT_EQ(r.cc, "");
    EXPECT_EQ(r.bcc, "");
    EXPECT_EQ(r.subject, "My completed VX Antenna");
    EXPECT_EQ(r.bodyFile, (dq() / "dq47.html").string());
    EXPECT_EQ(r.alternativeBodyFile, "");
    EXPECT_EQ(r.attachmentName, "Report");
    // The mail's own copy of the document, in a folder of its own.
    ASSERT_EQ(mailFolders().size(), 1u);
    EXPECT_EQ(r.attachmentFolder, (dq() / mailFolders().front()).string());
    EXPECT_EQ(result.mailedDocument, dq() / mailFolders().front() / "Report.RTF");
    EXPECT_EQ(slurp(result.mailedDocument), rtf);
    EXPECT_EQ(r.deliveryMode, 1);
    EXPECT_EQ(r.attachmentKind, 4);
}

// An earlier document is never mailed in place of one this run did not make.
TEST_F(MakeDocuments, NoPagesWriteTheHtmlPageButStartNoMailAndKeepTheEarlierDocument) {
    fs::create_directory(dq());
    spit(dq() / "Report.RTF", "earlier");
    const auto result = MakeReportDocuments({}, setup());
    EXPECT_EQ(result.rtfResult, RtfResult::NoDocument);
    EXPECT_FALSE(result.documentMade());
    EXPECT_TRUE(result.problem);  // nothing failed: there was nothing to make
    EXPECT_TRUE(fs::exists(dq() / "dq47.html"));
    EXPECT_EQ(slurp(dq() / "Report.RTF"), "earlier");
    EXPECT_TRUE(requests_.empty());
    EXPECT_FALSE(result.mailStarted);
}

TEST_F(MakeDocuments, APageThatCannotBeWrittenLeavesTheNamedDocumentAloneAndSaysWhy) {
    fs::create_directory(dq());
    spit(dq() / "Report.RTF", "earlier");
    platform::FileFaults::failAt(4);  // the second page's write: each file is a write, a sync, a close
    const auto result = MakeReportDocuments(pages(2), setup());
    EXPECT_EQ(result.rtfResult, RtfResult::MetafileUnreadable);
    EXPECT_EQ(result.problem.kind(), StatusKind::NoSpace);
    EXPECT_EQ(documentsProblemText(dq(), result.problem),
              "The report document could not be written in " + dq().string() + ":|No space left on device.");
    EXPECT_EQ(slurp(dq() / "Report.RTF"), "earlier");
    EXPECT_TRUE(requests_.empty());
    EXPECT_EQ(inDq(), (std::vector<std::string>{"Report.RTF", "dq47.html"}));
}

// Every step of the files a run writes, made to fail in turn: either the run made its whole
// document, or the earlier one is there as it was, no mail went out and the reason is known.
TEST_F(MakeDocuments, AFailureAtAnyStepKeepsTheEarlierDocument) {
    fs::create_directory(dq());
    spit(dq() / "Report.RTF", "earlier");
    platform::FileFaults::reset();
    (void)MakeReportDocuments(pages(2), setup());
    const std::int64_t steps = platform::FileFaults::steps();
    const std::string whole = slurp(dq() / "Report.RTF");
    ASSERT_GT(steps, 8);
    for (const std::string& name : mailFolders()) fs::remove_all(dq() / name);
    for (std::int64_t step = 1; step <= steps; ++step) {
        SCOPED_TRACE(step);
        spit(dq() / "Report.RTF", "earlier");
        requests_.clear();
        platform::FileFaults::failAt(step);
        const auto result = MakeReportDocuments(pages(2), setup());
        platform::FileFaults::reset();
        if (result.documentMade()) {
            EXPECT_EQ(slurp(dq() / "Report.RTF"), whole);
            EXPECT_EQ(requests_.size(), 1u);
        } else {
            EXPECT_EQ(slurp(dq() / "Report.RTF"), "earlier");
            EXPECT_TRUE(requests_.empty());
            EXPECT_FALSE(result.problem);
            EXPECT_TRUE(mailFolders().empty()) << ::testing::PrintToString(inDq());
        }
        EXPECT_EQ(withoutMailFolders().size(), 2u) << ::testing::PrintToString(inDq());
    }
}

TEST_F(MakeDocuments, WithoutAMailFunctionTheDocumentsAreWrittenAndCleanedUp) {
    auto s = setup();
    s.sendMail = nullptr;
    std::vector<bool> cursor;
    s.waitCursor = [&](bool busy) { cursor.push_back(busy); };
    const auto result = MakeReportDocuments(pages(3), s);
    EXPECT_EQ(result.rtfResult, RtfResult::Done);
    EXPECT_FALSE(result.mailStarted);
    EXPECT_EQ(countOf(slurp(dq() / "Report.RTF"), "{\\pict"), 3u);
    EXPECT_EQ(inDq(), (std::vector<std::string>{"Report.RTF", "dq47.html"}));
    EXPECT_EQ(cursor, (std::vector<bool>{true, false}));
}

// A page count held in one byte would wrap at 256 and lose the whole document.
TEST_F(MakeDocuments, MoreThan255PagesAreAllInTheDocument) {
    const auto result = MakeReportDocuments(pages(256), setup());
    EXPECT_EQ(result.rtfResult, RtfResult::Done);
    EXPECT_EQ(countOf(slurp(dq() / "Report.RTF"), "{\\pict"), 256u);
}

TEST_F(MakeDocuments, ADocumentsFolderThatCannotBeMadeStartsNoMailAndSaysWhy) {
    spit(work_ / "DQ", "a file where the folder should be");
    const auto result = MakeReportDocuments(pages(1), setup());
    EXPECT_EQ(result.htmlResult, HtmlResult::NoPage);
    EXPECT_FALSE(result.documentMade());
    EXPECT_TRUE(requests_.empty());
    EXPECT_EQ(documentsProblemText(dq(), result.problem),
              "The report document could not be written in " + dq().string() + ":|Not a directory.");

    auto s = setup();
    s.workingFolder = work_ / "gone";
    const auto missing = MakeReportDocuments(pages(1), s);
    EXPECT_EQ(documentsProblemText(work_ / "gone" / "DQ", missing.problem),
              "The report document could not be written in " + (work_ / "gone" / "DQ").string() +
                  ":|No such file or directory.");
    EXPECT_TRUE(requests_.empty());
}

// What runs that were killed left, their own folders, goes; a folder a live run holds stays, and
// so does every file in DQ itself, whatever its name: none is this program's to remove.
TEST_F(MakeDocuments, WhatKilledRunsLeftIsRemovedAndWhatLiveRunsHoldStays) {
    fs::create_directories(dq() / ".vx-run-killed0001");
    spit(dq() / ".vx-run-killed0001" / "471.wmf", "page");
    spit(dq() / ".vx-run-killed0001" / "47.RTF", "half a document");
    fs::create_symlink(work_ / "outside", dq() / ".vx-run-killed0001" / "dq47.html");
    spit(work_ / "outside", "not ours");
    fs::create_directories(dq() / ".vx-run-alive00001");
    spit(dq() / ".vx-run-alive00001" / "121.wmf", "a page of a run at work");
    const int alive = ::open((dq() / ".vx-run-alive00001").c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(alive, 0);
    ASSERT_EQ(::flock(alive, LOCK_EX), 0);
    const std::vector<std::string> placed = {"0471.wmf",       "10.RTF",    "123.wmf",  "1234567.WMF",
                                             "4712.WMF",       "471.txt",   "471.wmf",  "99.RTF",
                                             "Report.RTF.tmp", "dq12.html", "notes.txt"};
    for (const std::string& name : placed) spit(dq() / name, "placed by hand");

    const auto result = MakeReportDocuments(pages(1), setup());
    EXPECT_TRUE(result.documentMade());
    std::vector<std::string> expected = placed;
    expected.insert(expected.end(), {".vx-run-alive00001", "Report.RTF", "dq47.html"});
    std::ranges::sort(expected);
    EXPECT_EQ(withoutMailFolders(), expected);
    for (const std::string& name : placed) EXPECT_EQ(slurp(dq() / name), "placed by hand") << name;
    EXPECT_EQ(slurp(dq() / ".vx-run-alive00001" / "121.wmf"), "a page of a run at work");
    EXPECT_EQ(slurp(work_ / "outside"), "not ours");
    ::close(alive);
}

// A link at every name a run writes, to a file outside DQ, as someone sharing the folder could
// plant: each is replaced or removed, none is written through, and the outside files stay.
TEST_F(MakeDocuments, LinksAtTheNamesARunWritesAreNeverWrittenThrough) {
    const std::vector<std::string> names = {"Report.RTF", "dq47.html", "471.wmf",
                                            "472.wmf",    "47.RTF",    "Report.RTF.tmp"};
    std::vector<std::string> sortedNames = names;
    std::ranges::sort(sortedNames);
    for (const bool symbolic : {true, false}) {
        SCOPED_TRACE(symbolic ? "symbolic links" : "hard links");
        fs::remove_all(dq());
        fs::create_directory(dq());
        TempFolder outside;
        for (const auto& name : names) {
            const fs::path target = outside / (name + ".outside");
            spit(target, "outside file " + name);
            fs::last_write_time(target, fs::file_time_type::clock::now() - std::chrono::hours(1));
            if (symbolic) {
                fs::create_symlink(target, dq() / name);
            } else {
                fs::create_hard_link(target, dq() / name);
            }
        }
        std::map<std::string, fs::file_time_type> before;
        for (const auto& name : names) before[name] = fs::last_write_time(outside / (name + ".outside"));

        const auto result = MakeReportDocuments(pages(2), setup());
        EXPECT_TRUE(result.documentMade());
        for (const auto& name : names) {
            SCOPED_TRACE(name);
            const fs::path target = outside / (name + ".outside");
            EXPECT_EQ(slurp(target), "outside file " + name);
            EXPECT_EQ(fs::last_write_time(target), before[name]);
            // The names the run puts in DQ are its own files now; the others are left as they were.
            const bool written = name == "Report.RTF" || name == "dq47.html";
            EXPECT_EQ(fs::is_symlink(dq() / name), symbolic && !written);
        }
        EXPECT_EQ(withoutMailFolders(), sortedNames);
        EXPECT_TRUE(slurp(dq() / "Report.RTF").starts_with("{\\rtf1"));
        EXPECT_TRUE(slurp(dq() / "dq47.html").starts_with("<!DOCTYPE"));
    }
}

}  // namespace
}  // namespace vx::report
