// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/Power.h"

#include <cmath>
#include <numbers>

#include "calc/Decimal.h"

namespace vx {

namespace {

// Derives loaded Q, bandwidth, feed current, coil voltages and power split from one series
// circuit, which calculatorCircuit fills from a design record. Each result is an optional double,
// left empty when its inputs are unusable or the arithmetic overflows, so figures that can be
// worked out survive beside those that cannot. The remaining functions read a typed power, give
// the short dipole's reference resistance and convert the design's length to metres for it.
constexpr double kLightMetresPerMicrosecond = 299.792458;  // the wavelength in metres is this over MHz

bool positive(double value) {
    return std::isfinite(value) && value > 0.0;
}

std::optional<double> finite(double value) {
    return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

// The circuit's resistances, each zero or more, with a sum above zero.
bool hasResistance(const FeedCircuit& circuit) {
    // The sum is tested as well because both parts may be zero, and two huge finite values can add
    // up to infinity.
    return std::isfinite(circuit.radiationResistance) && circuit.radiationResistance >= 0.0 &&
           std::isfinite(circuit.lossResistance) && circuit.lossResistance >= 0.0 &&
           positive(circuit.radiationResistance + circuit.lossResistance);
}

}  // namespace

LoadedQ loadedQ(double losslessQ, const FeedCircuit& circuit) {
    LoadedQ loaded;
    // Stricter than atPower, which accepts a radiation resistance of zero as long as the coil has
    // loss.
    if (!positive(losslessQ) || !hasResistance(circuit) || !positive(circuit.radiationResistance))
        return loaded;
    // A lossless Q of 40 with 90 ohm radiation and 10 ohm loss becomes 36; at 7.2 MHz the
    // bandwidth is 7200 / 36 = 200 kHz.
    loaded.q = finite(losslessQ * circuit.radiationResistance /
                      (circuit.radiationResistance + circuit.lossResistance));
    if (loaded.q && positive(circuit.frequency) && positive(*loaded.q))
        loaded.bandwidthKHz = finite(circuit.frequency * 1000.0 / *loaded.q);
    return loaded;
}

PowerFigures atPower(const FeedCircuit& circuit, double watts) {
    PowerFigures figures;
    // Zero watts is valid and gives zero current and powers, not empty ones.
    if (!hasResistance(circuit) || !std::isfinite(watts) || watts < 0.0) return figures;
    // 100 W into 90 + 10 ohm is 1 A, of which 10 W heats the coil and 90 W is radiated.
    const double current = std::sqrt(watts / (circuit.radiationResistance + circuit.lossResistance));
    figures.feedCurrent = finite(current);
    figures.coilLoss = finite(current * current * circuit.lossResistance);
    figures.radiatedPower = finite(current * current * circuit.radiationResistance);
    // Only the voltages need frequency and inductance; without them the current and powers above
    // still stand.
    if (positive(circuit.frequency) && std::isfinite(circuit.inductance) && circuit.inductance >= 0.0) {
        // 10 µH at 10 MHz is about 628 ohm, so 1 A puts 628 V RMS and 889 V peak across the coil.
        const double reactance = 2.0 * std::numbers::pi * circuit.frequency * 1e6 * circuit.inductance * 1e-6;
        figures.coilVoltage = finite(current * reactance);
        if (figures.coilVoltage) {
            figures.coilVoltagePeak = finite(*figures.coilVoltage * std::numbers::sqrt2);
            figures.highVoltage = figures.coilVoltagePeak && *figures.coilVoltagePeak > kHighVoltagePeak;
        }
    }
    return figures;
}

std::optional<double> wattsOf(std::string_view text) {
    const auto value = Decimal::fromText(text);
    // The limit is checked in Decimal before conversion, and kMostPower itself is accepted.
    if (!value || value->sign() < 0 || *value > Decimal::fromDouble(kMostPower)) return std::nullopt;
    return value->toDouble();
}

std::optional<double> shortDipoleResistance(double metres, double frequency) {
    if (!positive(metres) || !positive(frequency)) return std::nullopt;
    // 5 m at 6 MHz is about 0.1 wavelength, which gives roughly 1.98 ohm.
    const double electrical = metres * frequency / kLightMetresPerMicrosecond;  // l / λ
    return finite(20.0 * std::numbers::pi * std::numbers::pi * electrical * electrical);
}

FeedCircuit calculatorCircuit(const Record& design) {
    // The values follow the member order of FeedCircuit; a change of order there must be repeated
    // here.
    return {design[Field::F].toDouble(), design[Field::RR].toDouble(), design[Field::WR].toDouble(),
            design[Field::CI].toDouble()};
}

double overallLengthMetres(const Record& design, UnitSystem units) {
    // TL is in millimetres or inches: 1000 metric is 1 m, 100 in inches is 2.54 m.
    return design[Field::TL].toDouble() * (units == UnitSystem::Metric ? 0.001 : 0.0254);
}

}  // namespace vx
