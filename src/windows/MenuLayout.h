// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the main menu, the pictures, the about and the profile windows share: sizes in dialog
// units (DialogUnits, as the design window places its controls), the pictures the program
// carries, and the font faces the windows ask for by name.

#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>
#include <memory>

#include "windows/DesignLayout.h"

class QSvgRenderer;

namespace vx::windows {

// The face a window asks for, by name, at the given size.
QFont namedFont(const QString& family, int pointSize, bool bold = false);

// Maps the faces the windows name onto the installed ones (Liberation Sans for Arial and
// MS Sans Serif, Comfortaa for the rounded bold face). Call once after the application starts.
void installFontSubstitutes();

// The program's icon, from the resources.
QIcon programIcon();

// One of the program's drawings (":/name.svg"), scaled to fill the widget and cut at its edges.
class PictureBox : public QWidget {
    Q_OBJECT

public:
    PictureBox(const QString& resource, QWidget* parent);
    ~PictureBox() override;
    const QString& resource() const { return resource_; }
    bool isValid() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString resource_;
    std::unique_ptr<QSvgRenderer> renderer_;
};

// A sunken frame with a picture inside: the frame and the picture placed separately, as the
// windows give both. The picture is told to a screen reader by its name and description.
PictureBox* framedPicture(QWidget* parent, const DialogUnits& du, const QRect& frame, const QRect& picture,
                          const QString& resource, const QString& accessibleName, const QString& description);

}  // namespace vx::windows
