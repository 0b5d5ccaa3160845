// SPDX-License-Identifier: GPL-3.0-or-later
// The main menu: its captions, its page, and each item running its window and returning.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "shell/FullWindowDrag.h"
#include "shell/Settings.h"
#include "shell/Startup.h"
#include "shell/UserFile.h"
#include "support/AccessibleTexts.h"
#include "support/GuiFixture.h"
#include "support/Widgets.h"
#include "windows/MainMenu.h"
#include "windows/MenuLayout.h"

using vx::windows::MainMenu;

namespace {

class MainMenuTest : public vx::testing::GuiFixture {
protected:
    // Closes each modal window as soon as it is up, noting its title.
    QStringList runClosingModals(const std::function<void()>& action) {
        const auto expected = expectModals();
        QStringList seen;
        QTimer closer;
        closer.setInterval(5);
        QObject::connect(&closer, &QTimer::timeout, [&seen] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                seen << modal->windowTitle();
                modal->close();
            }
        });
        closer.start();
        action();
        return seen;
    }

    // Runs Main() (by default as the program does, inside the shell's main routine) and hands
    // its window to `with` once it is up.
    void runMain(const std::function<void(MainMenu&)>& with, bool throughShell = false) {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* menu = qobject_cast<MainMenu*>(w); menu && menu->isVisible()) {
                    ran = true;
                    with(*menu);
                    return;
                }
            }
        });
        if (throughShell) {
            vx::shell::DesktopFullWindowDrag drag;
            EXPECT_EQ(vx::shell::runProgram(drag, [] { vx::windows::Main(); }), 0);
        } else {
            vx::windows::Main();
        }
        EXPECT_TRUE(ran);
    }
};

TEST_F(MainMenuTest, MenuBarAsCaptionedWithItsLeadingBlanks) {
    MainMenu menu;
    EXPECT_EQ(menu.windowTitle(), "VX Antenna Designer 5.091");
    EXPECT_FALSE(menu.windowIcon().isNull());
    QStringList bar;
    for (QAction* a : menu.menuBar()->actions()) bar << a->text();
    EXPECT_EQ(bar, QStringList({"Shutdown", "   Antenna Design", "   Pictures", "   Designer Profiles",
                                "    AboutThisProgram", "   Help"}));
    // "   Antenna Design" is a drop-down, holding the two design windows and the band sweep, and so
    // is "   Help", holding the user guide; the others are items.
    for (QAction* a : menu.menuBar()->actions()) {
        SCOPED_TRACE(a->text().toStdString());
        EXPECT_EQ(a->menu() != nullptr, a->text() == "   Antenna Design" || a->text() == "   Help");
    }
    QStringList drop;
    for (QAction* a : vx::testing::named<QMenu>(&menu, QStringLiteral("antennaDesign"))->actions())
        drop << a->text();
    EXPECT_EQ(drop, QStringList({"   Imperial VX Antenna", "   Metric VX antenna", "   Band Sweep"}));
    ASSERT_EQ(vx::testing::named<QMenu>(&menu, QStringLiteral("helpMenu"))->actions().size(), 1);
    EXPECT_EQ(vx::testing::named<QMenu>(&menu, QStringLiteral("helpMenu"))->actions().front(),
              vx::testing::named<QAction>(&menu, QStringLiteral("help")));
    EXPECT_EQ(vx::testing::named<QAction>(&menu, QStringLiteral("help"))->text(), "   User Guide");
    EXPECT_EQ(vx::testing::named<QAction>(&menu, QStringLiteral("help"))->shortcut(),
              QKeySequence(Qt::Key_F1));
}

TEST_F(MainMenuTest, IntroductionPageInDialogUnits) {
    MainMenu menu;
    const vx::windows::DialogUnits du(menu.font());
    EXPECT_EQ(menu.font().family(), "Arial");
    EXPECT_EQ(menu.font().pointSize(), 8);
    EXPECT_EQ(menu.centralWidget()->size(), du.size(527, 319));
    EXPECT_EQ(vx::testing::named<QLabel>(&menu, QStringLiteral("welcome"))->geometry(),
              du.rect(120, 67, 156, 163));
    EXPECT_EQ(vx::testing::named<QLabel>(&menu, QStringLiteral("information"))->geometry(),
              du.rect(307, 67, 200, 31));
    EXPECT_EQ(vx::testing::named<QLabel>(&menu, QStringLiteral("biography"))->geometry().topLeft(),
              QPoint(du.x(116), du.y(252)));
    EXPECT_EQ(vx::testing::named<QLabel>(&menu, QStringLiteral("caption"))->geometry().topLeft(),
              QPoint(du.x(116), du.y(235)));
    for (QLabel* text : {vx::testing::named<QLabel>(&menu, QStringLiteral("welcome")),
                         vx::testing::named<QLabel>(&menu, QStringLiteral("information")),
                         vx::testing::named<QLabel>(&menu, QStringLiteral("caption")),
                         vx::testing::named<QLabel>(&menu, QStringLiteral("biography"))}) {
        EXPECT_FALSE(text->text().isEmpty()) << text->accessibleName().toStdString();
    }
    const auto pictures = menu.findChildren<vx::windows::PictureBox*>();
    EXPECT_EQ(pictures.size(), 4);  // banner, two photographs, portrait
    for (auto* p : pictures) EXPECT_TRUE(p->isValid()) << p->resource().toStdString();
}

// A screen reader hears the texts themselves, not only what they are called, and each picture
// by a name and a short description.
TEST_F(MainMenuTest, EveryTextAndPictureIsToldToAScreenReader) {
    MainMenu menu;
    vx::testing::expectEveryTextAndPictureTold(&menu);
    QAccessibleInterface* welcome =
        QAccessible::queryAccessibleInterface(vx::testing::named<QLabel>(&menu, QStringLiteral("welcome")));
    EXPECT_EQ(welcome->role(), QAccessible::StaticText);
    EXPECT_TRUE(welcome->text(QAccessible::Name).startsWith("Welcome to the VX antenna"));
    EXPECT_TRUE(
        QAccessible::queryAccessibleInterface(vx::testing::named<QLabel>(&menu, QStringLiteral("biography")))
            ->text(QAccessible::Name)
            .contains("radio amateur since his school days"));
    for (auto* picture : menu.findChildren<vx::windows::PictureBox*>()) {
        EXPECT_EQ(QAccessible::queryAccessibleInterface(picture)->role(), QAccessible::Graphic);
    }
}

TEST_F(MainMenuTest, EachItemRunsItsWindowAndTheMenuCarriesOn) {
    struct Item {
        const char* action;  // the item's object name
        QString title;
    };
    const Item items[] = {
        {"imperial", "VX Imperial Design"},   {"metric", "VX Metric Design"},
        {"bandSweep", "Band Sweep"},          {"pictures", "Pictures of VX Antennas"},
        {"profiles", "Browse the User File"}, {"about", "About this programme V 5.091"},
        {"imperial", "VX Imperial Design"},  // again, as often as the user likes
    };
    MainMenu menu;
    menu.show();
    for (const Item& item : items) {
        SCOPED_TRACE(item.title.toStdString());
        QAction* action = vx::testing::named<QAction>(&menu, QLatin1String(item.action));
        ASSERT_NE(action, nullptr);
        if (item.title.startsWith("VX ")) dialogs().cancelFile();  // the design window's open dialog
        const QStringList seen = runClosingModals([action] { action->trigger(); });
        EXPECT_EQ(seen, QStringList({item.title}));
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_TRUE(menu.isVisible());
    }
}

TEST_F(MainMenuTest, ShutdownAndTheCloseBoxEndMain) {
    runMain([](MainMenu& menu) {
        const QRect screen = menu.screen()->availableGeometry();
        // Centred to within the frame the platform adds once the window is up.
        EXPECT_LE((menu.frameGeometry().center() - screen.center()).manhattanLength(), 8);
        vx::testing::named<QAction>(&menu, QStringLiteral("shutdown"))->trigger();
    });
    runMain([](MainMenu& menu) { menu.close(); });
}

TEST_F(MainMenuTest, StartingAndShuttingDownCreatesNoUserFile) {
    runMain(
        [this](MainMenu& menu) {
            runClosingModals([&menu] {
                vx::testing::named<QAction>(&menu, QStringLiteral("pictures"))->trigger();
                vx::testing::named<QAction>(&menu, QStringLiteral("about"))->trigger();
            });
            vx::testing::named<QAction>(&menu, QStringLiteral("shutdown"))->trigger();
        },
        true);
    EXPECT_FALSE(std::filesystem::exists(vx::shell::UserFile::pathIn(workDir())));
    // The settings manager's bookkeeping is written at shut-down, in the settings folder.
    EXPECT_TRUE(std::filesystem::exists(vx::shell::settingsFilePath()));
}

}  // namespace
