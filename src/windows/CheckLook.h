// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The look every section of the Check tab shares: bold navy headings and button captions.

#include <QLabel>
#include <QPushButton>
#include <QString>

namespace vx::windows {

QLabel* checkHeading(const QString& text, QWidget* parent);

// Grey while it cannot be pressed; no default button, so Enter stays with the entries.
QPushButton* checkButton(const QString& caption, const QString& name, QWidget* parent);

}  // namespace vx::windows
