// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures window: eight drawings, the invitation with the contact address, one way out.
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "platform/widgets/Accessible.h"
#include "shell/Settings.h"
#include "support/AccessibleTexts.h"
#include "support/GuiFixture.h"
#include "support/RecordingLauncher.h"
#include "support/Widgets.h"
#include "windows/MenuLayout.h"
#include "windows/PicturesWindow.h"

using vx::testing::named;
using vx::windows::PicturesWindow;

namespace {

class PicturesTest : public vx::testing::GuiFixture {};

TEST_F(PicturesTest, WindowAsDescribed) {
    PicturesWindow w;
    const vx::windows::DialogUnits du(w.font());
    EXPECT_EQ(w.windowTitle(), "Pictures of VX Antennas");
    EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_EQ(w.size(), du.size(529, 312));
    EXPECT_EQ(named<QPushButton>(&w, QStringLiteral("close"))->text(), "Close");
    EXPECT_EQ(named<QPushButton>(&w, QStringLiteral("close"))->geometry(), du.rect(430, 291, 84, 14));
    EXPECT_EQ(named<QLabel>(&w, QStringLiteral("invitation"))->geometry(), du.rect(276, 10, 131, 56));

    const QRect expected[] = {du.rect(13, 9, 241, 164),   du.rect(421, 9, 95, 164),
                              du.rect(293, 67, 89, 106),  du.rect(13, 185, 87, 101),
                              du.rect(117, 185, 87, 101), du.rect(221, 185, 87, 101),
                              du.rect(325, 185, 87, 101), du.rect(429, 185, 87, 101)};
    const auto pictures = w.findChildren<vx::windows::PictureBox*>();
    ASSERT_EQ(pictures.size(), 8);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(pictures[i]->resource().toStdString());
        EXPECT_TRUE(pictures[i]->isValid());
        EXPECT_EQ(pictures[i]->geometry(), expected[i]);
    }
}

TEST_F(PicturesTest, InvitationNamesTheContactAddressSetting) {
    setEnv(std::string(vx::shell::settingInfo(vx::shell::Setting::ContactAddress).environment),
           "pics@example.org");
    PicturesWindow w;
    EXPECT_TRUE(named<QLabel>(&w, QStringLiteral("invitation"))->text().contains("speak for themselves"));
    ASSERT_NE(named<vx::platform::LinkLabel>(&w, QStringLiteral("contactAddress")), nullptr);
    EXPECT_EQ(named<vx::platform::LinkLabel>(&w, QStringLiteral("contactAddress"))->linkText(),
              "pics@example.org");
    EXPECT_EQ(named<vx::platform::LinkLabel>(&w, QStringLiteral("contactAddress"))->target(),
              "mailto:pics@example.org");
}

// The address is a link: a screen reader meets it as one, Tab reaches it, Enter or Space or the
// link's own action hand it to the desktop, which opens the mail program on it.
TEST_F(PicturesTest, ContactAddressIsALinkActivatedFromTheKeyboard) {
    setEnv(std::string(vx::shell::settingInfo(vx::shell::Setting::ContactAddress).environment),
           "pics@example.org");
    vx::testing::RecordingLauncher launcher;
    PicturesWindow w;
    w.setProgramLauncher(launcher);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));

    QAccessibleInterface* link = QAccessible::queryAccessibleInterface(
        named<vx::platform::LinkLabel>(&w, QStringLiteral("contactAddress")));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->role(), QAccessible::Link);
    EXPECT_EQ(link->text(QAccessible::Name), "pics@example.org");
    EXPECT_EQ(link->text(QAccessible::Description), "Writes an e-mail to pics@example.org");
    EXPECT_TRUE(link->state().focusable);

    // Tab from the "Close" button goes to the link and back.
    ASSERT_EQ(QApplication::focusWidget(), named<QPushButton>(&w, QStringLiteral("close")));
    QTest::keyClick(named<QPushButton>(&w, QStringLiteral("close")), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(),
              named<vx::platform::LinkLabel>(&w, QStringLiteral("contactAddress")));
    QTest::keyClick(named<vx::platform::LinkLabel>(&w, QStringLiteral("contactAddress")), Qt::Key_Return);
    QTest::keyClick(named<vx::platform::LinkLabel>(&w, QStringLiteral("contactAddress")), Qt::Key_Space);
    link->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_EQ(launcher.calls.size(), 3u);
    for (const auto& call : launcher.calls) {
        EXPECT_EQ(call.program, vx::shell::setting(vx::shell::Setting::Browser));
        EXPECT_EQ(call.arguments, std::vector<std::string>{"mailto:pics@example.org"});
    }

    // A desktop that does not take it is told.
    launcher.result = vx::testing::RecordingLauncher::notFound();
    dialogs().answer(vx::windows::Answer::Ok);
    QTest::keyClick(named<vx::platform::LinkLabel>(&w, QStringLiteral("contactAddress")), Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_EQ(dialogs().prompts().size(), 1u);
    EXPECT_TRUE(dialogs().prompts().front().text.contains("mailto:pics@example.org"));
}

// Every picture is told as an image with a name and a short description, and every text as it
// is shown.
TEST_F(PicturesTest, PicturesAreImagesWithNameAndDescription) {
    PicturesWindow w;
    vx::testing::expectEveryTextAndPictureTold(&w);
    for (auto* picture : w.findChildren<vx::windows::PictureBox*>()) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(picture);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->role(), QAccessible::Graphic);
        EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty());
        EXPECT_GT(accessible->text(QAccessible::Description).size(),
                  accessible->text(QAccessible::Name).size() / 2);
    }
}

TEST_F(PicturesTest, CloseButtonReturns) {
    QTimer::singleShot(0, [] {
        auto* w = qobject_cast<PicturesWindow*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(named<QPushButton>(w, QStringLiteral("close")), Qt::LeftButton);
    });
    vx::windows::pictures(nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
