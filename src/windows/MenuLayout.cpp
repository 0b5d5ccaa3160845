// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/MenuLayout.h"

#include <QFrame>
#include <QIcon>
#include <QPainter>
#include <QSvgRenderer>
#include <cmath>

#include "platform/widgets/Accessible.h"

namespace vx::windows {

QFont namedFont(const QString& family, int pointSize, bool bold) {
    QFont font(family, pointSize);
    font.setBold(bold);
    return font;
}

void installFontSubstitutes() {
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Arial Rounded MT Bold"), QStringLiteral("Comfortaa"));
}

QIcon programIcon() {
    return QIcon(QStringLiteral(":/vx.svg"));
}

PictureBox::PictureBox(const QString& resource, QWidget* parent)
    : QWidget(parent), resource_(resource), renderer_(std::make_unique<QSvgRenderer>(resource)) {}

PictureBox::~PictureBox() = default;

bool PictureBox::isValid() const {
    return renderer_->isValid();
}

void PictureBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setClipRect(rect());
    const QSizeF own = renderer_->viewBoxF().size();
    if (own.isEmpty()) return;
    // Fill the box keeping the drawing's proportions; what sticks out is cut off evenly.
    const double scale = std::max(width() / own.width(), height() / own.height());
    const QSizeF drawn = own * scale;
    renderer_->render(&painter,
                      QRectF(QPointF((width() - drawn.width()) / 2, (height() - drawn.height()) / 2), drawn));
}

PictureBox* framedPicture(QWidget* parent, const DialogUnits& du, const QRect& frame, const QRect& picture,
                          const QString& resource, const QString& accessibleName,
                          const QString& description) {
    auto* box = new QFrame(parent);
    box->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    box->setGeometry(du.rect(frame.x(), frame.y(), frame.width(), frame.height()));
    auto* pic = new PictureBox(resource, parent);
    pic->setGeometry(du.rect(picture.x(), picture.y(), picture.width(), picture.height()));
    platform::setPicture(pic, accessibleName, description);
    pic->setToolTip(accessibleName);
    return pic;
}

}  // namespace vx::windows
