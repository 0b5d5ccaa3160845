#pragma once
// What the main menu, the pictures, the about and the profile windows share: placing controls
// in dialog units of the window's font, the pictures the program carries, and the font faces
// the windows ask for by name.

#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>
#include <memory>

class QSvgRenderer;

namespace vx::windows {

// Dialog units of a font: x * average character width / 4, y * character height / 8.
class MenuUnits {
public:
    explicit MenuUnits(const QFont& font);
    int x(int units) const;
    int y(int units) const;
    QRect rect(int x, int y, int width, int height) const;
    QSize size(int width, int height) const { return {x(width), y(height)}; }

private:
    double averageCharWidth_;
    double charHeight_;
};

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
// windows give both.
PictureBox* framedPicture(QWidget* parent, const MenuUnits& du, const QRect& frame, const QRect& picture,
                          const QString& resource, const QString& accessibleName);

}  // namespace vx::windows
