// SPDX-License-Identifier: GPL-3.0-or-later
// The about window: two blocks of text read as one, the licence, and "Close and return...".
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "support/AccessibleTexts.h"
#include "support/GuiFixture.h"
#include "windows/AboutWindow.h"
#include "windows/MenuLayout.h"

using vx::windows::AboutWindow;

namespace {

class AboutTest : public vx::testing::GuiFixture {};

TEST_F(AboutTest, WindowAsDescribed) {
    AboutWindow w;
    const vx::windows::DialogUnits du(w.font());
    EXPECT_EQ(w.windowTitle(), "About this programme V 5.091");
    EXPECT_FALSE(w.windowIcon().isNull());
    EXPECT_EQ(w.firstText()->geometry(), du.rect(4, 4, 179, 42));
    EXPECT_EQ(w.secondText()->geometry(), du.rect(4, 44, 179, 26));
    EXPECT_FALSE(w.firstText()->text().isEmpty());
    EXPECT_FALSE(w.secondText()->text().isEmpty());
    // Below them the licence, and the button below that.
    EXPECT_EQ(w.licenceText()->geometry(), du.rect(4, 72, 179, 32));
    EXPECT_EQ(w.licenceText()->text(),
              "VX 5.091 is free software: you may share and change it under the GNU General Public "
              "License, version 3 or later. It comes with no warranty.");
    EXPECT_EQ(w.closeButton()->text(), "Close and return...");
    EXPECT_EQ(w.closeButton()->geometry(), du.rect(92, 106, 91, 14));
    EXPECT_TRUE(w.rect().contains(w.closeButton()->geometry()));
    vx::testing::expectEveryTextAndPictureTold(&w);  // every block, read as it is shown
}

TEST_F(AboutTest, ButtonAndCloseBoxBothReturn) {
    const std::function<void(AboutWindow*)> ways[] = {
        [](AboutWindow* w) { QTest::mouseClick(w->closeButton(), Qt::LeftButton); },
        [](AboutWindow* w) { w->close(); },
    };
    for (const auto& way : ways) {
        QTimer::singleShot(0, [&way] {
            auto* w = qobject_cast<AboutWindow*>(QApplication::activeModalWidget());
            ASSERT_NE(w, nullptr);
            way(w);
        });
        vx::windows::AboutVX(nullptr);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

}  // namespace
