// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/CoilCheck.h"

#include <boost/math/policies/policy.hpp>
#include <boost/math/special_functions/ellint_1.hpp>
#include <boost/math/special_functions/ellint_2.hpp>
#include <cmath>
#include <numbers>

namespace vx {

namespace {

constexpr double kPi = std::numbers::pi;  // the design's own pi is a decimal

constexpr double kMu0 = 4e-7 * kPi;  // H/m
constexpr double kMetresPerInch = 0.0254;
constexpr double kShortCoil = 0.4;    // length / diameter below which Wheeler's formula drifts
constexpr double kAsymptotic = 1e-3;  // beyond 1000:1 either way the series are exact to 1e-9

// Out-of-range arguments give NaN or infinity rather than an exception; callers test the result.
namespace policies = boost::math::policies;
using Quiet = policies::policy<policies::domain_error<policies::ignore_error>,
                               policies::overflow_error<policies::ignore_error>>;

bool positive(double value) {
    return std::isfinite(value) && value > 0.0;
}

std::optional<double> finite(double value) {
    return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

}  // namespace

double nagaokaCoefficient(double ratio) {
    if (!positive(ratio)) return 0.0;
    if (ratio < kAsymptotic) {
        // A flat sheet: the elliptic modulus is too near 1 for double precision.
        const double b = ratio;
        const double log4b = std::log(4.0 / b);
        return 2.0 * b / kPi * (log4b - 0.5 + b * b / 8.0 * (log4b + 0.125));
    }
    if (ratio > 1.0 / kAsymptotic) {
        // A long sheet: K - E would cancel.
        const double a = 1.0 / ratio;
        return 1.0 - 4.0 * a / (3.0 * kPi) + a * a / 8.0 - a * a * a * a / 64.0;
    }
    // Lorenz's sheet in elliptic integrals of modulus k = D / sqrt(D² + l²).
    const double hypotenuse = std::hypot(1.0, ratio);
    const double k = 1.0 / hypotenuse;
    const double kp = ratio / hypotenuse;  // sqrt(1 - k²), without the cancellation
    const double K = boost::math::ellint_1(k, Quiet());
    const double E = boost::math::ellint_2(k, Quiet());
    return 4.0 / (3.0 * kPi * kp) * (kp * kp / (k * k) * (K - E) + E - k);
}

double rosaSelfCorrection(double wireOverPitch) {
    return 1.25 - std::log(2.0 / wireOverPitch);
}

double rosaMutualCorrection(double turns) {
    const double n = turns;
    const double n3 = n * n * n;
    const double n5 = n3 * n * n;
    const double n7 = n5 * n * n;
    const double n9 = n7 * n * n;
    return std::log(2.0 * kPi) - 1.5 - std::log(n) / (6.0 * n) - 0.33084236 / n - 1.0 / (120.0 * n3) +
           1.0 / (504.0 * n5) - 0.0011923 / n7 + 0.0005068 / n9;
}

double wheelerInductance(double turns, double diameter, double pitch) {
    const double length = turns * pitch;
    return diameter * diameter * turns * turns / (18.0 * diameter + 40.0 * length);
}

double accurateInductance(double turns, double diameter, double pitch, double wire) {
    const double radius = diameter / 2.0 * kMetresPerInch;
    const double length = turns * pitch * kMetresPerInch;
    const double sheet =
        kMu0 * kPi * radius * radius * turns * turns / length * nagaokaCoefficient(turns * pitch / diameter);
    const double roundWire =
        kMu0 * radius * turns * (rosaSelfCorrection(wire / pitch) + rosaMutualCorrection(turns));
    return (sheet - roundWire) * 1e6;
}

double medhurstCapacitance(double diameter, double length) {
    const double ratio = length / diameter;
    const double centimetres = diameter * 2.54;
    return centimetres * (0.1126 * ratio + 0.08 + 0.27 / std::sqrt(ratio));
}

double selfResonantFrequency(double inductance, double capacitance) {
    return 1.0 / (2.0 * kPi * std::sqrt(inductance * 1e-6 * capacitance * 1e-12)) / 1e6;
}

std::optional<double> apparentInductance(double inductance, double frequency, double selfResonance) {
    const double ratio = frequency / selfResonance;
    const double rise = 1.0 - ratio * ratio;
    if (!(rise > 0.0) || !std::isfinite(inductance)) return std::nullopt;
    return finite(inductance / rise);
}

std::string_view warningName(CoilWarning warning) {
    switch (warning) {
        case CoilWarning::NoCoil:
            return "no-coil";
        case CoilWarning::ShortCoil:
            return "short-coil";
        case CoilWarning::NearSelfResonance:
            return "near-self-resonance";
    }
    return "";
}

namespace {

const CoilFigure kFigures[] = {
    {"L_WHEELER", "Wheeler's inductance in µH", &CoilCheck::wheeler, 4},
    {"L_ACCURATE", "Accurate inductance in µH", &CoilCheck::accurate, 4},
    {"DIFF_PERCENT", "Difference in %", &CoilCheck::differencePercent, 2},
    {"TURNS_ACCURATE", "Turns for the inductance, accurate", &CoilCheck::accurateTurns, 2},
    {"SELF_C_PF", "Self-capacitance in pFd (estimate)", &CoilCheck::selfCapacitance, 2},
    {"SRF_MHZ", "Self-resonance in MHz (estimate)", &CoilCheck::selfResonance, 2},
    {"L_APPARENT", "Apparent inductance at F in µH", &CoilCheck::apparent, 4},
};

}  // namespace

std::optional<double> turnsForInductance(double inductance, double diameter, double pitch, double wire) {
    // The inductance rises with the turns, so a bisection between one turn and enough of them
    // finds it.
    auto at = [&](double turns) { return accurateInductance(turns, diameter, pitch, wire); };
    double low = 1.0;
    if (!positive(inductance) || !positive(diameter) || !positive(pitch) || !positive(wire) ||
        wire > pitch * (1.0 + 1e-12) || !(at(low) < inductance))
        return std::nullopt;
    double high = 2.0;
    while (!(at(high) >= inductance)) {
        if (high > 1e9) return std::nullopt;
        low = high;
        high *= 2.0;
    }
    for (int i = 0; i < 200 && high - low > 1e-12 * high; ++i) {
        const double middle = (low + high) / 2.0;
        (at(middle) < inductance ? low : high) = middle;
    }
    return (low + high) / 2.0;
}

std::span<const CoilFigure> coilFigures() {
    return kFigures;
}

std::string figureText(const CoilCheck& check, const CoilFigure& figure) {
    const std::optional<double>& value = check.*figure.value;
    return value ? Decimal::fromDouble(*value).toFixed(figure.places) : std::string();
}

std::string warningsText(std::span<const CoilWarning> warnings) {
    std::string text;
    for (CoilWarning warning : warnings) {
        if (!text.empty()) text += ',';
        text += warningName(warning);
    }
    return text;
}

std::string warningsText(const CoilCheck& check) {
    return warningsText(check.warnings);
}

CoilCheck checkCoil(const CoilInput& coil) {
    CoilCheck check;
    const auto none = [&] {
        check = CoilCheck();
        check.warnings.push_back(CoilWarning::NoCoil);
        return check;
    };
    // Turns that overlap, or a wire thicker than the former it is wound on, are no coil; the
    // formulas would give them a negative inductance.
    if (!(std::isfinite(coil.turns) && coil.turns >= 2.0) || !positive(coil.diameter) ||
        !positive(coil.pitch) || !positive(coil.wire) || coil.wire > coil.pitch * (1.0 + 1e-12) ||
        !(coil.wire < coil.diameter))
        return none();
    const double length = coil.turns * coil.pitch;
    check.wheeler = finite(wheelerInductance(coil.turns, coil.diameter, coil.pitch));
    check.accurate = finite(accurateInductance(coil.turns, coil.diameter, coil.pitch, coil.wire));
    if (!check.accurate || !positive(*check.accurate)) return none();
    if (check.wheeler && *check.wheeler != 0.0)
        check.differencePercent = finite((*check.accurate / *check.wheeler - 1.0) * 100.0);
    check.accurateTurns = turnsForInductance(coil.inductance, coil.diameter, coil.pitch, coil.wire);
    check.selfCapacitance = finite(medhurstCapacitance(coil.diameter, length));
    if (check.selfCapacitance && positive(*check.selfCapacitance))
        check.selfResonance = finite(selfResonantFrequency(*check.accurate, *check.selfCapacitance));
    if (check.selfResonance)
        check.apparent = apparentInductance(*check.accurate, coil.frequency, *check.selfResonance);
    if (length < kShortCoil * coil.diameter) check.warnings.push_back(CoilWarning::ShortCoil);
    if (check.selfResonance && (!check.apparent || *check.apparent > *check.accurate * (1.0 + kApparentRise)))
        check.warnings.push_back(CoilWarning::NearSelfResonance);
    return check;
}

DesignCoilCheck checkDesignCoils(const Record& design, UnitSystem units) {
    using enum Field;
    const double u = unitDivisor(units).toDouble();
    auto coil = [&](Field turns, Field diameter, Field pitch, Field wire, Field inductance) {
        CoilInput input;
        input.turns = design[turns].toDouble();
        input.diameter = design[diameter].toDouble() / u;
        input.pitch = design[pitch].toDouble() / u;
        input.wire = design[wire].toDouble() / u;
        input.inductance = design[inductance].toDouble();
        input.frequency = design[F].toDouble();
        return checkCoil(input);
    };
    // The source coil is drawn and measured close-wound, SCT × SCWD long.
    return {coil(NT, CCD, SP, WD, CI), coil(SCT, SCD, SCWD, SCWD, SCI)};
}

}  // namespace vx
