// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/CheckLook.h"

#include <QChart>
#include <QChartView>
#include <QColor>
#include <QGraphicsLayout>
#include <QLegend>
#include <QLineSeries>
#include <QPalette>
#include <QPen>
#include <QValueAxis>

#include "windows/DesignLayout.h"

namespace vx::windows {

QLabel* checkHeading(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(text);
    label->setFont(windowFont(10, true));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 128));
    label->setPalette(palette);
    return label;
}

QPushButton* checkButton(const QString& caption, const QString& name, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setFont(windowFont(10, true));
    b->setStyleSheet(QStringLiteral("QPushButton:enabled { color: #000080; }"));
    b->setAutoDefault(false);
    return b;
}

void setUpCheckChart(QChartView* view, const QString& name) {
    view->setRenderHint(QPainter::Antialiasing);
    // Read by a screen reader among the figures; the Tab key passes it by.
    view->setFocusPolicy(Qt::NoFocus);
    QChart* c = view->chart();
    c->setAnimationOptions(QChart::NoAnimation);
    c->setBackgroundRoundness(0);
    c->setMargins(QMargins(2, 2, 2, 2));
    c->layout()->setContentsMargins(0, 0, 0, 0);
    c->setTitleFont(windowFont(8, true));
    c->legend()->setAlignment(Qt::AlignBottom);
    c->legend()->setFont(windowFont(7));
    c->legend()->setContentsMargins(0, 0, 0, 0);
    view->setAccessibleName(name);
    view->viewport()->setAccessibleName(name);
}

QValueAxis* checkChartAxis(QChart* chart, const QString& title, const QColor& colour, Qt::Alignment side) {
    auto* axis = new QValueAxis;
    axis->setTitleText(title);
    axis->setTitleFont(windowFont(7));
    axis->setLabelsFont(windowFont(7));
    axis->setLabelFormat(QStringLiteral("%g"));
    // The chart is small: labels of five digits are shown whole rather than cut short.
    axis->setTruncateLabels(false);
    axis->setLinePenColor(colour);
    axis->setLabelsColor(colour);
    axis->setTitleBrush(colour);
    chart->addAxis(axis, side);
    return axis;
}

QLineSeries* checkChartLine(QChart* chart, const QString& name, const QColor& colour, Qt::PenStyle style) {
    auto* line = new QLineSeries;
    line->setName(name);
    QPen pen(colour);
    pen.setWidthF(style == Qt::SolidLine ? 2 : 1.5);
    pen.setStyle(style);
    line->setPen(pen);
    chart->addSeries(line);
    return line;
}

}  // namespace vx::windows
