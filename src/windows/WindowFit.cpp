// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/WindowFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace vx::windows {

// Caps a window's wanted size at its screen's free area less the frame margins, but not below 1 by
// 1. With 1024x768 free and the default margins the room is 1008x728, so 1200x700 becomes
// 1008x700.
QSize fittedSize(const QSize& wanted, const QRect& available, const QMargins& frame) {
    const QSize room = available.marginsRemoved(frame).size();
    return {std::max(1, std::min(wanted.width(), room.width())),
            std::max(1, std::min(wanted.height(), room.height()))};
}

QRect availableArea(const QWidget* window) {
    const QWidget* parent = window->parentWidget();
    QScreen* screen = parent ? parent->screen() : window->screen();
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    // Without any screen a fixed area still gives the sizing something to work on.
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

void openWithinScreen(QWidget* window, const QSize& wanted) {
    window->resize(fittedSize(wanted, availableArea(window)));
}

}  // namespace vx::windows
