// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/ImpedanceMath.h"

#include <cmath>

namespace vx::model {

namespace {

double interpolatedZero(const ReactanceSample& a, const ReactanceSample& b) {
    return (a.frequencyMHz * b.reactance - b.frequencyMHz * a.reactance) / (b.reactance - a.reactance);
}

}  // namespace

std::optional<std::size_t> crossingNearest(std::span<const ReactanceSample> samples, double centreMHz) {
    std::optional<std::size_t> best;
    double bestDistance = 0;
    for (std::size_t i = 0; i + 1 < samples.size(); ++i) {
        if (!(samples[i].reactance < 0 && samples[i + 1].reactance >= 0)) continue;
        const double distance = std::abs(interpolatedZero(samples[i], samples[i + 1]) - centreMHz);
        if (!best || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

Result<double> reactanceZero(ReactanceSample below, ReactanceSample above,
                             const std::function<Result<double>(double frequencyMHz)>& reactanceAt,
                             int steps) {
    double estimate = interpolatedZero(below, above);
    int lastSide = 0;  // which end moved last: -1 the lower, +1 the upper
    for (int step = 0; step < steps && above.reactance != 0; ++step) {
        const Result<double> reactance = reactanceAt(estimate);
        if (!reactance) return reactance.status();
        if (*reactance == 0) return estimate;
        const ReactanceSample at{estimate, *reactance};
        // A side that keeps its end twice has its reactance halved, so the other end moves too.
        if (at.reactance < 0) {
            below = at;
            if (lastSide == -1) above.reactance /= 2;
            lastSide = -1;
        } else {
            above = at;
            if (lastSide == 1) below.reactance /= 2;
            lastSide = 1;
        }
        const double next = interpolatedZero(below, above);
        const bool settled = std::abs(next - estimate) <= 1e-6 * std::abs(estimate);
        estimate = next;
        if (settled) break;
    }
    return above.reactance == 0 ? above.frequencyMHz : estimate;
}

std::optional<double> yaghjianBestQ(double omega, double resistance, double reactance, double slope) {
    if (!(resistance > 0) || !(omega > 0)) return std::nullopt;
    const double q = omega / (2 * resistance) * std::abs(slope + std::abs(reactance) / omega);
    if (!std::isfinite(q)) return std::nullopt;
    return q;
}

std::optional<double> standingWaveRatio(std::complex<double> impedance, double reference) {
    if (!(impedance.real() > 0)) return std::nullopt;
    const double reflection = std::abs((impedance - reference) / (impedance + reference));
    if (!(reflection < 1)) return std::nullopt;
    return (1 + reflection) / (1 - reflection);
}

}  // namespace vx::model
