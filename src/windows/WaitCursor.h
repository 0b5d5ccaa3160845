// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The wait pointer over a window's own buttons while one of these lives: the window goes on
// answering, so only what is at work shows busy, never the whole program. Restored however the
// scope is left, and at most once; several at once over one button nest, the pointer coming
// back with the last; a button that has gone meanwhile is left alone.

#include <QAbstractButton>
#include <QCursor>
#include <QList>
#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace vx::windows {

class WaitCursor {
public:
    // Over the buttons of `window` (none without one).
    explicit WaitCursor(QWidget* window) {
        if (window == nullptr) return;
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
            const int holders = button->property(kHolders).toInt();
            if (holders == 0) {
                // The button's own pointer (the forum buttons' hand) comes back afterwards.
                button->setProperty(kOwnCursor, button->testAttribute(Qt::WA_SetCursor)
                                                    ? QVariant::fromValue(button->cursor())
                                                    : QVariant());
                button->setCursor(Qt::WaitCursor);
            }
            button->setProperty(kHolders, holders + 1);
            buttons_.append(button);
        }
    }
    ~WaitCursor() { restore(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

    // Lifts the pointer before the scope ends, say when the outcome has come.
    void restore() {
        for (const QPointer<QAbstractButton>& button : buttons_) {
            if (!button) continue;
            const int holders = button->property(kHolders).toInt() - 1;
            button->setProperty(kHolders, holders);
            if (holders > 0) continue;
            const QVariant own = button->property(kOwnCursor);
            if (own.isValid()) {
                button->setCursor(own.value<QCursor>());
            } else {
                button->unsetCursor();
            }
        }
        buttons_.clear();
    }

private:
    static constexpr const char* kHolders = "vxWaitCursorHolders";
    static constexpr const char* kOwnCursor = "vxOwnCursor";
    QList<QPointer<QAbstractButton>> buttons_;
};

}  // namespace vx::windows
