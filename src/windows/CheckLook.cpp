// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/CheckLook.h"

#include <QColor>
#include <QPalette>

#include "windows/DesignLayout.h"

namespace vx::windows {

QLabel* checkHeading(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(text);
    label->setFont(windowFont(10, true));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 128));
    label->setPalette(palette);
    return label;
}

QPushButton* checkButton(const QString& caption, const QString& name, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setFont(windowFont(10, true));
    b->setStyleSheet(QStringLiteral("QPushButton:enabled { color: #000080; }"));
    b->setAutoDefault(false);
    return b;
}

}  // namespace vx::windows
