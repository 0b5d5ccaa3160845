// SPDX-License-Identifier: GPL-3.0-or-later
// The NEC-2 deck: one connected structure of the design's size, the source and load on the
// coil's segment, and cards nec2c reads as they are meant.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numeric>
#include <sstream>

#include "ModelDesigns.h"
#include "model/ModelCheck.h"
#include "model/NecDeck.h"

namespace {

using vx::Field;

struct Wire {
    int tag = 0;
    int segments = 0;
    std::string from, to;  // the end points as written
    double z1 = 0, z2 = 0, length = 0, radius = 0;
};

struct ReadDeck {
    std::vector<Wire> wires;
    std::vector<std::string> cards;  // every line but the wires
    std::size_t longestLine = 0;
};

ReadDeck readDeck(const std::string& text) {
    ReadDeck deck;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        deck.longestLine = std::max(deck.longestLine, line.size());
        std::istringstream words(line);
        std::string card;
        words >> card;
        if (card != "GW") {
            deck.cards.push_back(line);
            continue;
        }
        Wire wire;
        std::string x[6];
        words >> wire.tag >> wire.segments >> x[0] >> x[1] >> x[2] >> x[3] >> x[4] >> x[5] >> wire.radius;
        wire.from = x[0] + ' ' + x[1] + ' ' + x[2];
        wire.to = x[3] + ' ' + x[4] + ' ' + x[5];
        wire.z1 = std::stod(x[2]);
        wire.z2 = std::stod(x[5]);
        wire.length = std::hypot(std::stod(x[3]) - std::stod(x[0]), std::stod(x[4]) - std::stod(x[1]),
                                 wire.z2 - wire.z1);
        deck.wires.push_back(wire);
    }
    return deck;
}

// Groups of wires joined end to end, by the text of their ends (nec2c joins ends that coincide).
int connectedParts(const std::vector<Wire>& wires) {
    std::map<std::string, std::size_t> point;
    std::vector<std::size_t> parent;
    const auto id = [&](const std::string& p) {
        const auto [at, added] = point.emplace(p, parent.size());
        if (added) parent.push_back(parent.size());
        return at->second;
    };
    std::function<std::size_t(std::size_t)> root = [&](std::size_t i) {
        return parent[i] == i ? i : parent[i] = root(parent[i]);
    };
    for (const Wire& wire : wires) parent[root(id(wire.from))] = root(id(wire.to));
    int parts = 0;
    for (std::size_t i = 0; i < parent.size(); ++i) parts += root(i) == i ? 1 : 0;
    return parts;
}

TEST(NecDeckTest, TheDesignsAsOneStructureOfTheirSize) {
    for (const auto& design : vx::testing::modelDesigns()) {
        const vx::Record record = vx::testing::computed(design);
        const auto text = vx::model::deckOf(record, design.units);
        ASSERT_TRUE(text) << design.name << ": " << text.reason();
        const ReadDeck deck = readDeck(*text);
        const auto antenna = vx::model::antennaOf(record, design.units);
        const auto cut = vx::model::segmentationOf(*antenna, {}, 10 * antenna->frequencyMHz);
        ASSERT_TRUE(cut);
        const double metre = design.units == vx::UnitSystem::Metric ? 0.001 : 0.0254;

        // Three axis wires, then per cylinder three pieces per cage wire and a spoke at each end.
        ASSERT_EQ(deck.wires.size(), 3u + 2u * 5u * static_cast<std::size_t>(cut->cageWires)) << design.name;
        for (std::size_t i = 0; i < deck.wires.size(); ++i)
            EXPECT_EQ(deck.wires[i].tag, static_cast<int>(i) + 1);
        const int segments = std::accumulate(deck.wires.begin(), deck.wires.end(), 0,
                                             [](int sum, const Wire& w) { return sum + w.segments; });
        EXPECT_EQ(segments, cut->total()) << design.name;
        EXPECT_EQ(connectedParts(deck.wires), 1) << design.name << ": a wire that touches nothing";

        const Wire& coil = deck.wires[vx::model::kCoilTag - 1];
        EXPECT_EQ(coil.segments, 1);
        EXPECT_NEAR(coil.length, record[Field::CL].toDouble() * metre, 1e-9) << design.name;
        EXPECT_NEAR(coil.radius, record[Field::WD].toDouble() * metre / 2, 1e-9);
        for (const Wire* gap : {&deck.wires[0], &deck.wires[2]})
            EXPECT_NEAR(gap->length, record[Field::CD].toDouble() * metre, 1e-9) << design.name;
        // End to end it is the design's overall length TL.
        double low = 0, high = 0;
        for (const Wire& wire : deck.wires) {
            low = std::min({low, wire.z1, wire.z2});
            high = std::max({high, wire.z1, wire.z2});
        }
        EXPECT_NEAR(high - low, record[Field::TL].toDouble() * metre, 1e-6) << design.name;
        EXPECT_NEAR(low, -high, 1e-9) << "centred on the coil";

        // The extended thin-wire kernel where a segment is shorter than 8 radii: in these
        // designs the cage wires' end segments, a third of a radius of the cylinder long.
        double shortest = 1e300;
        for (const Wire& wire : deck.wires)
            shortest = std::min(shortest, wire.length / wire.segments / wire.radius);
        EXPECT_NEAR(vx::model::shortestSegmentOverRadius(*antenna, *cut), shortest, 1e-4 * shortest);
        const bool extended = shortest < 8;
        std::vector<std::string> kinds;
        for (const std::string& card : deck.cards) kinds.push_back(card.substr(0, 2));
        std::vector<std::string> order = {"CM", "CM", "CM", "CM", "CM", "CE",
                                          "GE", "EX", "LD", "FR", "XQ", "EN"};
        if (extended) order.insert(order.begin() + 7, "EK");
        EXPECT_EQ(kinds, order) << design.name;
        const std::size_t ex = extended ? 8 : 7;
        if (extended) {
            EXPECT_EQ(deck.cards[7], "EK 0");
        }
        EXPECT_EQ(deck.cards[ex], "EX 0 2 1 0 1 0");
        std::istringstream load(deck.cards[ex + 1]);
        std::string ld;
        int type = 0, tag = 0, from = 0, to = 0;
        double resistance = 0, inductance = 0, capacitance = 1;
        load >> ld >> type >> tag >> from >> to >> resistance >> inductance >> capacitance;
        EXPECT_EQ(type, 0) << "series RLC";
        EXPECT_EQ(tag, vx::model::kCoilTag);
        EXPECT_EQ(from, 1);
        EXPECT_EQ(to, 1);
        EXPECT_DOUBLE_EQ(resistance, record[Field::WR].toDouble());
        EXPECT_DOUBLE_EQ(inductance, record[Field::CI].toDouble() * 1e-6);
        EXPECT_EQ(capacitance, 0) << "no capacitor";
        // The sweep: F/2 to 2F in 101 points.
        std::istringstream sweep(deck.cards[ex + 2]);
        std::string fr;
        int stepping = -1, count = 0, unused1 = 0, unused2 = 0;
        double start = 0, step = 0;
        sweep >> fr >> stepping >> count >> unused1 >> unused2 >> start >> step;
        const double f = record[Field::F].toDouble();
        EXPECT_EQ(stepping, 0) << "linear steps";
        EXPECT_EQ(count, 101);
        EXPECT_NEAR(start, f / 2, 1e-9);
        EXPECT_NEAR(start + 100 * step, 2 * f, 1e-7);
        EXPECT_LE(deck.longestLine, 100u)
            << design.name << ": nec2c reads 132 columns, some front ends fewer";
    }
}

// The model's own cut always has short segments at the cylinders' ends (a third of a radius,
// on cage wires an eighth of the radius thick); a cut of thin cage wires in long pieces has none.
TEST(NecDeckTest, TheExtendedKernelOnlyWhereSegmentsAreShort) {
    vx::model::Antenna antenna;
    antenna.frequencyMHz = 7.1;
    antenna.cylinderDiameter = 0.02;
    antenna.cylinderLength = 0.1;
    antenna.coilLength = 0.02;
    antenna.wireDiameter = 0.001;
    antenna.coilInductance = 1e-5;
    vx::model::Segmentation cut{8, 1e-5, 0.01, 1, 4, 1, 1};
    const vx::model::FrequencySteps steps[] = {{7.1, 0, 1}};
    for (const double cageRadius : {1e-5, 0.002}) {
        SCOPED_TRACE(cageRadius);
        cut.cageWireRadius = cageRadius;
        const double shortest = vx::model::shortestSegmentOverRadius(antenna, cut);
        EXPECT_DOUBLE_EQ(shortest, cageRadius > 1e-3 ? 0.01 / 0.002 : 0.02 / 0.0005);
        const std::string deck = vx::model::necDeck(antenna, cut, {}, steps);
        EXPECT_EQ(deck.find("\nGE 0\nEK 0\nEX ") != std::string::npos, shortest < 8);
    }
}

TEST(NecDeckTest, Nec2cReadsTheDeckAsWritten) {
    const auto& design = vx::testing::modelDesigns()[0];
    const auto antenna = vx::model::antennaOf(vx::testing::computed(design), design.units);
    const auto cut = vx::model::segmentationOf(*antenna, {}, 71);
    ASSERT_TRUE(cut);
    const vx::model::FrequencySteps steps[] = {{7.1, 0, 1}, {3, 1.5, 2}};
    const std::string deck = vx::model::necDeck(*antenna, *cut, {}, steps, {{"two runs"}, false});
    const vx::testing::TempFolder folder;
    vx::testing::spit(folder / "deck.nec", deck);
    const auto run = vx::testing::runTool("nec2c", {"-i", "deck.nec", "-o", "deck.out"}, folder.path());
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string output = vx::testing::slurp(folder / "deck.out");
    EXPECT_NE(output.find("TOTAL SEGMENTS USED: " + std::to_string(cut->total())), std::string::npos);
    EXPECT_NE(output.find("FREE SPACE"), std::string::npos);
    EXPECT_EQ(output.find("ERROR"), std::string::npos);
    EXPECT_NE(output.find("THIS STRUCTURE IS NOT LOADED"), std::string::npos) << "no load was asked for";
    EXPECT_EQ(output.find("CURRENTS AND LOCATION"), std::string::npos) << "the PT card keeps them out";
    EXPECT_NE(output.find("THE EXTENDED THIN WIRE KERNEL WILL BE USED"), std::string::npos);
    const auto impedances = vx::model::readInputImpedances(output);
    ASSERT_TRUE(impedances) << impedances.reason();
    ASSERT_EQ(impedances->size(), 3u);
    EXPECT_DOUBLE_EQ((*impedances)[0].frequencyMHz, 7.1);
    EXPECT_DOUBLE_EQ((*impedances)[1].frequencyMHz, 3);
    EXPECT_DOUBLE_EQ((*impedances)[2].frequencyMHz, 4.5);
    // A short antenna is a capacitor: its reactance is below zero and shrinks as F rises.
    EXPECT_LT((*impedances)[1].impedance.imag(), (*impedances)[2].impedance.imag());
    EXPECT_LT((*impedances)[0].impedance.imag(), 0);
}

}  // namespace
