// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/page/PdfExport.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include "platform/page/PageLayout.h"
#include "platform/page/PagePainter.h"

namespace vx::platform {

namespace {

QPageLayout layoutOf(const Page& page) {
    const QSizeF inches(pageExtent(page.width) / 1000.0, pageExtent(page.height) / 1000.0);
    return QPageLayout(QPageSize(inches, QPageSize::Inch, QString(), QPageSize::ExactMatch),
                       QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

}  // namespace

Result<std::string> pdfDocument(const std::vector<Page>& pages, const std::string& what) {
    if (pages.empty()) return Status::failure("There are no pages to write to " + what + ".");
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        return Status::failure("Cannot write " + what + ": fonts need the graphics system.");
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(1200);
        writer.setCreator(QStringLiteral("VX"));
        writer.setPageLayout(layoutOf(pages.front()));
        QPainter painter;
        if (!painter.begin(&writer)) return Status::failure("Cannot write " + what + ".");
        for (std::size_t i = 0; i < pages.size(); ++i) {
            if (i > 0) {
                writer.setPageLayout(layoutOf(pages[i]));
                writer.newPage();
            }
            // At the page's own size: the PDF's page is given in whole points, and a page drawn to
            // fill it would be scaled by the rounding (A4's 595.3 points are 595).
            const double dots = writer.resolution() / 1000.0;
            paintPage(painter, pages[i],
                      QRectF(0, 0, pageExtent(pages[i].width) * dots, pageExtent(pages[i].height) * dots));
        }
        painter.end();
    }
    return std::string(buffer.data().constData(), static_cast<std::size_t>(buffer.data().size()));
}

Status writePdf(const std::vector<Page>& pages, const std::filesystem::path& path) {
    const std::string name = path.string();
    Result<std::string> document = pdfDocument(pages, name);
    if (!document) return document.status();
    QSaveFile file(QFile::decodeName(path.c_str()));
    const auto size = static_cast<qint64>(document->size());
    if (!file.open(QIODevice::WriteOnly) || file.write(document->data(), size) != size || !file.commit()) {
        return Status::failure("Cannot write " + name + ": " + file.errorString().toStdString());
    }
    return Status::ok();
}

}  // namespace vx::platform
