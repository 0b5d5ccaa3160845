// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/LogChart.h"

#include <QChart>
#include <QGraphicsLayout>
#include <QLegend>
#include <QLineSeries>
#include <QPen>
#include <QScatterSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "windows/CheckLook.h"

namespace vx::windows {

namespace {

using enum Field;

const QColor kCalculatorColour(0, 0, 128);
const QColor kModelColour(0, 128, 64);
const QColor kMeasuredColour(176, 64, 0);
const QColor kFrequencyColour(96, 96, 96);
constexpr int kLinePoints = 60;

QString number(double value, int places) {
    return QString::number(value, 'f', places);
}

}  // namespace

LogChart::LogChart(QWidget* parent) : QChartView(parent) {
    setUpCheckChart(this, QStringLiteral("Resonance against turns chart"));
    chart()->setTitle(QStringLiteral("Resonance against turns"));
}

void LogChart::plot(const Record& design, UnitSystem units, const std::vector<LogPoint>& points,
                    std::optional<double> modelInductance) {
    QChart* c = chart();
    c->removeAllSeries();
    for (QAbstractAxis* old : c->axes()) {
        c->removeAxis(old);
        delete old;
    }
    lines_ = 0;
    const double f = design[F].toDouble();
    const double designed = design[NT].toDouble();
    if (!(f > 0) || !(designed > 0)) {
        description_ = QStringLiteral("Nothing to plot until the design is calculated.");
        setAccessibleDescription(description_);
        viewport()->setAccessibleDescription(description_);
        return;
    }
    // The turns from the fewest to the most of the design's and the log's, with room either side.
    double fewest = designed, most = designed;
    for (const LogPoint& p : points) {
        if (!(p.turns > 0) || !(p.resonanceMHz > 0)) continue;
        fewest = std::min(fewest, p.turns);
        most = std::max(most, p.turns);
    }
    fewest = std::max(fewest * 0.85, 0.5);
    most *= 1.15;
    QValueAxis* x = checkChartAxis(c, QStringLiteral("Turns"), Qt::black, Qt::AlignBottom);
    QValueAxis* y = checkChartAxis(c, QStringLiteral("Resonance (MHz)"), Qt::black, Qt::AlignLeft);
    double low = f, high = f;
    auto curve = [&](QLineSeries* series, const std::function<double(double)>& resonance) {
        for (int i = 0; i <= kLinePoints; ++i) {
            const double turns = fewest + (most - fewest) * i / kLinePoints;
            const double mhz = resonance(turns);
            if (!(mhz > 0) || !std::isfinite(mhz)) continue;
            series->append(turns, mhz);
            low = std::min(low, mhz);
            high = std::max(high, mhz);
        }
        ++lines_;
    };
    QLineSeries* calculator =
        checkChartLine(c, QStringLiteral("Calculator"), kCalculatorColour, Qt::SolidLine);
    curve(calculator, [&](double n) { return calculatorResonance(design, units, n); });
    QLineSeries* model = nullptr;
    if (modelInductance && *modelInductance > 0) {
        model = checkChartLine(c, QStringLiteral("Model"), kModelColour, Qt::DashDotLine);
        curve(model, [&](double n) { return modelResonance(design, units, n, *modelInductance); });
    }
    auto* measured = new QScatterSeries;
    measured->setName(QStringLiteral("Measured"));
    measured->setMarkerSize(7);
    measured->setColor(kMeasuredColour);
    measured->setBorderColor(kMeasuredColour);
    QStringList said;
    for (const LogPoint& p : points) {
        if (!(p.turns > 0) || !(p.resonanceMHz > 0)) continue;
        measured->append(p.turns, p.resonanceMHz);
        low = std::min(low, p.resonanceMHz);
        high = std::max(high, p.resonanceMHz);
        said << QStringLiteral("%1 turns at %2 MHz").arg(number(p.turns, 2), number(p.resonanceMHz, 3));
    }
    c->addSeries(measured);
    // The resonance axis around the points and F, not the whole of the lines' fall.
    const double pad = std::max((high - low) * 0.1, f * 0.01);
    y->setRange(std::max(0.0, std::max(low, f * 0.5) - pad), std::min(high, f * 1.5) + pad);
    y->applyNiceNumbers();
    x->setRange(fewest, most);
    x->applyNiceNumbers();
    QLineSeries* frequency =
        checkChartLine(c, QStringLiteral("F %1 MHz").arg(number(f, 3)), kFrequencyColour, Qt::DashLine);
    frequency->append(x->min(), f);
    frequency->append(x->max(), f);
    for (QAbstractSeries* series : c->series()) {
        series->attachAxis(x);
        series->attachAxis(y);
    }
    description_ =
        QStringLiteral(
            "Resonance in MHz against the turns wound, from %1 to %2 turns: the calculator's line passes F, "
            "%3 MHz, at %4 turns%5. %6.")
            .arg(number(x->min(), 0), number(x->max(), 0), number(f, 3), number(designed, 2),
                 model ? QStringLiteral("; the model's line beside it") : QString(),
                 said.isEmpty() ? QStringLiteral("No measurements yet")
                                : QStringLiteral("Measured: ") + said.join(QStringLiteral("; ")));
    setAccessibleDescription(description_);
    viewport()->setAccessibleDescription(description_);
}

}  // namespace vx::windows
