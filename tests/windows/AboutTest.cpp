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
#include "support/Widgets.h"
#include "windows/AboutWindow.h"
#include "windows/MenuLayout.h"

using vx::testing::named;
using vx::windows::AboutWindow;

namespace {

class AboutTest : public vx::testing::GuiFixture {};

TEST_F(AboutTest, WindowAsDescribed) {
    AboutWindow w;
    const vx::windows::DialogUnits du(w.font());
    EXPECT_EQ(w.windowTitle(), "About this programme V 5.091");
    EXPECT_FALSE(w.windowIcon().isNull());
    EXPECT_EQ(named<QLabel>(&w, QStringLiteral("about"))->geometry(), du.rect(4, 4, 179, 42));
    EXPECT_EQ(named<QLabel>(&w, QStringLiteral("feedback"))->geometry(), du.rect(4, 44, 179, 26));
    EXPECT_FALSE(named<QLabel>(&w, QStringLiteral("about"))->text().isEmpty());
    EXPECT_FALSE(named<QLabel>(&w, QStringLiteral("feedback"))->text().isEmpty());
    // Below them the licence, and the button below that.
    EXPECT_EQ(named<QLabel>(&w, QStringLiteral("licence"))->geometry(), du.rect(4, 72, 179, 32));
    EXPECT_EQ(named<QLabel>(&w, QStringLiteral("licence"))->text(),
              "VX 5.091 is free software: you may share and change it under the GNU General Public "
              "License, version 3 or later. It comes with no warranty.");
    EXPECT_EQ(named<QPushButton>(&w, QStringLiteral("close"))->text(), "Close and return...");
    EXPECT_EQ(named<QPushButton>(&w, QStringLiteral("close"))->geometry(), du.rect(92, 106, 91, 14));
    EXPECT_TRUE(w.rect().contains(named<QPushButton>(&w, QStringLiteral("close"))->geometry()));
    vx::testing::expectEveryTextAndPictureTold(&w);  // every block, read as it is shown
}

TEST_F(AboutTest, ButtonAndCloseBoxBothReturn) {
    const std::function<void(AboutWindow*)> ways[] = {
        [](AboutWindow* w) {
            QTest::mouseClick(named<QPushButton>(w, QStringLiteral("close")), Qt::LeftButton);
        },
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
