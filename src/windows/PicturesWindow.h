// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Pictures of VX Antennas": eight drawings of built antennas and an invitation to send more,
// with the contact address as a link.

#include <QDialog>

class QLabel;
class QPushButton;

namespace vx::platform {
class LinkLabel;
class ProgramLauncher;
}  // namespace vx::platform

namespace vx::windows {

// Opens the pictures window modally and returns when its "Close" button is pressed.
void pictures(QWidget* parent);

class PicturesWindow : public QDialog {
    Q_OBJECT

public:
    explicit PicturesWindow(QWidget* parent = nullptr);

    // Who starts the mail program for the contact address (the desktop's unless changed).
    void setProgramLauncher(platform::ProgramLauncher& launcher) { launcher_ = &launcher; }

private:
    void writeToContact(const QString& target);

    platform::ProgramLauncher* launcher_;
    QLabel* invitation_ = nullptr;
    platform::LinkLabel* contact_ = nullptr;
    QPushButton* close_ = nullptr;
};

}  // namespace vx::windows
