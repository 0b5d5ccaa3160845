// SPDX-License-Identifier: GPL-3.0-or-later
// vxcalc draw run as a program: an SVG that SVG readers render, with the labelled dimensions, and
// the same drawing as a PNG.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QImage>
#include <QSvgRenderer>
#include <string>
#include <vector>

#include "support/ProgramRun.h"
#include "support/TempFolder.h"
#include "support/TestFiles.h"

namespace vx::testing {
namespace {

using ::testing::HasSubstr;

const std::vector<std::string> kFirstDesign = {"F=7.1", "CD=2", "LD=6", "WD=0.04", "SP=0.04", "CCD=1.5"};

std::vector<std::string> draw(std::vector<std::string> more) {
    std::vector<std::string> args = {"draw"};
    args.insert(args.end(), kFirstDesign.begin(), kFirstDesign.end());
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// Share of the picture's pixels that are not white.
double inked(const QImage& image) {
    long dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 200;
    return double(dark) / (image.width() * image.height());
}

TEST(DrawCommand, WritesAnSvgThatReadersRenderWithTheLabelledDimensions) {
    const TempFolder folder;
    const std::string svg = (folder / "vx.svg").string();
    const ProgramRun run = runVxcalc(draw({"--svg", svg}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, svg + "\n");
    const std::string text = slurp(svg);
    for (const char* label : {">2.00 in<", ">12.00 in<", ">spacing 2.00 in<", ">1.12 in<", ">29.12 in<",
                              ">Tuning coil<", ">28.10 turns at 0.040 in<", ">Phasing coil<", ">Source coil<",
                              "Overall length of the cylinders and the tuning coil: 29.12 in."}) {
        EXPECT_THAT(text, HasSubstr(label));
    }

    const std::string png = (folder / "rsvg.png").string();
    const ProgramRun rendered = runTool("rsvg-convert", {"--dpi-x", "150", "--dpi-y", "150", "-o", png, svg});
    ASSERT_EQ(rendered.status, 0) << rendered.err;
    const QImage byRsvg(QString::fromStdString(png));
    ASSERT_FALSE(byRsvg.isNull());
    // 4.5 by 7 inches, give or take the reader's rounding of the size it is given in millimetres.
    EXPECT_NEAR(byRsvg.width(), 675, 1);
    EXPECT_NEAR(byRsvg.height(), 1050, 1);
    EXPECT_GT(inked(byRsvg), 0.02);

    QSvgRenderer byQt(QString::fromStdString(svg));
    ASSERT_TRUE(byQt.isValid());
    EXPECT_EQ(byQt.viewBox(), QRect(0, 0, 4500, 7000));
}

TEST(DrawCommand, WritesThePngToo) {
    const TempFolder folder;
    const std::string svg = (folder / "vx.svg").string();
    const std::string png = (folder / "vx.png").string();
    const ProgramRun run = runVxcalc(draw({"--png", png, "--metric", "--svg=" + svg}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, svg + "\n" + png + "\n");
    const QImage image(QString::fromStdString(png));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(675, 1050));
    EXPECT_GT(inked(image), 0.02);
    EXPECT_THAT(slurp(svg), HasSubstr(" mm<"));
}

TEST(DrawCommand, Failures) {
    const TempFolder folder;
    const ProgramRun none = runVxcalc(draw({}));
    EXPECT_EQ(none.status, 2);
    EXPECT_THAT(none.err, HasSubstr("vxcalc draw: give --svg OUT, --png OUT or both"));
    const ProgramRun badKey = runVxcalc({"draw", "XYZ=1", "--svg", (folder / "x.svg").string()});
    EXPECT_EQ(badKey.status, 2);
    EXPECT_THAT(badKey.err, HasSubstr("unknown key"));

    const std::string nowhere = (folder / "missing" / "vx.svg").string();
    const ProgramRun failed = runVxcalc(draw({"--svg", nowhere}));
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.err, "vxcalc draw: Cannot write \"" + nowhere + "\": No such file or directory\n");
    EXPECT_FALSE(std::filesystem::exists(nowhere));
}

}  // namespace
}  // namespace vx::testing
