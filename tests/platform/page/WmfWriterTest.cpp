// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>

#include "SamplePage.h"
#include "platform/page/ArialMetrics.h"
#include "platform/page/WmfWriter.h"
#include "support/Golden.h"
#include "support/TempFolder.h"
#include "support/Wmf2Svg.h"
#include "support/WmfReader.h"

namespace vx::platform {
namespace {

using vx::testing::readWmf;
using vx::testing::samplePage;
using vx::testing::WmfContents;
using L = vx::testing::SampleLayout;

void expectSound(const WmfContents& c, std::size_t fileSize) {
    for (const auto& e : c.errors) ADD_FAILURE() << e;
    EXPECT_EQ(c.key, 0x9AC6CDD7u);
    EXPECT_EQ(c.checksum, c.expectedChecksum);
    EXPECT_EQ(c.unitsPerInch, 1000);
    EXPECT_EQ(c.type, 1);
    EXPECT_EQ(c.headerWords, 9);
    EXPECT_EQ(c.version, 0x0300);
    EXPECT_EQ(c.fileWords, c.walkedWords);
    EXPECT_EQ(std::size_t{c.fileWords} * 2, fileSize - 22);
    EXPECT_EQ(c.maxRecord, c.largestRecord);
    EXPECT_EQ(c.objects, c.objectsNeeded);
}

TEST(WmfWriterTest, HeadersDescribeTheFileExactly) {
    const std::string wmf = writeWmf(samplePage());
    const WmfContents c = readWmf(wmf);
    expectSound(c, wmf.size());
    EXPECT_EQ(c.left, 0);
    EXPECT_EQ(c.top, 0);
    EXPECT_EQ(c.right, 8000);
    EXPECT_EQ(c.bottom, 11690);
    // Pen, brush and font at once, plus the one created before its predecessor is deleted.
    EXPECT_GE(c.objects, 3);
    EXPECT_LE(c.objects, 4);
    // The picture's record is the largest: 3 + 2 + 1 + 8 words, the 20-word info header, 24 bytes of bits.
    EXPECT_EQ(c.largestRecord, 3u + 2 + 1 + 8 + 20 + 12);
}

TEST(WmfWriterTest, WindowIsThePageInThousandthsOfAnInch) {
    const WmfContents c = readWmf(writeWmf(samplePage()));
    ASSERT_GE(c.records.size(), 5u);
    EXPECT_EQ(c.records[0].function, 0x0103);
    EXPECT_EQ(c.records[0].u16(0), 8);  // anisotropic
    EXPECT_EQ(c.records[1].function, 0x020B);
    EXPECT_EQ(c.records[1].i16(0), 0);
    EXPECT_EQ(c.records[1].i16(1), 0);
    EXPECT_EQ(c.records[2].function, 0x020C);
    EXPECT_EQ(c.records[2].i16(0), 11690);  // y first
    EXPECT_EQ(c.records[2].i16(1), 8000);
    EXPECT_EQ(c.records[3].function, 0x0102);
    EXPECT_EQ(c.records[3].u16(0), 1);  // transparent
    EXPECT_EQ(c.records[4].function, 0x012E);
    EXPECT_EQ(c.records[4].u16(0), 0);  // TA_TOP | TA_LEFT
    EXPECT_EQ(c.records.back().function, 0x0000);
}

TEST(WmfWriterTest, TextsCarryFontsAndArialAdvances) {
    const WmfContents c = readWmf(writeWmf(samplePage()));
    struct Expected {
        std::string bytes;
        int height, weight;
        std::string face;
        Align align;
        int y;
    };
    const std::vector<Expected> table = {
        {"Left aligned", -139, 400, "Arial", Align::Left, L::kTextY},
        {"Right aligned", -139, 700, "Arial", Align::Right, L::kTextY + 300},
        {"Centred title", -250, 700, "Arial Rounded MT Bold", Align::Center, L::kTextY + 600},
        {"Wire \xD8 2\xBD in \x96 \x80 5 ?", -111, 700, "Arial", Align::Left, 2200},
        {"Cylinders", -139, 400, "Arial", Align::Left, L::kFrameY - 155 / 2},
    };
    ASSERT_EQ(c.texts.size(), table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        const auto& e = table[i];
        const auto& t = c.texts[i];
        SCOPED_TRACE(e.bytes);
        EXPECT_EQ(t.bytes, e.bytes);
        EXPECT_EQ(t.fontHeight, e.height);
        EXPECT_EQ(t.fontWeight, e.weight);
        EXPECT_EQ(t.fontCharset, 0);
        EXPECT_EQ(t.face, e.face);
        EXPECT_EQ(t.y, e.y);
        ASSERT_EQ(t.dx.size(), t.bytes.size());
        int sum = 0;
        for (const int d : t.dx) sum += d;
        EXPECT_EQ(sum, arialTextWidth(t.bytes, -e.height, e.weight == 700));
        switch (e.align) {
            case Align::Left:
                if (i < 3) {
                    EXPECT_EQ(t.x, L::kTextBoxX);
                }
                break;
            case Align::Right:
                EXPECT_EQ(t.x + sum, L::kTextBoxX + L::kTextBoxW);
                break;
            case Align::Center:
                EXPECT_NEAR(t.x + sum / 2.0, L::kTextBoxX + L::kTextBoxW / 2.0, 1.0);
                break;
        }
    }
    EXPECT_EQ(c.texts[3].x, 500);
    EXPECT_EQ(c.texts[4].x, L::kFrameX + 100 + 30);
}

TEST(WmfWriterTest, EveryCreatedObjectIsSelectedAtOnceAndDeletedInTheEnd) {
    const WmfContents c = readWmf(writeWmf(samplePage()));
    int created = 0, deleted = 0;
    for (std::size_t i = 0; i < c.records.size(); ++i) {
        const auto f = c.records[i].function;
        if (f == 0x02FA || f == 0x02FB || f == 0x02FC) {
            ++created;
            ASSERT_LT(i + 1, c.records.size());
            EXPECT_EQ(c.records[i + 1].function, 0x012D) << "record " << i;
        }
        if (f == 0x01F0) ++deleted;
    }
    EXPECT_EQ(created, deleted);
    EXPECT_GT(created, 3);
}

TEST(WmfWriterTest, PictureIsABottomUp24BitDibWithPaddedRows) {
    const WmfContents c = readWmf(writeWmf(samplePage()));
    const auto dib =
        std::find_if(c.records.begin(), c.records.end(), [](const auto& r) { return r.function == 0x0F43; });
    ASSERT_NE(dib, c.records.end());
    EXPECT_EQ(dib->u32(0), 0x00CC0020u);
    EXPECT_EQ(dib->u16(2), 0);  // DIB_RGB_COLORS
    EXPECT_EQ(dib->i16(3), 2);  // source height, width, y, x
    EXPECT_EQ(dib->i16(4), 3);
    EXPECT_EQ(dib->i16(5), 0);
    EXPECT_EQ(dib->i16(6), 0);
    EXPECT_EQ(dib->i16(7), L::kPictureH);  // destination height, width, y, x
    EXPECT_EQ(dib->i16(8), L::kPictureW);
    EXPECT_EQ(dib->i16(9), L::kPictureY);
    EXPECT_EQ(dib->i16(10), L::kPictureX);
    EXPECT_EQ(dib->u32(11), 40u);  // BITMAPINFOHEADER
    EXPECT_EQ(dib->u32(13), 3u);
    EXPECT_EQ(dib->u32(15), 2u);  // positive: bottom-up
    EXPECT_EQ(dib->u16(17), 1);
    EXPECT_EQ(dib->u16(18), 24);
    EXPECT_EQ(dib->u32(19), 0u);   // BI_RGB
    EXPECT_EQ(dib->u32(21), 24u);  // two rows of 9 bytes padded to 12
    const std::vector<std::uint8_t> bits(dib->params.begin() + 22 + 40, dib->params.end());
    const std::vector<std::uint8_t> expected = {
        0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x80, 0x80, 0x80, 0, 0, 0,  // lower row first: white, black, grey
        0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0, 0, 0,  // red, green, blue as B, G, R
    };
    EXPECT_EQ(bits, expected);
}

TEST(WmfWriterTest, EdgeCasesStaySound) {
    struct Case {
        const char* name;
        Page page;
    };
    std::vector<Case> cases;
    cases.push_back({"empty page", Page{}});
    {
        Page p;
        TextItem t;
        t.text = std::string(9000, 'x');
        p.items.emplace_back(t);
        p.items.emplace_back(TextItem{});  // no text at all
        cases.push_back({"very long text", p});
    }
    {
        Page p;
        p.width = 0;
        p.height = -5;
        p.items.emplace_back(LineItem{-100000, 100000, 40000, -40000, 0, kBlack});
        p.items.emplace_back(BoxItem{0, 0, 100, 100, -3, kBlack, false, kWhite});
        p.items.emplace_back(PolylineItem{{{1, 1}}, 10, kBlack});
        p.items.emplace_back(PictureItem{0, 0, 100, 100, QImage()});
        cases.push_back({"degenerate items and page", p});
    }
    {
        Page p;
        PolylineItem line;
        for (int i = 0; i < 20000; ++i) line.points.emplace_back(i % 8000, i / 8);
        p.items.emplace_back(line);
        for (int i = 0; i < 50; ++i) p.items.emplace_back(LineItem{0, i, 100, i, i + 1, static_cast<Rgb>(i)});
        cases.push_back({"long chain and many pens", p});
    }
    {
        Page p;
        QImage big(5000, 1000, QImage::Format_ARGB32);
        big.fill(QColor(0, 0, 0, 0));
        p.items.emplace_back(PictureItem{0, 0, 1000, 200, big});
        cases.push_back({"large transparent picture", p});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string wmf = writeWmf(c.page);
        const WmfContents read = readWmf(wmf);
        expectSound(read, wmf.size());
        EXPECT_GE(read.right, 1);
        EXPECT_GE(read.bottom, 1);
        EXPECT_LE(read.objects, 4);
    }
}

TEST(WmfWriterTest, LongTextIsSplitWithoutMovingCharacters) {
    Page p;
    TextItem t;
    t.x = 100;
    t.font.pointSize = 1;  // small enough for 9000 characters to fit the window
    t.text = std::string(9000, 'i');
    p.items.emplace_back(t);
    const WmfContents c = readWmf(writeWmf(p));
    ASSERT_EQ(c.texts.size(), 2u);
    int first = 0;
    for (const int d : c.texts[0].dx) first += d;
    EXPECT_EQ(c.texts[0].bytes.size() + c.texts[1].bytes.size(), 9000u);
    EXPECT_EQ(c.texts[1].x, 100 + first);
}

TEST(WmfWriterTest, LargePicturesAreScaledDown) {
    Page p;
    p.items.emplace_back(PictureItem{0, 0, 1000, 1000, QImage(40000, 10, QImage::Format_RGB32)});
    const WmfContents c = readWmf(writeWmf(p));
    const auto dib =
        std::find_if(c.records.begin(), c.records.end(), [](const auto& r) { return r.function == 0x0F43; });
    ASSERT_NE(dib, c.records.end());
    EXPECT_LE(dib->i16(4), 32767);
    EXPECT_GT(dib->i16(4), 0);
    EXPECT_EQ(dib->i16(8), 1000);
}

TEST(WmfWriterTest, ShapesAreFilledPolygonsWithTheirPen) {
    Page p;
    p.items.emplace_back(PolygonItem{{{100, 200}, {300, 200}, {200, 400}}, 0x163F6B, 0, kBlack});
    p.items.emplace_back(PolygonItem{{{500, 500}, {600, 500}, {600, 600}}, 0xFFFFFF, 12, 0x0B2240});
    p.items.emplace_back(PolygonItem{{{1, 1}, {2, 2}}, kBlack, 0, kBlack});  // no area: nothing written
    const std::string wmf = writeWmf(p);
    const WmfContents c = readWmf(wmf);
    expectSound(c, wmf.size());
    std::vector<const vx::testing::WmfRecord*> shapes;
    for (const auto& r : c.records) {
        if (r.function == 0x0324) shapes.push_back(&r);
    }
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[0]->i16(0), 3);  // count, then x, y
    EXPECT_EQ(shapes[0]->i16(1), 100);
    EXPECT_EQ(shapes[0]->i16(2), 200);
    EXPECT_EQ(shapes[0]->i16(5), 200);
    EXPECT_EQ(shapes[0]->i16(6), 400);
    // The objects selected when each shape is drawn: a solid brush of its colour, its pen.
    auto selectedBefore = [&](const vx::testing::WmfRecord* shape, std::uint16_t kind) {
        const vx::testing::WmfRecord* found = nullptr;
        for (const auto& r : c.records) {
            if (&r == shape) break;
            if (r.function == kind) found = &r;
        }
        return found;
    };
    const auto* brush = selectedBefore(shapes[0], 0x02FC);
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(brush->u16(0), 0);                              // solid
    EXPECT_EQ(brush->u32(1), 0x6B3F16u);                      // COLORREF: blue, green, red from the top
    EXPECT_EQ(selectedBefore(shapes[0], 0x02FA)->u16(0), 5);  // no outline: the null pen
    const auto* pen = selectedBefore(shapes[1], 0x02FA);
    EXPECT_EQ(pen->u16(0), 0);
    EXPECT_EQ(pen->i16(1), 12);
    EXPECT_EQ(pen->u32(3), 0x40220Bu);
}

// Adding a drawing adds its own records and changes none of those around it.
TEST(WmfWriterTest, ADrawingLeavesTheRecordsAroundItAsTheyWere) {
    Page without;
    without.items.emplace_back(BoxItem{100, 100, 500, 500, 10, kBlack, false, kWhite});
    without.items.emplace_back(TextItem{100, 700, 0, 0, "before", Font{}, Align::Left, kBlack});
    Page with = without;
    const std::size_t at = with.items.size();
    without.items.emplace_back(BoxItem{1000, 1000, 500, 500, 10, kBlack, true, 0xC8CDD2});
    without.items.emplace_back(LineItem{0, 2000, 1000, 2000, 10, kBlack});
    with.items.insert(with.items.begin() + static_cast<std::ptrdiff_t>(at), without.items.begin() + 2,
                      without.items.end());
    DrawingItem drawing;
    drawing.parts.emplace_back(PolygonItem{{{0, 0}, {10, 0}, {10, 10}}, 0x163F6B, 2, 0x0B2240});
    drawing.parts.emplace_back(PolylineItem{{{0, 0}, {10, 10}}, 3, 0xB37036});
    drawing.parts.emplace_back(PolygonItem{{{0, 0}, {10, 0}, {0, 10}}, 0xFFFFFF, 0, kBlack});
    with.items.insert(with.items.begin() + static_cast<std::ptrdiff_t>(at), drawing);

    const WmfContents a = readWmf(writeWmf(without));
    const std::string withBytes = writeWmf(with);
    const WmfContents b = readWmf(withBytes);
    expectSound(b, withBytes.size());
    auto same = [](const vx::testing::WmfRecord& x, const vx::testing::WmfRecord& y) {
        return x.function == y.function && x.params == y.params;
    };
    std::size_t prefix = 0;
    while (prefix < a.records.size() && same(a.records[prefix], b.records[prefix])) ++prefix;
    ASSERT_GT(b.records.size(), a.records.size());
    const std::size_t added = b.records.size() - a.records.size();
    for (std::size_t i = prefix; i < a.records.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(same(a.records[i], b.records[i + added]));
    }
    // What was added is the drawing: its objects, its shapes and lines.
    for (std::size_t i = prefix; i < prefix + added; ++i) {
        const auto f = b.records[i].function;
        EXPECT_TRUE(f == 0x0324 || f == 0x0325 || f == 0x02FA || f == 0x02FC || f == 0x012D || f == 0x01F0)
            << std::hex << f;
    }
    EXPECT_EQ(b.counts.at(0x0324), 2);
}

TEST(WmfWriterTest, AShapeOfMorePointsThanARecordHoldsStaysSound) {
    Page p;
    PolygonItem shape{{}, 0xE39A55, 1, kBlack};
    for (int i = 0; i < 20001; ++i) shape.points.emplace_back(i % 8000, i / 4);
    p.items.emplace_back(shape);
    const std::string wmf = writeWmf(p);
    const WmfContents c = readWmf(wmf);
    expectSound(c, wmf.size());
    const auto polygon =
        std::find_if(c.records.begin(), c.records.end(), [](const auto& r) { return r.function == 0x0324; });
    ASSERT_NE(polygon, c.records.end());
    EXPECT_LE(polygon->i16(0), 8000);
    EXPECT_EQ(static_cast<std::size_t>(polygon->i16(0)) * 4 + 2, polygon->params.size());
}

// The golden metafile of the sample page (wmf2gd -t png renders it to look at).
TEST(WmfWriterTest, SamplePageMatchesTheGoldenFile) {
    vx::testing::expectGolden(writeWmf(samplePage()), "page/sample.wmf");
}

// What libwmf's wmf2svg reads from a metafile: each line of text put together from the
// characters it places one by one (the Dx array), left to right; empty when it fails. The
// report's tests read the same SVG in file order instead: there the page's texts matter, not
// where each character lands.
struct SvgReading {
    int exitCode = -1;
    std::string errors;
    std::vector<std::string> lines;
    std::vector<double> starts;  // left end of each line in page units (8000 across)
    bool hasLine(const std::string& text) const {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const auto& l) { return l.find(text) != std::string::npos; });
    }
};

SvgReading readWithWmf2svg(const std::string& wmf) {
    SvgReading reading;
    const vx::testing::TempFolder dir;
    vx::testing::spit(dir / "page.wmf", wmf);
    const auto read = vx::testing::wmf2svg(dir / "page.wmf");
    reading.exitCode = read.run.status;
    reading.errors = read.run.err;
    const std::string& svg = read.svg;
    const std::regex glyph(
        R"re(transform="matrix\([^ ]+ [^ ]+ [^ ]+ [^ ]+ ([-0-9.]+) ([-0-9.]+)\)"\s*>([^<]*)</text>)re");
    std::map<long, std::map<double, std::string>> rows;  // y, then x, then the characters
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), glyph); it != std::sregex_iterator(); ++it) {
        const std::string text = vx::testing::xmlText((*it)[3]);
        rows[std::lround(std::stod((*it)[2]) * 10)][std::stod((*it)[1])] += text;
    }
    std::smatch width;
    const double scale = std::regex_search(svg, width, std::regex(R"re(<svg width="([0-9.]+)")re"))
                             ? 8000.0 / std::stod(width[1])
                             : 0.0;
    for (const auto& [y, row] : rows) {
        std::string line;
        for (const auto& [x, text] : row) line += text;
        reading.lines.push_back(line);
        reading.starts.push_back(row.begin()->first * scale);
    }
    return reading;
}

TEST(WmfWriterTest, IndependentReaderFindsTheTexts) {
    const SvgReading reading = readWithWmf2svg(writeWmf(samplePage()));
    ASSERT_EQ(reading.exitCode, 0) << reading.errors;
    for (const char* text :
         {"Left aligned", "Right aligned", "Centred title", "Cylinders", "Wire \xD8 2\xBD in"}) {
        EXPECT_TRUE(reading.hasLine(text)) << text << " not in:\n" << ::testing::PrintToString(reading.lines);
    }
    // Placed where the page puts them, right alignment included.
    ASSERT_GE(reading.lines.size(), 2u);
    EXPECT_EQ(reading.lines[0], "Left aligned");
    EXPECT_NEAR(reading.starts[0], L::kTextBoxX, 2.0);
    EXPECT_EQ(reading.lines[1], "Right aligned");
    EXPECT_NEAR(reading.starts[1], L::kTextBoxX + L::kTextBoxW - arialTextWidth("Right aligned", 139, true),
                2.0);
}

TEST(WmfWriterTest, IndependentReaderAcceptsEdgeCasePages) {
    Page empty;
    Page degenerate;
    degenerate.width = 0;
    degenerate.items.emplace_back(LineItem{-100000, 100000, 40000, -40000, 0, kBlack});
    degenerate.items.emplace_back(TextItem{0, 0, 0, 0, "Tom & \"Jerry\"", Font{}, Align::Left, kBlack});
    for (const Page* page : {&empty, &degenerate}) {
        const SvgReading reading = readWithWmf2svg(writeWmf(*page));
        EXPECT_EQ(reading.exitCode, 0) << reading.errors;
    }
    const SvgReading reading = readWithWmf2svg(writeWmf(degenerate));
    EXPECT_TRUE(reading.hasLine("Tom & \"Jerry\"")) << ::testing::PrintToString(reading.lines);
}

TEST(WmfWriterTest, IndependentReaderDrawsTheShapes) {
    Page p;
    DrawingItem drawing;
    drawing.parts.emplace_back(PolygonItem{{{1000, 1000}, {3000, 1000}, {2000, 3000}}, 0x163F6B, 0, kBlack});
    drawing.parts.emplace_back(
        PolygonItem{{{4000, 1000}, {6000, 1000}, {6000, 3000}}, 0xE39A55, 20, 0x0B2240});
    p.items.emplace_back(drawing);
    const vx::testing::TempFolder dir;
    vx::testing::spit(dir / "page.wmf", writeWmf(p));
    const auto read = vx::testing::wmf2svg(dir / "page.wmf");
    ASSERT_EQ(read.run.status, 0) << read.run.err;
    // The reader names colours by their nearest name; where the shapes are and which has an
    // outline is what it keeps.
    const std::regex polygon(R"re(<polygon points="([0-9.]+),([0-9.]+)[^"]*"\s*style="([^"]*)")re");
    std::vector<std::smatch> found;
    for (auto it = std::sregex_iterator(read.svg.begin(), read.svg.end(), polygon);
         it != std::sregex_iterator(); ++it)
        found.push_back(*it);
    ASSERT_EQ(found.size(), 2u) << read.svg;
    const double scale = 350.0 / 8000;  // the SVG's width for the page's
    EXPECT_NEAR(std::stod(found[0][1]), 1000 * scale, 0.5);
    EXPECT_NEAR(std::stod(found[0][2]), 1000 * scale, 0.5);
    EXPECT_NEAR(std::stod(found[1][1]), 4000 * scale, 0.5);
    EXPECT_NE(found[0][3].str().find("stroke:none"), std::string::npos);
    EXPECT_NE(found[1][3].str().find("stroke-width"), std::string::npos);
}

}  // namespace
}  // namespace vx::platform
