// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The page drawn with QPainter: the screen, the printer, PDF and images all use this.
// Painting needs a running QGuiApplication (fonts).

#include <QFont>
#include <QImage>
#include <QRectF>

#include "platform/page/Page.h"

class QPainter;

namespace vx::platform {

// The face asked for by name, with its substitute behind it where it is missing
// ("Arial" by Liberation Sans, "Arial Rounded MT Bold" by Comfortaa). The size is the em
// in thousandths of an inch, as pixels of the page's coordinates.
QFont pageFont(const Font& font);

// Draws the page scaled into `target` (the painter's coordinates) on a white ground.
void paintPage(QPainter& painter, const Page& page, const QRectF& target);

// The page at `dotsPerInch` (1 to 300), for tests and thumbnails.
QImage renderPage(const Page& page, double dotsPerInch);

}  // namespace vx::platform
