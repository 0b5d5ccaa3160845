// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every window opens within the screen's free area, frame and title bar included: one larger
// than that area opens as large as the area lets it, and its content scrolls. No window keeps a
// size of its own between runs, so none comes back larger than its screen.

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace vx::windows {

// What the desktop's frame and title bar take around a window, at most.
inline constexpr QMargins kFrameAllowance{8, 32, 8, 8};

// The size of the window's inside: `wanted`, less what does not fit in `available` with its frame.
QSize fittedSize(const QSize& wanted, const QRect& available, const QMargins& frame = kFrameAllowance);

// The free area of the screen the window will open on (its parent's, or the primary one).
QRect availableArea(const QWidget* window);

// Sizes the window to `wanted`, or to what of it fits on its screen.
void openWithinScreen(QWidget* window, const QSize& wanted);

}  // namespace vx::windows
