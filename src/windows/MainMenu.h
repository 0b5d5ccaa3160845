// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main menu: the program's first and last window, with the introduction page.

#include <QMainWindow>

class QAction;
class QLabel;
class QMenu;

namespace vx::windows {

// Opens the main menu and returns when it closes ("Shutdown" or the close box).
void Main();

class MainMenu : public QMainWindow {
    Q_OBJECT

public:
    explicit MainMenu(QWidget* parent = nullptr);

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenuBar();
    void buildPage();
    void setTexts();

    QAction* shutdown_ = nullptr;
    QMenu* antennaDesign_ = nullptr;
    QAction* imperial_ = nullptr;
    QAction* metric_ = nullptr;
    QAction* bandSweep_ = nullptr;
    QAction* pictures_ = nullptr;
    QAction* profiles_ = nullptr;
    QAction* about_ = nullptr;
    QMenu* helpMenu_ = nullptr;
    QAction* help_ = nullptr;
    QLabel* welcome_ = nullptr;
    QLabel* information_ = nullptr;
    QLabel* caption_ = nullptr;
    QLabel* biography_ = nullptr;
};

}  // namespace vx::windows
