#pragma once
// "Pictures of VX Antennas": eight drawings of built antennas and an invitation to send more.

#include <QDialog>

class QLabel;
class QPushButton;

namespace vx::windows {

// Opens the pictures window modally and returns when its "Close" button is pressed.
void pictures(QWidget* parent);

class PicturesWindow : public QDialog {
    Q_OBJECT

public:
    explicit PicturesWindow(QWidget* parent = nullptr);

    QLabel* invitationText() const { return invitation_; }
    QPushButton* closeButton() const { return close_; }

private:
    QLabel* invitation_ = nullptr;
    QPushButton* close_ = nullptr;
};

}  // namespace vx::windows
