// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Driving a design window in a test: open it with a scripted open dialog, type into its
// fields as a user would, and let the queued recalculations run.

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <memory>
#include <optional>

#include "support/GuiFixture.h"
#include "support/Widgets.h"
#include "windows/DesignWindow.h"

namespace vx::testing {

// A design window's entry of the field, by its name: the field's key after '?'.
inline QLineEdit* fieldEditOf(const QWidget* window, vx::Field field) {
    return named<QLineEdit>(window, QStringLiteral("?") + QString::fromUtf8(vx::fieldDef(field).key));
}

class DesignWindowFixture : public GuiFixture {
protected:
    using DesignWindow = vx::windows::DesignWindow;

    void TearDown() override {
        window_.reset();
        GuiFixture::TearDown();
    }

    // Opens the window; the open dialog is cancelled, or chooses file.
    DesignWindow& open(vx::UnitSystem units, const std::optional<QString>& file = std::nullopt) {
        if (file) {
            dialogs().chooseFile(*file);
        } else {
            dialogs().cancelFile();
        }
        window_ = std::make_unique<DesignWindow>(nullptr, units);
        window_->show();
        window_->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get()));
        settle();
        return *window_;
    }

    DesignWindow& window() { return *window_; }

    // Runs everything that is queued: the recalculations and what they set off.
    static void settle() {
        for (int i = 0; i < 4; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    // The window's widgets by their object names: a field by its key after '?', a button by its
    // control's name.
    QLineEdit* edit(vx::Field field) { return fieldEditOf(window_.get(), field); }
    QPushButton* button(vx::windows::ButtonId id) {
        return named<QPushButton>(window_.get(), QString::fromUtf8(vx::form::designButton(id).control));
    }
    QTabWidget* pages() { return named<QTabWidget>(window_.get(), QStringLiteral("pages")); }
    // The window's layout, at its full size (the window shows what of it fits, and scrolls).
    QWidget* content() { return named<QWidget>(window_.get(), QStringLiteral("designContent")); }
    // The line below the pages: what the last save did.
    QLabel* statusLine() { return named<QLabel>(window_.get(), QStringLiteral("statusLine")); }
    QString unitLine() { return named<QLabel>(window_.get(), QStringLiteral("unitLine"))->text(); }
    // The line that says where the window's files go, as a screen reader hears it:
    // "Files go to: FOLDER".
    QString folderLine() {
        return named<QLabel>(window_.get(), QStringLiteral("folderLine"))->accessibleName();
    }
    QString shown(vx::Field field) { return edit(field)->text(); }

    // Types text into the field, replacing what was there, without accepting it yet.
    void typeInto(vx::Field field, const QString& text) {
        QLineEdit* e = edit(field);
        e->setFocus(Qt::TabFocusReason);
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClicks(e, text);
    }

    // Types text and presses Enter, then lets what it queued run.
    void enter(vx::Field field, const QString& text) {
        typeInto(field, text);
        QTest::keyClick(edit(field), Qt::Key_Return);
        settle();
    }

    void press(vx::windows::ButtonId id) {
        QTest::mouseClick(button(id), Qt::LeftButton);
        settle();
    }

    // The window answers as one that waits on nothing: an entry typed is taken, and a change
    // to the window is painted.
    void expectAnswering() {
        class PaintCounter : public QObject {
        public:
            bool eventFilter(QObject*, QEvent* event) override {
                paints += event->type() == QEvent::Paint;
                return false;
            }
            int paints = 0;
        } counter;
        window_->installEventFilter(&counter);
        const std::string before = window_->record().get(vx::Field::MBW).toPlainText();
        enter(vx::Field::MBW, before == "12" ? "13" : "12");
        EXPECT_NE(window_->record().get(vx::Field::MBW).toPlainText(), before);
        window_->update();
        EXPECT_TRUE(waitUntil([&] { return counter.paints > 0; }));
        window_->removeEventFilter(&counter);
    }

    // The first worked example: Imperial, 7.1 MHz, 2 inch cylinders, ratio 6, 0.04 inch wire
    // and spacing, 1.5 inch coil.
    void enterFirstExample() {
        using enum vx::Field;
        enter(F, "7.1");
        enter(CD, "2");
        enter(LD, "6");
        enter(WD, "0.04");
        enter(SP, "0.04");
        enter(CCD, "1.5");
    }

private:
    std::unique_ptr<DesignWindow> window_;
};

}  // namespace vx::testing
