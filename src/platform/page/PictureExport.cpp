// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/page/PictureExport.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include "platform/page/PageLayout.h"
#include "platform/page/PagePainter.h"

namespace vx::platform {

namespace {

Status needsGraphics(const std::string& name) {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return Status::failure("Cannot write " + name + ": fonts need the graphics system.");
    return Status::ok();
}

std::string bytesOf(const QBuffer& buffer) {
    return std::string(buffer.data().constData(), static_cast<std::size_t>(buffer.data().size()));
}

}  // namespace

Result<std::string> svgPicture(const Page& page, const std::string& title, const std::string& description,
                               const std::string& what) {
    if (Status ready = needsGraphics(what); !ready) return ready;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // One unit a thousandth of an inch, the picture at its size in inches.
        const QSize size(pageExtent(page.width), pageExtent(page.height));
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setResolution(1000);
        svg.setTitle(QString::fromStdString(title));
        svg.setDescription(QString::fromStdString(description));
        QPainter painter;
        if (!painter.begin(&svg)) return Status::failure("Cannot write " + what + ".");
        paintPage(painter, page, QRectF(QPointF(0, 0), QSizeF(size)));
        painter.end();
    }
    return bytesOf(buffer);
}

Result<std::string> pngPicture(const Page& page, double dotsPerInch, const std::string& what) {
    if (Status ready = needsGraphics(what); !ready) return ready;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!renderPage(page, dotsPerInch).save(&buffer, "PNG"))
        return Status::failure("Cannot write " + what + ".");
    return bytesOf(buffer);
}

}  // namespace vx::platform
