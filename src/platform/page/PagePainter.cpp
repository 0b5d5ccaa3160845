// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/page/PagePainter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QString>
#include <cmath>

#include "platform/page/PageLayout.h"

namespace vx::platform {

namespace {

QString substituteFor(const std::string& face) {
    const QString name = QString::fromStdString(face);
    if (name.compare(QStringLiteral("Arial Rounded MT Bold"), Qt::CaseInsensitive) == 0) {
        return QStringLiteral("Comfortaa");
    }
    return QStringLiteral("Liberation Sans");
}

QColor color(Rgb rgb) {
    return QColor::fromRgb((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

QPen pen(int width, Rgb rgb, Qt::PenCapStyle cap, Qt::PenJoinStyle join) {
    if (width <= 0) return QPen(Qt::NoPen);
    return QPen(QBrush(color(rgb)), width, Qt::SolidLine, cap, join);
}

QPolygonF polygon(const std::vector<std::pair<int, int>>& points) {
    QPolygonF out;
    out.reserve(static_cast<qsizetype>(points.size()));
    for (const auto& [x, y] : points) out << QPointF(x, y);
    return out;
}

// Text with its top (not its baseline) at y.
void drawText(QPainter& p, double x, double y, const QString& text, const QFont& font, Rgb rgb) {
    p.setFont(font);
    p.setPen(color(rgb));
    p.drawText(QPointF(x, y + QFontMetricsF(font).ascent()), text);
}

int advance(const QFont& font, const QString& text) {
    return static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

struct ItemPainter {
    QPainter& p;

    void operator()(const TextItem& t) const {
        const QString text = QString::fromStdString(t.text);
        if (text.isEmpty()) return;
        const QFont own = pageFont(t.font);
        QFont font = own;
        const int em = fittedEmSize(t, [&](int size) {
            font.setPixelSize(size);
            return advance(font, text);
        });
        font.setPixelSize(em);
        const int width = em == fontEmSize(t.font)
                              ? static_cast<int>(std::lround(QFontMetricsF(font).horizontalAdvance(text)))
                              : advance(font, text);
        // On the baseline the font's own size would have: the substitute's ascent, not Arial's.
        const double top = t.y + QFontMetricsF(own).ascent() - QFontMetricsF(font).ascent();
        drawText(p, alignedTextLeft(t, width), top, text, font, t.color);
    }
    void operator()(const LineItem& l) const {
        p.setPen(pen(l.penWidth, l.color, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(l.x1, l.y1), QPointF(l.x2, l.y2));
    }
    void operator()(const PolylineItem& l) const {
        if (l.points.size() < 2) return;
        p.setPen(pen(l.penWidth, l.color, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(polygon(l.points));
    }
    void operator()(const BoxItem& b) const {
        p.setPen(pen(b.penWidth, b.color, Qt::SquareCap, Qt::MiterJoin));
        p.setBrush(b.filled ? QBrush(color(b.fill)) : QBrush(Qt::NoBrush));
        p.drawRect(QRectF(b.x, b.y, b.width, b.height));
    }
    void operator()(const FrameItem& f) const {
        p.setPen(pen(f.penWidth, kBlack, Qt::SquareCap, Qt::MiterJoin));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(f.x, f.y, f.width, f.height));
        const QString caption = QString::fromStdString(f.caption);
        if (caption.isEmpty()) return;
        const QFont font = pageFont(f.font);
        const CaptionPlace place =
            captionPlace(f, static_cast<int>(std::lround(QFontMetricsF(font).horizontalAdvance(caption))));
        p.fillRect(QRectF(place.gapX, place.gapY, place.gapWidth, place.gapHeight), Qt::white);
        drawText(p, place.textX, place.textY, caption, font, kBlack);
    }
    void operator()(const PolygonItem& shape) const {
        if (shape.points.size() < 3) return;
        p.setPen(pen(shape.penWidth, shape.color, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(QBrush(color(shape.fill)));
        p.drawPolygon(polygon(shape.points));
    }
    void operator()(const DrawingItem& drawing) const {
        for (const auto& part : drawing.parts) std::visit(*this, part);
    }
    void operator()(const PictureItem& pic) const {
        if (pic.image.isNull() || pic.width <= 0 || pic.height <= 0) return;
        p.drawImage(QRectF(pic.x, pic.y, pic.width, pic.height), pic.image);
    }
};

}  // namespace

QFont pageFont(const Font& font) {
    QFont f;
    f.setFamilies(
        {QString::fromStdString(font.face), substituteFor(font.face), QStringLiteral("Liberation Sans")});
    f.setPixelSize(fontEmSize(font));
    f.setWeight(isBoldFont(font) ? QFont::Bold : QFont::Normal);
    f.setItalic(font.italic);
    // Arial's own advances, as the metafile places them.
    f.setKerning(false);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

void paintPage(QPainter& painter, const Page& page, const QRectF& target) {
    painter.save();
    painter.setClipRect(target);
    painter.fillRect(target, Qt::white);
    painter.translate(target.topLeft());
    painter.scale(target.width() / pageExtent(page.width), target.height() / pageExtent(page.height));
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    const ItemPainter draw{painter};
    for (const PageItem& item : page.items) std::visit(draw, item);
    painter.restore();
}

QImage renderPage(const Page& page, double dotsPerInch) {
    const double dpi = std::clamp(dotsPerInch, 1.0, 300.0);
    const int width = std::max(1, static_cast<int>(std::lround(pageExtent(page.width) * dpi / 1000.0)));
    const int height = std::max(1, static_cast<int>(std::lround(pageExtent(page.height) * dpi / 1000.0)));
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    const int dotsPerMetre = static_cast<int>(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    QPainter painter(&image);
    paintPage(painter, page, QRectF(0, 0, width, height));
    return image;
}

}  // namespace vx::platform
