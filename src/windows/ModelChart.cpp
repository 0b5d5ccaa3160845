// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/ModelChart.h"

#include <QChart>
#include <QGraphicsLayout>
#include <QLegend>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <limits>

#include "windows/CheckLook.h"

namespace vx::windows {

namespace {

const QColor kResistanceColour(0, 0, 128);
const QColor kReactanceColour(176, 64, 0);
const QColor kFrequencyColour(96, 96, 96);
const QColor kResonanceColour(0, 128, 64);

// A resonance within this ratio of the sweep's ends widens the frequency axis to show it; one
// farther off would squeeze the sweep into a corner, and is told instead.
constexpr double kWidenedReach = 2;

const QString kTitle = QStringLiteral("Input impedance with the designed coil");

QString megahertz(double f) {
    return QString::number(f, 'f', 3);
}

QString ohms(double value) {
    return QString::number(value, 'g', 4);
}

QValueAxis* axis(QChart* chart, const QString& title, const QColor& colour, Qt::Alignment side) {
    return checkChartAxis(chart, title, colour, side);
}

// A value axis from low to high, a little beyond them, on round numbers; never below zero for a
// value that never is.
void span(QValueAxis* axis, double low, double high) {
    const double pad = high > low ? (high - low) * 0.05 : std::max(std::abs(low) * 0.1, 1.0);
    axis->setRange(low >= 0 ? std::max(0.0, low - pad) : low - pad, high + pad);
    axis->applyNiceNumbers();
}

QLineSeries* series(QChart* chart, const QString& name, const QColor& colour, Qt::PenStyle style) {
    return checkChartLine(chart, name, colour, style);
}

// A frequency marked by a line across the plot, in the legend with its name.
void mark(QChart* chart, const QString& name, const QColor& colour, double f, QValueAxis* x, QValueAxis* y) {
    QLineSeries* line = series(chart, name, colour, Qt::DashLine);
    line->append(f, y->min());
    line->append(f, y->max());
    line->attachAxis(x);
    line->attachAxis(y);
}

}  // namespace

ModelChart::ModelChart(QWidget* parent) : QChartView(parent) {
    setUpCheckChart(this, QStringLiteral("Model impedance chart"));
    clear();
}

void ModelChart::removeAll() {
    QChart* c = chart();
    c->removeAllSeries();
    for (QAbstractAxis* old : c->axes()) {
        c->removeAxis(old);
        delete old;
    }
}

void ModelChart::clear() {
    removeAll();
    plotted_ = false;
    stale_ = false;
    shows_ =
        QStringLiteral("No sweep yet: run the model to plot its input impedance, R and X against frequency.");
    retitle();
}

void ModelChart::plot(std::span<const model::SweepPoint> sweep, double frequencyMHz,
                      std::optional<double> resonanceMHz) {
    if (sweep.empty()) {
        clear();
        return;
    }
    removeAll();
    plotted_ = true;
    stale_ = false;
    QChart* c = chart();
    const double first = sweep.front().frequencyMHz;
    const double last = sweep.back().frequencyMHz;
    const bool resonanceOnChart =
        resonanceMHz && *resonanceMHz >= first / kWidenedReach && *resonanceMHz <= last * kWidenedReach;

    QValueAxis* x = axis(c, QStringLiteral("Frequency (MHz)"), Qt::black, Qt::AlignBottom);
    // Across the sweep and no further (round numbers would leave much of the width empty).
    const double left = resonanceOnChart ? std::min(first, *resonanceMHz) : first;
    const double right = resonanceOnChart ? std::max(last, *resonanceMHz) : last;
    x->setRange(left, right);
    QValueAxis* r = axis(c, QStringLiteral("R (ohm)"), kResistanceColour, Qt::AlignLeft);
    QValueAxis* jx = axis(c, QStringLiteral("X (ohm)"), kReactanceColour, Qt::AlignRight);

    QLineSeries* resistance = series(c, r->titleText(), kResistanceColour, Qt::SolidLine);
    QLineSeries* reactance = series(c, jx->titleText(), kReactanceColour, Qt::SolidLine);
    double lowR = std::numeric_limits<double>::infinity();
    double highR = -lowR;
    double lowX = lowR;
    double highX = -lowR;
    for (const model::SweepPoint& point : sweep) {
        resistance->append(point.frequencyMHz, point.resistance);
        reactance->append(point.frequencyMHz, point.reactance);
        lowR = std::min(lowR, point.resistance);
        highR = std::max(highR, point.resistance);
        lowX = std::min(lowX, point.reactance);
        highX = std::max(highX, point.reactance);
    }
    span(r, lowR, highR);
    span(jx, lowX, highX);
    // Where the reactance crosses zero the antenna is resonant: the zero line shows it.
    if (jx->min() < 0 && jx->max() > 0) {
        QLineSeries* zero = series(c, QStringLiteral("X = 0"), kReactanceColour.lighter(140), Qt::DotLine);
        zero->append(left, 0);
        zero->append(right, 0);
        zero->attachAxis(x);
        zero->attachAxis(jx);
    }
    resistance->attachAxis(x);
    resistance->attachAxis(r);
    reactance->attachAxis(x);
    reactance->attachAxis(jx);

    mark(c, QStringLiteral("F %1 MHz").arg(megahertz(frequencyMHz)), kFrequencyColour, frequencyMHz, x, jx);
    QString resonance;
    if (resonanceOnChart) {
        mark(c, QStringLiteral("Model resonance %1 MHz").arg(megahertz(*resonanceMHz)), kResonanceColour,
             *resonanceMHz, x, jx);
        resonance = QStringLiteral(" and the model's resonance at %1 MHz").arg(megahertz(*resonanceMHz));
    } else if (resonanceMHz) {
        resonance = QStringLiteral("; the model's resonance, at %1 MHz, lies off the chart")
                        .arg(megahertz(*resonanceMHz));
    } else {
        resonance = QStringLiteral("; the model has no resonance from F/10 to 10 F");
    }
    shows_ = QStringLiteral(
                 "R (ohm) and X (ohm), the model's input impedance with the designed coil, against "
                 "frequency from %1 to %2 MHz (%3 points), each on an axis of its own: R from %4 to %5 "
                 "ohm, X from %6 to %7 ohm. Marked: F at %8 MHz%9.")
                 .arg(megahertz(first), megahertz(last))
                 .arg(sweep.size())
                 .arg(ohms(lowR), ohms(highR), ohms(lowX), ohms(highX), megahertz(frequencyMHz), resonance);
    retitle();
}

void ModelChart::setStale(bool stale) {
    if (!plotted_ || stale == stale_) return;
    stale_ = stale;
    retitle();
}

void ModelChart::retitle() {
    chart()->setTitle(!plotted_ ? QStringLiteral("Input impedance: run the model")
                      : stale_  ? kTitle + QStringLiteral(" (earlier design)")
                                : kTitle);
    description_ =
        stale_ ? shows_ + QStringLiteral(" This is the design before the last change: run the model again.")
               : shows_;
    setAccessibleDescription(description_);
    viewport()->setAccessibleDescription(description_);
}

}  // namespace vx::windows
