// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/DialogUnits.h"

#include <QFontMetricsF>
#include <QString>
#include <cmath>

namespace vx::windows {

DialogUnits::DialogUnits(const QFont& font) {
    // The average width is taken over the 52 letters, as the dialog templates measured it.
    QFontMetricsF metrics(font);
    static const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    averageCharWidth_ = metrics.horizontalAdvance(letters) / 52.0;
    charHeight_ = std::ceil(metrics.height());
}

int DialogUnits::x(int units) const {
    return static_cast<int>(std::lround(units * averageCharWidth_ / 4.0));
}
int DialogUnits::y(int units) const {
    return static_cast<int>(std::lround(units * charHeight_ / 8.0));
}

QRect DialogUnits::rect(int left, int top, int width, int height) const {
    const int l = x(left);
    const int t = y(top);
    return QRect(l, t, x(left + width) - l, y(top + height) - t);
}

}  // namespace vx::windows
