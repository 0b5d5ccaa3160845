// SPDX-License-Identifier: GPL-3.0-or-later
// The user guide at hand: F1 in every window opens it in the browser (a recording one on PATH),
// and so does the main menu's "   Help", "   User Guide"; Ctrl+Q leaves the main menu.

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <filesystem>
#include <functional>
#include <memory>

#include "calc/Record.h"
#include "platform/page/Page.h"
#include "platform/widgets/PagePreview.h"
#include "shell/ProgramFolders.h"
#include "support/FakePrograms.h"
#include "support/GuiFixture.h"
#include "support/Widgets.h"
#include "windows/AboutWindow.h"
#include "windows/BandSweepWindow.h"
#include "windows/DesignWindow.h"
#include "windows/MainMenu.h"
#include "windows/PicturesWindow.h"
#include "windows/UserBrowse.h"
#include "windows/UserGuide.h"

namespace {

namespace fs = std::filesystem;

// Checks that the installed user guide exists and that F1 and the main menu's help action hand its
// address to the browser. A fake browser program, set through an environment variable before each
// test, records its arguments instead of showing a page. The tests trigger a launch, then compare
// what opened() collects with guide(), the address worked out from the program's own folder
// lookup. The last test makes the browser fail and reads the resulting prompt from the scripted
// dialogs.
class UserGuideTest : public vx::testing::GuiFixture {
protected:
    void SetUp() override {
        GuiFixture::SetUp();
        fakes_.add("browser");
        setEnv("VX_BROWSER", fakes_.path("browser").string());
    }

    // What the browser was given since the last call, once it has run.
    std::vector<std::string> opened() {
        // A timeout is recorded as a failure without leaving the function, because gtest's ASSERT
        // macros cannot be used where a value is returned.
        EXPECT_TRUE(waitUntil([this] { return fakes_.ran("browser"); }));
        const auto arguments = fakes_.arguments("browser");
        // The arguments are copied first, then their record is deleted, so that a later launch is
        // not judged by an earlier one's arguments.
        fs::remove(fakes_.folder() / "browser.args");
        return arguments;
    }

    static std::vector<std::string> guide() {
        // One element only: the comparison with opened() also fails if the browser gets a second
        // argument.
        return {QUrl::fromLocalFile(QString::fromStdString(vx::shell::userGuideFile().string()))
                    .toString()
                    .toStdString()};
    }

    vx::testing::FakePrograms fakes_;
};

TEST_F(UserGuideTest, TheGuideIsThereToOpen) {
    const QFileInfo page(QString::fromStdString(vx::shell::userGuideFile().string()));
    ASSERT_TRUE(page.isFile()) << page.filePath().toStdString();
    EXPECT_GT(page.size(), 10000);
    EXPECT_EQ(guide().front().rfind("file:///", 0), 0u);
}

TEST_F(UserGuideTest, F1InEveryWindowOpensTheGuide) {
    const vx::windows::HelpKey helpKey(qApp);
    // Captured by reference in the band sweep entry below, so it must outlive the loop.
    vx::Record design;
    design.set(vx::Field::CD, vx::Decimal::fromInt(2));
    struct Window {
        const char* name;
        // A factory rather than a window, so that each one is built in its own turn of the loop
        // and destroyed before the next.
        std::function<std::unique_ptr<QWidget>()> make;
    };
    const Window windows[] = {
        {"main menu", [] { return std::make_unique<vx::windows::MainMenu>(); }},
        {"Imperial design window",
         [this] {
             // Set before the window is built, so that the answer is ready when a file dialog asks
             // for it.
             dialogs().cancelFile();
             return std::make_unique<vx::windows::DesignWindow>(nullptr, vx::UnitSystem::Imperial);
         }},
        {"Metric design window",
         [this] {
             dialogs().cancelFile();
             return std::make_unique<vx::windows::DesignWindow>(nullptr, vx::UnitSystem::Metric);
         }},
        {"pictures", [] { return std::make_unique<vx::windows::PicturesWindow>(); }},
        {"about", [] { return std::make_unique<vx::windows::AboutWindow>(); }},
        {"designer profiles", [] { return std::make_unique<vx::windows::UserBrowse>(); }},
        {"band sweep",
         [&design] {
             return std::make_unique<vx::windows::BandSweepWindow>(nullptr, design, vx::UnitSystem::Imperial,
                                                                   false);
         }},
        {"report previewer",
         [] {
             // The parentheses make a vector of one default page.
             return std::make_unique<vx::platform::PagePreview>(std::vector<vx::platform::Page>(1),
                                                                QStringLiteral("Print from queue"));
         }},
    };
    for (const Window& w : windows) {
        SCOPED_TRACE(w.name);
        const std::unique_ptr<QWidget> window = w.make();
        window->show();
        window->activateWindow();
        // Stops the whole test on failure, so the windows after this one are not tried.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QCoreApplication::processEvents();
        // A window in which no widget has the focus gets the key itself.
        QWidget* focus = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : window.get();
        QTest::keyClick(focus, Qt::Key_F1);
        EXPECT_EQ(opened(), guide());
        window->close();
    }
}

TEST_F(UserGuideTest, HelpOnTheMainMenuOpensTheGuideAndCtrlQQuits) {
    vx::windows::MainMenu menu;
    EXPECT_EQ(menu.menuBar()->actions().back(),
              vx::testing::named<QMenu>(&menu, QStringLiteral("helpMenu"))->menuAction());
    vx::testing::named<QAction>(&menu, QStringLiteral("help"))->trigger();
    EXPECT_EQ(opened(), guide());

    bool closed = false;
    // Connected before the key press, as the flag is read right after it with no wait.
    QObject::connect(&menu, &vx::windows::MainMenu::closed, [&closed] { closed = true; });
    menu.show();
    menu.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&menu));
    QTest::keyClick(&menu, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(closed);
}

// A browser that does not take the guide is told, as the forum's is.
TEST_F(UserGuideTest, ABrowserThatFailsIsTold) {
    // The exit code 4 set here is the number expected in the prompt's caption below.
    fakes_.exitWith("browser", 4, "no browser here");
    vx::windows::MainMenu menu;
    dialogs().answer(vx::windows::Answer::Ok);
    vx::testing::named<QAction>(&menu, QStringLiteral("help"))->trigger();
    // Called only to wait for the browser's run; the prompt may come later and has its own wait.
    opened();
    EXPECT_TRUE(waitUntil([this] { return !dialogs().prompts().empty(); }));
    // Guards the indexing below, which needs at least one prompt.
    ASSERT_EQ(dialogs().prompts().size(), 1u);
    EXPECT_EQ(dialogs().prompts()[0].caption, "Shell Execute Error: 4");
    EXPECT_TRUE(dialogs().prompts()[0].text.contains(QString::fromStdString(guide().front())));
}

}  // namespace
