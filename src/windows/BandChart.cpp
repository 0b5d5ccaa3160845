// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/BandChart.h"

#include <QBuffer>
#include <QChart>
#include <QCoreApplication>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QImage>
#include <QLegend>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <limits>

#include "base/Version.h"
#include "calc/Units.h"
#include "form/SweepTable.h"
#include "windows/DesignLayout.h"

namespace vx::windows {

namespace {

const QColor kBandColour(0, 0, 128, 34);
constexpr int kMinimumStripWidth = 3;  // pixels: the narrow HF bands would vanish otherwise
// Above the plot area's shades and below its grid lines, and the names above everything
// (the chart's own layers are numbered 0 to 13).
constexpr qreal kStripLayer = 1.5;
constexpr qreal kNameLayer = 20;

QString bandList(const std::vector<const Band*>& bands) {
    QStringList names;
    for (const Band* band : bands) names << qs(band->name);
    return names.join(QStringLiteral(", "));
}

}  // namespace

QString fieldTitle(Field field, UnitSystem units) {
    return QString::fromStdString(form::fieldTitle(field, units));
}

BandChart::BandChart(QWidget* parent) : QChartView(parent) {
    setRenderHint(QPainter::Antialiasing);
    chart()->legend()->setAlignment(Qt::AlignBottom);
    chart()->setAnimationOptions(QChart::NoAnimation);
    connect(chart(), &QChart::plotAreaChanged, this, [this] { placeBandMarks(); });
    // The viewport takes the focus, so a screen reader meets it first: it carries the same words.
    setAccessibleName(QStringLiteral("Band sweep chart"));
    viewport()->setAccessibleName(accessibleName());
}

void BandChart::plot(const std::vector<SweepRow>& rows, const std::vector<Field>& fields, UnitSystem units,
                     Region region) {
    rows_ = rows;
    chosen_ = fields;
    units_ = units;
    region_ = region;
    draw();
}

int BandChart::axesThatFit() const {
    // A value axis with its labels and title takes some 110 pixels; the plot keeps at least 280.
    const int width = viewport()->width() > 0 ? viewport()->width() : 900;
    return std::clamp((width - 280) / 110, 1, 4);
}

std::vector<Field> BandChart::leftOut() const {
    return std::vector<Field>(chosen_.begin() + static_cast<std::ptrdiff_t>(plotted_.size()), chosen_.end());
}

void BandChart::resizeEvent(QResizeEvent* event) {
    QChartView::resizeEvent(event);
    const std::size_t fit = std::min(chosen_.size(), static_cast<std::size_t>(axesThatFit()));
    if (fit != plotted_.size()) draw();
}

void BandChart::draw() {
    const std::vector<SweepRow>& rows = rows_;
    plotted_.assign(chosen_.begin(),
                    chosen_.begin() + static_cast<std::ptrdiff_t>(
                                          std::min(chosen_.size(), static_cast<std::size_t>(axesThatFit()))));
    const std::vector<Field>& fields = plotted_;
    const UnitSystem units = units_;
    const Region region = region_;
    QChart* c = chart();
    c->removeAllSeries();
    for (QAbstractAxis* axis : c->axes()) {
        c->removeAxis(axis);
        delete axis;
    }
    for (QGraphicsRectItem* strip : strips_) delete strip;
    for (QGraphicsSimpleTextItem* name : names_) delete name;
    strips_.clear();
    names_.clear();
    bands_.clear();
    for (const Band& band : bands(region)) bands_.push_back(&band);
    lowest_ = bands_.front()->lower.toDouble() / 1.25;
    highest_ = bands_.back()->upper.toDouble() * 1.25;

    auto* frequency = new QLogValueAxis;
    frequency->setBase(10);
    frequency->setLabelFormat(QStringLiteral("%g"));
    frequency->setTitleText(QStringLiteral("Frequency (MHz)"));
    frequency->setMinorTickCount(8);
    frequency->setRange(lowest_, highest_);
    c->addAxis(frequency, Qt::AlignBottom);

    QStringList titles;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        auto* series = new QLineSeries;
        series->setName(fieldTitle(fields[i], units));
        series->setPointsVisible(true);
        double low = std::numeric_limits<double>::infinity();
        double high = -low;
        for (const SweepRow& row : rows) {
            const double y = row.design[fields[i]].toDouble();
            series->append(row.design[Field::F].toDouble(), y);
            low = std::min(low, y);
            high = std::max(high, y);
        }
        c->addSeries(series);
        auto* axis = new QValueAxis;
        axis->setTitleText(series->name());
        if (rows.empty()) low = high = 0;
        const double pad = high > low ? (high - low) * 0.05 : (low != 0 ? std::abs(low) * 0.1 : 1.0);
        // A value that is never negative keeps its axis above zero.
        axis->setRange(low >= 0 ? std::max(0.0, low - pad) : low - pad, high + pad);
        axis->applyNiceNumbers();
        axis->setLinePenColor(series->color());
        axis->setLabelsColor(series->color());
        axis->setTitleBrush(series->color());
        c->addAxis(axis, i % 2 == 0 ? Qt::AlignLeft : Qt::AlignRight);
        series->attachAxis(frequency);
        series->attachAxis(axis);
        titles << series->name();
    }
    const QString regionName = QStringLiteral("Region %1").arg(regionNumber(region));
    c->setTitle(titles.isEmpty()
                    ? QStringLiteral("%1: choose the values to plot").arg(regionName)
                    : QStringLiteral("%1: %2").arg(regionName, titles.join(QStringLiteral(", "))));

    for (const Band* band : bands_) {
        auto* strip = new QGraphicsRectItem(c);
        strip->setPen(Qt::NoPen);
        strip->setBrush(kBandColour);
        strip->setZValue(kStripLayer);
        strips_.push_back(strip);
        auto* name = new QGraphicsSimpleTextItem(qs(band->name), c);
        QFont font = windowFont(7);
        name->setFont(font);
        name->setBrush(QColor(0, 0, 128));
        name->setZValue(kNameLayer);
        names_.push_back(name);
    }

    description_ =
        titles.isEmpty()
            ? QStringLiteral(
                  "No value is plotted yet. The frequency axis (MHz, logarithmic) marks the bands of %1: "
                  "%2.")
                  .arg(regionName, bandList(bands_))
            : QStringLiteral(
                  "%1 against frequency (MHz, logarithmic axis), one point per band, each value on an "
                  "axis of its own. The bands of %2 are marked: %3.")
                  .arg(titles.join(QStringLiteral(", ")), regionName, bandList(bands_));
    if (!leftOut().empty()) {
        QStringList names;
        for (Field field : leftOut()) names << fieldTitle(field, units);
        description_ += QStringLiteral(" Not plotted, for want of room for their axes: %1.")
                            .arg(names.join(QStringLiteral(", ")));
    }
    setAccessibleDescription(description_);
    viewport()->setAccessibleDescription(description_);
    placeBandMarks();
    emit plottedChanged();
}

void BandChart::placeBandMarks() {
    const QRectF area = chart()->plotArea();
    if (area.isEmpty()) return;
    const double left = std::log10(lowest_);
    const double span = std::log10(highest_) - left;
    const auto xOf = [&](const Decimal& f) {
        return area.left() + (std::log10(f.toDouble()) - left) / span * area.width();
    };
    for (std::size_t i = 0; i < bands_.size(); ++i) {
        double from = xOf(bands_[i]->lower);
        double to = xOf(bands_[i]->upper);
        const double middle = (from + to) / 2;
        if (to - from < kMinimumStripWidth) {
            from = middle - kMinimumStripWidth / 2.0;
            to = middle + kMinimumStripWidth / 2.0;
        }
        strips_[i]->setRect(from, area.top(), to - from, area.height());
        // Neighbours take turns at two heights, so that the close HF names do not run together.
        const QRectF text = names_[i]->boundingRect();
        names_[i]->setPos(middle - text.width() / 2,
                          area.top() + 2 + static_cast<double>(i % 2) * (text.height() + 1));
    }
}

Result<QByteArray> BandChart::render(ChartFormat format) const {
    // The axes of an earlier plot leave the scene only once the event loop deletes them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QSize size = viewport()->size().isEmpty() ? QSize(900, 520) : viewport()->size();
    const QRectF source = chart()->sceneBoundingRect();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const auto draw = [&](QPaintDevice& device, const QRectF& target) {
        QPainter painter(&device);
        if (!painter.isActive()) return false;
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        scene()->render(&painter, target, source);
        return true;
    };
    bool drawn = false;
    switch (format) {
        case ChartFormat::Png: {
            // Twice the screen's pixels, for print and for zooming in.
            QImage image(size * 2, QImage::Format_RGB32);
            image.fill(Qt::white);
            drawn = draw(image, QRectF(image.rect())) && image.save(&buffer, "PNG");
            break;
        }
        case ChartFormat::Svg: {
            QSvgGenerator svg;
            svg.setOutputDevice(&buffer);
            svg.setSize(size);
            svg.setViewBox(QRect(QPoint(0, 0), size));
            svg.setTitle(chart()->title());
            svg.setDescription(description_);
            drawn = draw(svg, QRectF(QPointF(0, 0), QSizeF(size)));
            break;
        }
        case ChartFormat::Pdf: {
            QPdfWriter pdf(&buffer);
            pdf.setResolution(72);  // one unit a point
            pdf.setPageSize(QPageSize(QSizeF(size), QPageSize::Point));
            pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
            pdf.setTitle(chart()->title());
            pdf.setCreator(QStringLiteral("VX %1").arg(QLatin1String(kVersion)));
            drawn = draw(pdf, QRectF(QPointF(0, 0), QSizeF(size)));
            break;
        }
    }
    buffer.close();
    if (!drawn || bytes.isEmpty()) return Status::failure(StatusKind::Io, "the chart could not be drawn");
    return bytes;
}

}  // namespace vx::windows
