// SPDX-License-Identifier: GPL-3.0-or-later
// Whole report pages: painted into an image, written as metafiles and read back by an
// independent reader, and turned into the documents, against golden files.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <map>
#include <regex>

#include "platform/page/ArialMetrics.h"
#include "platform/page/PageLayout.h"
#include "platform/page/PagePainter.h"
#include "platform/page/PdfExport.h"
#include "platform/page/WmfWriter.h"
#include "report/DesignReport.h"
#include "report/ReportLayout.h"
#include "report/ReportLogo.h"
#include "report/ReportOutput.h"
#include "support/Golden.h"
#include "support/GuiApplication.h"
#include "support/TempFolder.h"
#include "support/TestFiles.h"
#include "support/Wmf2Svg.h"
#include "support/WmfReader.h"

namespace vx::report {
namespace {

namespace fs = std::filesystem;
using vx::testing::expectGolden;
using vx::testing::slurp;
using vx::testing::spit;
using vx::testing::TempFolder;

// The first worked example's values as the design file holds them after one recalculation.
ReportValues exampleValues() {
    const char* file =
        "[VX]\r\nF=7.1\r\nCD=2\r\nLD=6\r\nC=12345.67\r\nXC=2100.86\r\nBW=1234\r\nQ=4.5\r\nTL=31.5\r\n"
        "WD=0.04\r\nSP=0.04\r\nCI=28.4\r\nNT=28.53\r\nCL=3.5\r\nLW=134.4\r\nCCL=12\r\nCCD=1.5\r\nLPW=40.2\r\n"
        "PCCD=1.5\r\nPCNT=8.5\r\nFAC=1\r\nSCT=10\r\nSCD=1.5\r\nMRR=12.346\r\nMetric=0\r\n";
    return readReportValues(
        [&](std::string_view key) {
            const std::string text(file);
            const std::string wanted = "\n" + std::string(key) + "=";
            const auto at = text.find(wanted);
            if (at == std::string::npos) return std::string();
            const auto from = at + wanted.size();
            return text.substr(from, text.find('\r', from) - from);
        },
        "22/12/26");  // the print date is frozen for the golden files
}

std::vector<platform::Page> examplePages(std::initializer_list<const char*> designers) {
    vx::testing::ensureGuiApplication();
    DesignReport run(exampleValues(), std::vector<std::string>(designers.begin(), designers.end()));
    run.processNext(run.recordCount());
    return run.pages();
}

bool dark(QRgb pixel) {
    return qGray(pixel) < 128;
}

int darkPixels(const QImage& image, const QRect& area) {
    int count = 0;
    const QRect clipped = area.intersected(image.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        for (int x = clipped.left(); x <= clipped.right(); ++x) count += dark(image.pixel(x, y));
    }
    return count;
}

// Thousandths of an inch to pixels of a 100 dpi image.
QRect at100(int x, int y, int width, int height) {
    return {x / 10, y / 10, width / 10, height / 10};
}

TEST(ReportPages, APagePaintedIntoAnImageShowsItsParts) {
    const auto pages = examplePages({"Alice"});
    ASSERT_EQ(pages.size(), 1u);
    const QImage image = platform::renderPage(pages[0], 100);
    ASSERT_EQ(image.size(), QSize(800, 1169));
    // The title box: its top edge is a dark line, its inside mostly white.
    EXPECT_GT(darkPixels(image, at100(490 + 115 + 100, 1021 + 31 - 10, 6000, 20)), 500);
    // Title text, frequency, a value row, a note and the designer each leave ink where placed.
    const struct {
        const char* what;
        QRect area;
    } inked[] = {
        {"title", at100(490 + 323, 1021 + 177, 3000, 333)},
        {"frequency", at100(490 + 4521, 1021 + 177, 1448, 333)},
        {"capacitance", at100(490 + 5917, 1021 + 1615, 800, 167)},
        {"first note", at100(490 + 302, 1021 + 6635, 5000, 167)},
        {"designer", at100(500 + 3208, 9677 - 31, 600, 208)},
        {"print date", at100(500 + 1115, 9677 - 42, 600, 208)},
    };
    for (const auto& c : inked) EXPECT_GT(darkPixels(image, c.area), 20) << c.what;
    // Nothing is drawn right of the frames or below the detail band.
    EXPECT_EQ(darkPixels(image, at100(490 + 6900, 1021 + 700, 500, 6000)), 0);
    EXPECT_EQ(darkPixels(image, at100(0, 10100, 8000, 1500)), 0);
    // The logo is in colour, the antenna's cylinders are metal grey.
    int coloured = 0;
    for (const QRect& r = at100(490 + 1427, 1021 + 990, 958, 1510); auto y : {r.top() + r.height() / 2}) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            coloured += c.saturation() > 60;
        }
    }
    EXPECT_GT(coloured, 5);
    int metal = 0;
    const QRect drawing = at100(490 + 292, 1021 + 2510, 3302, 3333);
    for (int y = drawing.top(); y <= drawing.bottom(); ++y) {
        for (int x = drawing.left(); x <= drawing.right(); ++x)
            metal += image.pixel(x, y) == qRgb(0xC8, 0xCD, 0xD2);
    }
    EXPECT_GT(metal, 50);
}

// The page's logo is the picture the windows show, its shading in bands: drawn side by side,
// they differ little anywhere.
TEST(ReportPages, TheLogoIsThePictureTheWindowsShow) {
    vx::testing::ensureGuiApplication();
    QSvgRenderer svg(QStringLiteral(":/VX_logo_small.svg"));
    ASSERT_TRUE(svg.isValid());
    platform::Page page;
    page.width = 1600;
    page.height = 640;
    page.items.push_back(reportLogo(0, 0, 1600, 640));
    const QImage drawn = platform::renderPage(page, 250);  // 400 by 160 pixels
    QImage expected(drawn.size(), QImage::Format_RGB32);
    expected.fill(Qt::white);
    {
        QPainter painter(&expected);
        painter.setRenderHint(QPainter::Antialiasing);
        svg.render(&painter, QRectF(0, 0, expected.width(), expected.height()));
    }
    double difference = 0;
    int far = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const QColor a = drawn.pixelColor(x, y), b = expected.pixelColor(x, y);
            const int d = std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                                    std::abs(a.blue() - b.blue())});
            difference += d;
            far += d > 64;
        }
    }
    const double pixels = drawn.width() * drawn.height();
    EXPECT_LT(difference / pixels, 6.0);
    EXPECT_LT(far / pixels, 0.02);
}

// A page metafile goes into the mailed document 255 times over, as hexadecimal digits: the
// longest texts a page can have stay far below 30 KB, so 255 pages stay below 10 MB.
TEST(ReportPages, APageMetafileIsSmallEnoughToMail) {
    vx::testing::ensureGuiApplication();
    const ReportValues largest =
        readReportValues([](std::string_view) { return std::string("-99999999.9999"); }, "31/12/2099");
    const std::string wmf = platform::writeWmf(buildReportPage(largest, std::string(40, 'W')));
    EXPECT_LE(wmf.size(), 30u * 1024);
    EXPECT_LE(255 * (2 * (wmf.size() - 22) * 130 / 128 + 400), 10u * 1000 * 1000);
}

TEST(ReportPages, EachPageMetafileReadsBackWithItsTexts) {
    const auto pages = examplePages({"Alice Smith", "Bob Jones"});
    TempFolder dir;
    std::vector<fs::path> files;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        files.push_back(dir / ("page" + std::to_string(i + 1) + ".wmf"));
        spit(files.back(), platform::writeWmf(pages[i]));
    }
    ASSERT_EQ(files.size(), 2u);
    const char* designers[] = {"Alice Smith", "Bob Jones"};
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(i);
        const auto read = vx::testing::wmf2svg(files[i]);
        ASSERT_EQ(read.run.status, 0) << read.run.err;
        const std::string svg = vx::testing::svgTexts(read.svg);
        for (const char* text : {"VX *Zenna* Antenna designed for",
                                 "7.1000",
                                 "Mhz",
                                 "All linear measurements are in",
                                 "inches",
                                 "12,345.67",
                                 "2,100.86",
                                 "1,234",
                                 "12.35",
                                 "0.0400",
                                 "28.53",
                                 "47.12",
                                 "Cylinders",
                                 "Tuning Coil",
                                 "Phasing Coil",
                                 "Source Coil",
                                 "Cylinder Diameter",
                                 "Antenna 'Q'",
                                 "Print Date:",
                                 "22/12/26",
                                 "Designed By:",
                                 "31.50 inches"}) {
            EXPECT_NE(svg.find(text), std::string::npos) << text;
        }
        EXPECT_NE(svg.find(designers[i]), std::string::npos);
        EXPECT_EQ(svg.find(designers[1 - i]), std::string::npos);
    }
}

// The boxes of the texts that vary in width, in page units, and the texts a 1000 MHz design
// and a name of 40 wide letters put there.
struct TextBox {
    const char* what;
    std::string text;
    QRect box;
};
std::vector<TextBox> wideTexts() {
    const int hx = 490, hy = 1021, dx = 500, dy = 9677;
    return {
        {"title", "VX *Zenna* Antenna designed for", QRect(hx + 323, hy + 177, 4521 - 60 - 323, 333)},
        {"frequency", "1,000.0000", QRect(hx + 4521, hy + 177, 1448, 333)},
        {"unit", "Mhz", QRect(hx + 6021, hy + 177, 688, 333)},
        {"designer", std::string(40, 'W'), QRect(dx + 3208, dy - 31, 2760, 208)},
    };
}

platform::Page widePage() {
    vx::testing::ensureGuiApplication();
    ReportValues values = exampleValues();
    values.record.set(Field::F, *Decimal::fromText("1000"));
    return buildReportPage(values, std::string(40, 'W'));
}

// The texts stay inside their boxes, a smaller size where needed but whole, in every output:
// the metafile by Arial's advances, the preview and the PDF by the substitute fonts' own.
TEST(ReportPages, WideTextsAreFittedIntoTheirBoxes) {
    const platform::Page page = widePage();
    const auto boxes = wideTexts();

    // The metafile: where each text starts and the advances it is placed by.
    const vx::testing::WmfContents wmf = vx::testing::readWmf(platform::writeWmf(page));
    for (const auto& [what, text, box] : boxes) {
        SCOPED_TRACE(what);
        const auto found =
            std::find_if(wmf.texts.begin(), wmf.texts.end(), [&](const auto& t) { return t.bytes == text; });
        ASSERT_NE(found, wmf.texts.end());
        int width = 0;
        for (const int d : found->dx) width += d;
        EXPECT_GE(found->x, box.left());
        EXPECT_LE(found->x + width, box.x() + box.width());
        EXPECT_GE(found->y, box.top());
        EXPECT_LE(found->y + platform::lineHeight(-found->fontHeight), box.y() + box.height());
    }
    const auto designer = std::find_if(wmf.texts.begin(), wmf.texts.end(),
                                       [](const auto& t) { return t.bytes == std::string(40, 'W'); });
    EXPECT_GT(designer->fontHeight, -139);  // smaller than the 10 points of the band
    // On the baseline of the label beside it.
    const auto label = std::find_if(wmf.texts.begin(), wmf.texts.end(),
                                    [](const auto& t) { return t.bytes == "Designed By:"; });
    ASSERT_NE(label, wmf.texts.end());
    EXPECT_NEAR(designer->y - designer->fontHeight * platform::kArialAscent / 2048.0,
                label->y - label->fontHeight * platform::kArialAscent / 2048.0, 1.0);

    // The preview: each text painted on its own, its ink inside its box.
    for (const auto& [what, text, box] : boxes) {
        SCOPED_TRACE(what);
        platform::Page alone;
        for (const auto& item : page.items) {
            const auto* t = std::get_if<platform::TextItem>(&item);
            if (t != nullptr && t->text == text) alone.items.push_back(item);
        }
        ASSERT_EQ(alone.items.size(), 1u);
        const QImage image = platform::renderPage(alone, 300);
        QRect ink;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (qGray(image.pixel(x, y)) < 200) ink |= QRect(x, y, 1, 1);
            }
        }
        ASSERT_FALSE(ink.isNull());
        const double unit = 1000.0 / 300;  // page units a pixel
        EXPECT_GE(ink.left() * unit, box.left() - unit);
        EXPECT_LE((ink.right() + 1) * unit, box.x() + box.width() + unit);
        EXPECT_GE(ink.top() * unit, box.top() - unit);
        EXPECT_LE((ink.bottom() + 1) * unit, box.y() + box.height() + unit);
    }

    // The PDF, as a reader finds its words.
    TempFolder dir;
    ASSERT_TRUE(platform::writePdf({page}, dir / "wide.pdf"));
    const auto words = vx::testing::runTool("pdftotext", {"-bbox", (dir / "wide.pdf").string(), "-"});
    ASSERT_EQ(words.status, 0) << words.err;
    const std::regex word(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    std::map<std::string, QRectF> found;  // the first line's words and the designer, in page units
    for (auto it = std::sregex_iterator(words.out.begin(), words.out.end(), word);
         it != std::sregex_iterator(); ++it) {
        const auto units = [&](std::size_t i) { return std::stod((*it)[i]) * 1000 / 72; };
        found.emplace(vx::testing::xmlText((*it)[5]),
                      QRectF(QPointF(units(1), units(2)), QPointF(units(3), units(4))));
    }
    const struct {
        const char* word;
        const char* box;
    } placed[] = {{"VX", "title"}, {"for", "title"}, {"1,000.0000", "frequency"}, {"Mhz", "unit"}};
    for (const auto& [text, what] : placed) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(found.contains(text)) << words.out;
        const QRect box = std::find_if(boxes.begin(), boxes.end(), [&](const auto& b) {
                              return std::string(b.what) == what;
                          })->box;
        EXPECT_GE(found[text].left(), box.left() - 5);
        EXPECT_LE(found[text].right(), box.x() + box.width() + 5);
    }
    ASSERT_TRUE(found.contains(std::string(40, 'W'))) << words.out;  // whole
    EXPECT_LE(found[std::string(40, 'W')].right(), 500 + 3208 + 2760 + 5);
}

// The documents of a two-page report, run 47 and picture number 1234567890, print date frozen.
// The golden files change on purpose when the layout, the logo or the metafile writer does:
// rerun this test with VX_REGENERATE_GOLDEN=1 and review the difference before committing.
TEST(ReportPages, TwoPageReportDocumentsMatchTheirGoldenFiles) {
    const auto pages = examplePages({"Alice Smith", "Bob Jones"});
    TempFolder work;
    expectGolden(platform::writeWmf(pages[0]), "report/page1.wmf");

    ReportDocumentsSetup setup;
    setup.workingFolder = work.path();
    setup.random = [](std::int64_t low, std::int64_t) { return low == 11 ? 47 : 1234567890; };
    std::string rtfDuringMail;
    setup.sendMail = [&](const mail::ReportMailRequest&) -> mail::ReportMailResult {
        rtfDuringMail = slurp(work / "DQ" / "Report.RTF");
        return mail::ReportMailResult::Done;
    };
    const auto result = makeDocumentsFromPages(pages, setup);
    EXPECT_EQ(result.rtfResult, RtfResult::Done);
    const std::string rtf = slurp(work / "DQ" / "Report.RTF");
    EXPECT_EQ(rtf, rtfDuringMail);
    expectGolden(rtf, "report/report-two-pages.rtf");
    expectGolden(slurp(work / "DQ" / "dq47.html"), "report/dq47.html");
    EXPECT_FALSE(fs::exists(work / "DQ" / "47.RTF"));

    // The page's metafile bytes after the placeable header are the picture's data.
    const std::string wmf = platform::writeWmf(pages[0]);
    std::string hex;
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (std::size_t i = 22; i < wmf.size(); ++i) {
        hex += kDigits[static_cast<unsigned char>(wmf[i]) >> 4];
        hex += kDigits[static_cast<unsigned char>(wmf[i]) & 0xF];
        if ((i - 21) % 64 == 0) hex += "\r\n";
    }
    EXPECT_NE(rtf.find("1234567890}\r\n" + hex + "}}{\\insrsid13835495"), std::string::npos);
}

}  // namespace
}  // namespace vx::report
