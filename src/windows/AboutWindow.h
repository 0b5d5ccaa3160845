// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "About this programme": who wrote it, and a request for the figures of working antennas.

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

    QLabel* firstText() const { return first_; }
    QLabel* secondText() const { return second_; }
    QPushButton* closeButton() const { return close_; }

private:
    QLabel* first_ = nullptr;
    QLabel* second_ = nullptr;
    QPushButton* close_ = nullptr;
};

}  // namespace vx::windows
