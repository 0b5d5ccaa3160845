// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The look every section of the Check tab shares: bold navy headings and button captions.

#include <QColor>
#include <QLabel>
#include <QPushButton>
#include <QString>

class QChart;
class QChartView;
class QLineSeries;
class QValueAxis;

namespace vx::windows {

QLabel* checkHeading(const QString& text, QWidget* parent);

// Grey while it cannot be pressed; no default button, so Enter stays with the entries.
QPushButton* checkButton(const QString& caption, const QString& name, QWidget* parent);

// A chart of the tab: no animation, tight margins, small fonts, the legend below; read by a
// screen reader by `name` and its description, passed by the Tab key.
void setUpCheckChart(QChartView* view, const QString& name);
// A value axis of such a chart, in the colour of what it measures; its labels never cut short.
QValueAxis* checkChartAxis(QChart* chart, const QString& title, const QColor& colour, Qt::Alignment side);
// A line of such a chart: solid lines the wider.
QLineSeries* checkChartLine(QChart* chart, const QString& name, const QColor& colour, Qt::PenStyle style);

}  // namespace vx::windows
