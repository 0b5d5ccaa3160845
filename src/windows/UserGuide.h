// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The user guide: one HTML page installed with the program, opened in the desktop's browser (the
// browser setting) by F1 in any window and by the main menu's Help.

#include <QObject>

class QWidget;

namespace vx::windows {

// Opens the guide; says so when it is not installed or the browser does not take it.
void openUserGuide(QWidget* parent);

// F1 in any window of the application opens the guide (a window that is busy with a modal one
// passes it on to that one). Lives as long as the object it is made with.
class HelpKey : public QObject {
    Q_OBJECT

public:
    explicit HelpKey(QObject* parent);
    ~HelpKey() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace vx::windows
