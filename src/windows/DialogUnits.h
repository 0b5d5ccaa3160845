// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Dialog units: every window is laid out in them, as its template was, so that it scales with
// its font. One unit across is a quarter of the font's average letter width, one unit down an
// eighth of its height.

#include <QFont>
#include <QRect>
#include <QSize>

namespace vx::windows {

class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);
    int x(int units) const;
    int y(int units) const;
    QRect rect(int x, int y, int width, int height) const;
    QSize size(int width, int height) const { return {x(width), y(height)}; }

private:
    double averageCharWidth_;
    double charHeight_;
};

}  // namespace vx::windows
