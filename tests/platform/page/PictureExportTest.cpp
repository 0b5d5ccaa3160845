// SPDX-License-Identifier: GPL-3.0-or-later
// A page as an SVG with its texts as text, and as a PNG: both read back, both at the page's size.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <filesystem>

#include "SamplePage.h"
#include "platform/page/PictureExport.h"
#include "support/GuiApplication.h"
#include "support/TempFolder.h"
#include "support/TestFiles.h"

namespace vx::platform {
namespace {

using ::testing::HasSubstr;
using L = vx::testing::SampleLayout;

class PictureExportTest : public ::testing::Test {
protected:
    void SetUp() override { vx::testing::ensureGuiApplication(); }
    std::filesystem::path file(const char* name) const { return dir_ / name; }
    vx::testing::TempFolder dir_;
};

TEST_F(PictureExportTest, SvgKeepsTheTextsAndThePagesSize) {
    const auto svg = file("page.svg");
    const Result<std::string> picture =
        svgPicture(vx::testing::samplePage(), "A sample", "Every kind of item", "x");
    ASSERT_TRUE(picture);
    vx::testing::spit(svg, *picture);
    const std::string text = *picture;
    EXPECT_THAT(text, HasSubstr("<title>A sample</title>"));
    EXPECT_THAT(text, HasSubstr("<desc>Every kind of item</desc>"));
    for (const char* shown : {">Left aligned<", ">Right aligned<", ">Cylinders<"})
        EXPECT_THAT(text, HasSubstr(shown));

    // Read back and painted, the black box stands where the page has it.
    QSvgRenderer reader(QString::fromStdString(svg.string()));
    ASSERT_TRUE(reader.isValid());
    EXPECT_EQ(reader.viewBox(), QRect(0, 0, 8000, 11690));
    QImage image(800, 1169, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    reader.render(&painter);
    painter.end();
    EXPECT_EQ(image.pixelColor((L::kBoxX + L::kBoxSize / 2) / 10, (L::kBoxY + L::kBoxSize / 2) / 10),
              QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::white));
}

TEST_F(PictureExportTest, PngAtTheDotsAsked) {
    const auto png = file("page.png");
    const Result<std::string> picture = pngPicture(vx::testing::samplePage(), 50, "x");
    ASSERT_TRUE(picture);
    vx::testing::spit(png, *picture);
    const QImage image(QString::fromStdString(png.string()));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(400, 585));  // 8 by 11.69 inches
    EXPECT_EQ(image.pixelColor((L::kBoxX + L::kBoxSize / 2) / 20, (L::kBoxY + L::kBoxSize / 2) / 20),
              QColor(Qt::black));
}

}  // namespace
}  // namespace vx::platform
