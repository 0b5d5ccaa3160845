// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small page with one item of every kind, shared by the renderer tests.

#include <QColor>
#include <QImage>

#include "platform/page/Page.h"

namespace vx::testing {

// Where the sample page's items are, so the checks need no magic numbers.
struct SampleLayout {
    static constexpr int kLineY = 3000;  // horizontal line from x 500 to 7500, pen 40
    static constexpr int kBoxX = 1000, kBoxY = 4000, kBoxSize = 1000;  // filled black
    static constexpr int kFrameX = 4000, kFrameY = 4000, kFrameW = 3000, kFrameH = 2000;
    static constexpr int kPictureX = 1000, kPictureY = 6000, kPictureW = 1500, kPictureH = 1000;
    static constexpr int kTextY = 1000, kTextBoxX = 1000, kTextBoxW = 6000;
};

// A picture of 3 by 2 pixels (rows of 9 bytes, so the metafile pads them): red, green,
// blue over white, black, grey.
inline QImage samplePicture() {
    QImage image(3, 2, QImage::Format_RGB32);
    image.setPixelColor(0, 0, QColor(255, 0, 0));
    image.setPixelColor(1, 0, QColor(0, 255, 0));
    image.setPixelColor(2, 0, QColor(0, 0, 255));
    image.setPixelColor(0, 1, QColor(255, 255, 255));
    image.setPixelColor(1, 1, QColor(0, 0, 0));
    image.setPixelColor(2, 1, QColor(128, 128, 128));
    return image;
}

inline vx::platform::Page samplePage() {
    using namespace vx::platform;
    using L = SampleLayout;
    Page page;
    auto text = [&](int y, std::string s, Align align, Font font = {}) {
        TextItem t;
        t.x = L::kTextBoxX;
        t.y = y;
        t.width = L::kTextBoxW;
        t.height = 200;
        t.text = std::move(s);
        t.align = align;
        t.font = font;
        page.items.emplace_back(t);
    };
    text(L::kTextY, "Left aligned", Align::Left);
    text(L::kTextY + 300, "Right aligned", Align::Right, Font{"Arial", 10, true, false});
    text(L::kTextY + 600, "Centred title", Align::Center, Font{"Arial Rounded MT Bold", 18, false, false});
    TextItem loose;
    loose.x = 500;
    loose.y = 2200;
    loose.text = "Wire \xC3\x98 2\xC2\xBD in \xE2\x80\x93 \xE2\x82\xAC 5 \xE2\x9C\x93";  // Ø ½ – € ✓
    loose.font = Font{"Arial", 8, true, false};
    page.items.emplace_back(loose);
    page.items.emplace_back(LineItem{500, L::kLineY, 7500, L::kLineY, 40, kBlack});
    page.items.emplace_back(BoxItem{L::kBoxX, L::kBoxY, L::kBoxSize, L::kBoxSize, 10, kBlack, true, kBlack});
    page.items.emplace_back(FrameItem{L::kFrameX, L::kFrameY, L::kFrameW, L::kFrameH, "Cylinders",
                                      Font{"Arial", 10, false, false}, 20});
    page.items.emplace_back(
        PolylineItem{{{4500, 5000}, {5000, 5500}, {5500, 5000}, {6000, 5500}}, 10, 0x0000FF});
    page.items.emplace_back(
        PictureItem{L::kPictureX, L::kPictureY, L::kPictureW, L::kPictureH, samplePicture()});
    return page;
}

}  // namespace vx::testing
