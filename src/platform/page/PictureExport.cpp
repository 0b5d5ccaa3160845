// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/page/PictureExport.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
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

Status save(const QByteArray& bytes, const std::filesystem::path& path) {
    const std::string name = path.string();
    QSaveFile file(QFile::decodeName(path.c_str()));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return Status::failure("Cannot write " + name + ": " + file.errorString().toStdString());
    return Status::ok();
}

}  // namespace

Status writeSvg(const Page& page, const std::filesystem::path& path, const std::string& title,
                const std::string& description) {
    if (Status ready = needsGraphics(path.string()); !ready) return ready;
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
        if (!painter.begin(&svg)) return Status::failure("Cannot write " + path.string() + ".");
        paintPage(painter, page, QRectF(QPointF(0, 0), QSizeF(size)));
        painter.end();
    }
    return save(buffer.data(), path);
}

Status writePng(const Page& page, const std::filesystem::path& path, double dotsPerInch) {
    if (Status ready = needsGraphics(path.string()); !ready) return ready;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!renderPage(page, dotsPerInch).save(&buffer, "PNG"))
        return Status::failure("Cannot write " + path.string() + ".");
    return save(buffer.data(), path);
}

}  // namespace vx::platform
