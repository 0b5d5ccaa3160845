// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The model check's chart: the model's input impedance with the designed coil, R and X against
// frequency, each on an axis of its own, with F and the model's resonance marked.

#include <QChartView>
#include <QString>
#include <optional>
#include <span>

#include "model/ModelCheck.h"

namespace vx::windows {

class ModelChart : public QChartView {
    Q_OBJECT

public:
    explicit ModelChart(QWidget* parent = nullptr);

    // No sweep yet: an empty chart that says so.
    void clear();
    // The sweep of a design for `frequencyMHz`, and where the model has that design resonate.
    void plot(std::span<const model::SweepPoint> sweep, double frequencyMHz,
              std::optional<double> resonanceMHz);
    // Whether the design has changed since the sweep was made.
    void setStale(bool stale);

    // What the chart shows, in words, for a screen reader.
    QString description() const { return description_; }

private:
    void removeAll();
    void retitle();

    QString description_;
    QString shows_;  // the description without the note of a changed design
    bool plotted_ = false;
    bool stale_ = false;
};

}  // namespace vx::windows
