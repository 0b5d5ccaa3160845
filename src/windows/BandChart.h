// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The band sweep's chart: chosen values of the design against frequency on a logarithmic axis,
// each value on an axis of its own, the bands of the region marked; and the chart as PNG, SVG
// or PDF.

#include <QByteArray>
#include <QChartView>
#include <QString>
#include <vector>

#include "base/Status.h"
#include "calc/Bands.h"

class QGraphicsRectItem;
class QGraphicsSimpleTextItem;

namespace vx::windows {

// "TL (in)", "Q": a value's name on axes, columns and in the legend.
QString fieldTitle(Field field, UnitSystem units);

enum class ChartFormat { Png, Svg, Pdf };

class BandChart : public QChartView {
    Q_OBJECT

public:
    explicit BandChart(QWidget* parent = nullptr);

    // Plots `fields` of the rows (one point per row, at its F), as many of them as have room for a
    // legible value axis of their own, and marks the bands of `region`.
    void plot(const std::vector<SweepRow>& rows, const std::vector<Field>& fields, UnitSystem units,
              Region region);

    // How many value axes the chart's width holds with every label whole: 1 to 4.
    int axesThatFit() const;
    // The fields plotted, and those chosen that the width left out.
    const std::vector<Field>& plotted() const { return plotted_; }
    std::vector<Field> leftOut() const;

    // What the chart shows, in words, for a screen reader.
    QString description() const { return description_; }
    // Where each band's name stands on the chart, lowest band first.
    std::vector<QGraphicsSimpleTextItem*> bandNames() const { return names_; }

    // The chart drawn at its size on the screen, in the format's bytes.
    Result<QByteArray> render(ChartFormat format) const;

signals:
    // The fields plotted changed with the chart's width.
    void plottedChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeBandMarks();
    void draw();

    std::vector<SweepRow> rows_;
    std::vector<Field> chosen_;
    std::vector<Field> plotted_;
    UnitSystem units_ = UnitSystem::Imperial;
    Region region_ = Region::One;

    std::vector<const Band*> bands_;
    double lowest_ = 1;
    double highest_ = 1000;
    std::vector<QGraphicsRectItem*> strips_;
    std::vector<QGraphicsSimpleTextItem*> names_;
    QString description_;
};

}  // namespace vx::windows
