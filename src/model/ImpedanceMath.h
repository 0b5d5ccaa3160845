// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The arithmetic on the impedances the model reads back: where the reactance crosses zero, the
// Q of its slope, the standing-wave ratio.

#include <complex>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>

#include "base/Status.h"

namespace vx::model {

struct ReactanceSample {
    double frequencyMHz = 0;
    double reactance = 0;
};

// The pair of neighbouring samples (in rising frequency) between which the reactance crosses
// zero from below, nearest `centreMHz` (by the crossing's linear interpolation); its first index.
std::optional<std::size_t> crossingNearest(std::span<const ReactanceSample> samples, double centreMHz);

// The zero of a reactance that is below zero at `below` and not below at `above` (false position,
// Illinois variant), to a millionth of the frequency or within `steps` further evaluations.
Result<double> reactanceZero(ReactanceSample below, ReactanceSample above,
                             const std::function<Result<double>(double frequencyMHz)>& reactanceAt,
                             int steps);

// Yaghjian and Best: Q = (omega / 2R) |dX/domega + |X| / omega|, omega in radians per second,
// the slope in ohms per radian per second. None when R is not above zero.
std::optional<double> yaghjianBestQ(double omega, double resistance, double reactance, double slope);

// Against `reference` ohms; none without resistance (the whole wave comes back).
std::optional<double> standingWaveRatio(std::complex<double> impedance, double reference = 50);

}  // namespace vx::model
