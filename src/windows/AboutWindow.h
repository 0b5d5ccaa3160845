// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "About this programme": who wrote it, a request for the figures of working antennas, and the
// licence.

#include <QDialog>

class QLabel;
class QPushButton;

namespace vx::windows {

// Opens the about window modally; returns when "Close and return..." is pressed or it is closed.
void AboutVX(QWidget* parent);

class AboutWindow : public QDialog {
    Q_OBJECT

public:
    explicit AboutWindow(QWidget* parent = nullptr);

private:
    QLabel* first_ = nullptr;
    QLabel* second_ = nullptr;
    QLabel* licence_ = nullptr;
    QPushButton* close_ = nullptr;
};

}  // namespace vx::windows
