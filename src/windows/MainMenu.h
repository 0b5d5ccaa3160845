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

    QAction* shutdownAction() const { return shutdown_; }
    QMenu* antennaDesignMenu() const { return antennaDesign_; }
    QAction* imperialAction() const { return imperial_; }
    QAction* metricAction() const { return metric_; }
    QAction* bandSweepAction() const { return bandSweep_; }
    QAction* picturesAction() const { return pictures_; }
    QAction* profilesAction() const { return profiles_; }
    QAction* aboutAction() const { return about_; }
    QMenu* helpMenu() const { return helpMenu_; }
    QAction* helpAction() const { return help_; }

    QLabel* welcomeText() const { return welcome_; }
    QLabel* informationText() const { return information_; }
    QLabel* portraitCaption() const { return caption_; }
    QLabel* biographyText() const { return biography_; }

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
