// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/NecDeck.h"

#include <cmath>
#include <cstdio>
#include <numbers>

namespace vx::model {

namespace {

// Seven significant digits: a micrometre on a metre. Where two wires meet, both are written from
// the same text, so nec2c finds their ends equal.
std::string number(double value, int digits = 7) {
    if (std::abs(value) < 1e-12) return "0";
    char text[32];
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    return text;
}

struct Point {
    std::string x, y, z;
};

class Cards {
public:
    void wire(const Point& from, const Point& to, int segments, double radius) {
        text_ += "GW " + std::to_string(++tag_) + ' ' + std::to_string(segments) + ' ' + from.x + ' ' +
                 from.y + ' ' + from.z + ' ' + to.x + ' ' + to.y + ' ' + to.z + ' ' + number(radius) + '\n';
    }
    void line(const std::string& card) { text_ += card + '\n'; }
    int tag() const { return tag_; }
    std::string take() { return std::move(text_); }

private:
    std::string text_;
    int tag_ = 0;
};

// One cylinder from z0 to z1: the cage wires in three pieces each, then the spokes from the axis
// to each wire's ends.
void cylinder(Cards& cards, const Segmentation& cut, double radius, double z0, double z1) {
    const std::string zs[] = {number(z0), number(z0 + cut.endZone), number(z1 - cut.endZone), number(z1)};
    const int pieces[] = {cut.endSegments, cut.middleSegments, cut.endSegments};
    std::vector<std::pair<std::string, std::string>> around;
    for (int k = 0; k < cut.cageWires; ++k) {
        const double angle = 2 * std::numbers::pi * k / cut.cageWires;
        around.emplace_back(number(radius * std::cos(angle)), number(radius * std::sin(angle)));
    }
    for (const auto& [x, y] : around) {
        for (int piece = 0; piece < 3; ++piece)
            cards.wire({x, y, zs[piece]}, {x, y, zs[piece + 1]}, pieces[piece], cut.cageWireRadius);
    }
    for (const std::string& z : {zs[0], zs[3]}) {
        for (const auto& [x, y] : around)
            cards.wire({"0", "0", z}, {x, y, z}, cut.spokeSegments, cut.cageWireRadius);
    }
}

}  // namespace

std::string necDeck(const Antenna& antenna, const Segmentation& cut, const CoilLoad& load,
                    std::span<const FrequencySteps> frequencies, const DeckOptions& options) {
    Cards cards;
    if (options.comments.empty()) cards.line("CM VX antenna");
    for (const std::string& comment : options.comments) cards.line("CM " + comment);
    cards.line("CE");

    const double halfCoil = antenna.coilLength / 2;
    const double gap = antenna.cylinderDiameter;
    const double wireRadius = antenna.wireDiameter / 2;
    const std::string lowEnd = number(-(halfCoil + gap)), coilLow = number(-halfCoil),
                      coilHigh = number(halfCoil), highEnd = number(halfCoil + gap);
    cards.wire({"0", "0", lowEnd}, {"0", "0", coilLow}, cut.gapSegments, wireRadius);
    cards.wire({"0", "0", coilLow}, {"0", "0", coilHigh}, 1, wireRadius);  // kCoilTag
    cards.wire({"0", "0", coilHigh}, {"0", "0", highEnd}, cut.gapSegments, wireRadius);
    const double radius = antenna.cylinderDiameter / 2;
    const double inner = halfCoil + gap;
    cylinder(cards, cut, radius, -(inner + antenna.cylinderLength), -inner);
    cylinder(cards, cut, radius, inner, inner + antenna.cylinderLength);

    cards.line("GE 0");
    if (shortestSegmentOverRadius(antenna, cut) < kThinWireLimit) cards.line("EK 0");
    const std::string coil = std::to_string(kCoilTag) + " 1";
    cards.line("EX 0 " + coil + " 0 1 0");
    if (load.resistance != 0 || load.inductance != 0)
        cards.line("LD 0 " + coil + " 1 " + number(load.resistance) + ' ' + number(load.inductance) + " 0");
    if (!options.printCurrents) cards.line("PT -1 0 0 0");
    for (const FrequencySteps& steps : frequencies) {
        cards.line("FR 0 " + std::to_string(steps.count) + " 0 0 " + number(steps.startMHz, 10) + ' ' +
                   number(steps.stepMHz, 10));
        cards.line("XQ");
    }
    cards.line("EN");
    return cards.take();
}

}  // namespace vx::model
