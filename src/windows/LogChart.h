// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The measurements log's chart: resonance against turns, the measured points beside the
// calculator's line and, where the model was run, the model's, with F marked across.

#include <QChartView>
#include <QString>
#include <optional>
#include <vector>

#include "calc/Calc.h"
#include "calc/LogCalibration.h"
#include "calc/Record.h"

namespace vx::windows {

class LogChart : public QChartView {
    Q_OBJECT

public:
    explicit LogChart(QWidget* parent = nullptr);

    // The design as a recalculation left it, its log's points, and the model's needed inductance
    // when the model was run on this design.
    void plot(const Record& design, UnitSystem units, const std::vector<LogPoint>& points,
              std::optional<double> modelInductance);

    // What the chart shows, in words, for a screen reader.
    QString description() const { return description_; }
    int lineCount() const { return lines_; }

private:
    QString description_;
    int lines_ = 0;
};

}  // namespace vx::windows
