// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QPainter>

#include "SamplePage.h"
#include "platform/page/ArialMetrics.h"
#include "platform/page/PageLayout.h"
#include "platform/page/PagePainter.h"
#include "support/GuiApplication.h"

namespace vx::platform {
namespace {

using L = vx::testing::SampleLayout;

class PagePainterTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        vx::testing::ensureGuiApplication();
        image_ = new QImage(renderPage(vx::testing::samplePage(), 100.0));  // 10 units a pixel
    }
    static void TearDownTestSuite() {
        delete image_;
        image_ = nullptr;
    }

    // The colour at a point given in page units.
    static QColor at(int x, int y) { return image_->pixelColor(x / 10, y / 10); }
    static bool dark(int x, int y) { return at(x, y).lightness() < 100; }
    static bool white(int x, int y) { return at(x, y).lightness() > 245; }
    static bool near(const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) < 8 && std::abs(a.green() - b.green()) < 8 &&
               std::abs(a.blue() - b.blue()) < 8;
    }

    // Bounding box, in page units, of the dark pixels inside a region of the page.
    static QRect inkIn(const QRect& region) {
        QRect box;
        for (int y = region.top() / 10; y <= region.bottom() / 10; ++y) {
            for (int x = region.left() / 10; x <= region.right() / 10; ++x) {
                if (image_->pixelColor(x, y).lightness() < 160) box |= QRect(x * 10, y * 10, 10, 10);
            }
        }
        return box;
    }

    static QImage* image_;
};

QImage* PagePainterTest::image_ = nullptr;

TEST_F(PagePainterTest, ImageHasThePagesProportions) {
    EXPECT_EQ(image_->width(), 800);
    EXPECT_EQ(image_->height(), 1169);
    EXPECT_TRUE(white(100, 100));
}

TEST_F(PagePainterTest, LinesAndBoxesAreWhereThePagePutsThem) {
    EXPECT_TRUE(dark(4000, L::kLineY));
    EXPECT_TRUE(dark(600, L::kLineY));
    EXPECT_TRUE(white(4000, L::kLineY - 80));
    EXPECT_TRUE(white(4000, L::kLineY + 80));
    EXPECT_TRUE(white(7700, L::kLineY));  // the line ends at 7500

    EXPECT_TRUE(dark(L::kBoxX + 500, L::kBoxY + 500));  // filled
    EXPECT_TRUE(dark(L::kBoxX + 50, L::kBoxY + 950));
    EXPECT_TRUE(white(L::kBoxX - 60, L::kBoxY + 500));
    EXPECT_TRUE(white(L::kBoxX + L::kBoxSize + 60, L::kBoxY + 500));

    const QColor blue = at(4750, 5250);       // on the polyline's first segment
    EXPECT_GT(blue.blue(), blue.red() + 60);  // a thin line, blended into the white
}

TEST_F(PagePainterTest, FrameHasItsCaptionSetIntoTheTopEdge) {
    const int top = L::kFrameY;
    EXPECT_TRUE(dark(L::kFrameX, top + 1000));               // left edge
    EXPECT_TRUE(dark(L::kFrameX + L::kFrameW, top + 1000));  // right edge
    EXPECT_TRUE(dark(L::kFrameX + 50, top));                 // top edge before the caption
    EXPECT_TRUE(dark(L::kFrameX + L::kFrameW - 100, top));   // and after it
    EXPECT_TRUE(dark(L::kFrameX + 500, top + L::kFrameH));   // bottom edge
    // The gap: blank padding either side of the caption, where the edge would run.
    const int captionWidth = arialTextWidth("Cylinders", 139, false);
    EXPECT_TRUE(white(L::kFrameX + 100 + 15, top));
    EXPECT_TRUE(white(L::kFrameX + 100 + 30 + captionWidth + 15, top));
    // The caption's ink sits in the gap, across the edge.
    const QRect ink = inkIn(QRect(L::kFrameX + 100, top - 100, captionWidth + 60, 200));
    EXPECT_NEAR(ink.left(), L::kFrameX + 100 + 30, 20);
    EXPECT_NEAR(ink.right(), L::kFrameX + 100 + 30 + captionWidth, 20);
    EXPECT_LT(ink.top(), top);
    EXPECT_GT(ink.bottom(), top);
}

TEST_F(PagePainterTest, TextIsPlacedByItsTopAndAligned) {
    struct Case {
        const char* name;
        int y, em;
        Align align;
    };
    const int boxLeft = L::kTextBoxX, boxRight = L::kTextBoxX + L::kTextBoxW;
    for (const Case& c :
         {Case{"left", L::kTextY, 139, Align::Left}, Case{"right", L::kTextY + 300, 139, Align::Right},
          Case{"centre", L::kTextY + 600, 250, Align::Center}}) {
        SCOPED_TRACE(c.name);
        const QRect ink = inkIn(QRect(0, c.y - 60, 8000, lineHeight(c.em) + 80));
        ASSERT_FALSE(ink.isNull());
        // Capitals reach up close to the top of the character cell, nothing above it.
        EXPECT_GE(ink.top(), c.y);
        EXPECT_LE(ink.top(), c.y + c.em / 3);
        EXPECT_LE(ink.bottom(), c.y + lineHeight(c.em) + 10);  // within a pixel
        switch (c.align) {
            case Align::Left:
                EXPECT_NEAR(ink.left(), boxLeft, 30);
                break;
            case Align::Right:
                EXPECT_NEAR(ink.right(), boxRight, 30);
                break;
            case Align::Center:
                EXPECT_NEAR(ink.center().x(), (boxLeft + boxRight) / 2, 40);
                break;
        }
    }
}

TEST_F(PagePainterTest, PictureIsScaledIntoItsBox) {
    const int cellW = L::kPictureW / 3, cellH = L::kPictureH / 2;
    auto cell = [&](int col, int row) {
        return at(L::kPictureX + cellW * col + cellW / 2, L::kPictureY + cellH * row + cellH / 2);
    };
    EXPECT_TRUE(near(cell(0, 0), QColor(255, 0, 0)));
    EXPECT_TRUE(near(cell(1, 0), QColor(0, 255, 0)));
    EXPECT_TRUE(near(cell(2, 0), QColor(0, 0, 255)));
    EXPECT_TRUE(near(cell(1, 1), QColor(0, 0, 0)));
    EXPECT_TRUE(near(cell(2, 1), QColor(128, 128, 128)));
    EXPECT_TRUE(white(L::kPictureX + L::kPictureW + 60, L::kPictureY + 200));
}

TEST_F(PagePainterTest, DrawsIntoAnyTargetRectangle) {
    // Half size, shifted: the box lands scaled and moved with the target.
    QImage image(600, 700, QImage::Format_RGB32);
    image.fill(Qt::red);
    {
        QPainter painter(&image);
        paintPage(painter, vx::testing::samplePage(), QRectF(100, 50, 400, 584.5));  // 20 units a pixel
    }
    EXPECT_EQ(image.pixelColor(50, 20), QColor(Qt::red));              // outside the target: untouched
    EXPECT_EQ(image.pixelColor(110, 60), QColor(Qt::white));           // the sheet
    EXPECT_LT(image.pixelColor(100 + 75, 50 + 225).lightness(), 100);  // inside the filled box
}

TEST_F(PagePainterTest, FontsAreAskedForByNameWithSubstitutes) {
    EXPECT_EQ(QFontInfo(pageFont(Font{"Arial", 10, false, false})).family(),
              QStringLiteral("Liberation Sans"));
    const QFont rounded = pageFont(Font{"Arial Rounded MT Bold", 18, false, false});
    EXPECT_EQ(QFontInfo(rounded).family(), QStringLiteral("Comfortaa"));
    EXPECT_TRUE(QFontInfo(rounded).bold());
    EXPECT_EQ(rounded.pixelSize(), 250);
}

// A drawing's shapes are filled with their colour and outlined with their pen; its lines are drawn.
TEST(PagePainterShapesTest, DrawingsAreFilledShapesAndLines) {
    vx::testing::ensureGuiApplication();
    Page page;
    DrawingItem drawing;
    drawing.parts.emplace_back(PolygonItem{{{1000, 1000}, {3000, 1000}, {2000, 3000}}, 0x163F6B, 0, kBlack});
    drawing.parts.emplace_back(
        PolygonItem{{{4000, 1000}, {6000, 1000}, {6000, 3000}, {4000, 3000}}, 0xE39A55, 100, 0x00AA00});
    drawing.parts.emplace_back(PolylineItem{{{1000, 5000}, {7000, 5000}}, 100, 0xFF0000});
    page.items.emplace_back(drawing);
    page.items.emplace_back(
        PolygonItem{{{1000, 7000}, {2000, 7000}}, kBlack, 0, kBlack});  // no area: nothing
    const QImage image = renderPage(page, 100.0);
    const auto at = [&](int x, int y) { return image.pixelColor(x / 10, y / 10); };
    EXPECT_EQ(at(2000, 1500), QColor(0x16, 0x3F, 0x6B));
    EXPECT_EQ(at(1100, 2500), QColor(Qt::white));  // outside the triangle's slanted side
    EXPECT_EQ(at(5000, 2000), QColor(0xE3, 0x9A, 0x55));
    EXPECT_EQ(at(4000, 2000), QColor(0x00, 0xAA, 0x00));  // on the outline
    EXPECT_EQ(at(4000, 5000), QColor(0xFF, 0x00, 0x00));
    EXPECT_EQ(at(1500, 7000), QColor(Qt::white));
}

}  // namespace
}  // namespace vx::platform
