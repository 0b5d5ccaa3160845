// SPDX-License-Identifier: GPL-3.0-or-later
// The design in metres and its cut into segments: the units, the refusals, the segmentation rules.

#include <gtest/gtest.h>

#include <cmath>

#include "ModelDesigns.h"
#include "model/Antenna.h"

namespace {

using vx::Field;
using vx::Record;
using vx::UnitSystem;
using vx::model::Antenna;
using vx::model::Mesh;

TEST(AntennaTest, LengthsInMetresFromEitherUnitSystem) {
    const auto& designs = vx::testing::modelDesigns();
    const auto imperial = vx::model::antennaOf(vx::testing::computed(designs[0]), UnitSystem::Imperial);
    ASSERT_TRUE(imperial) << imperial.reason();
    EXPECT_DOUBLE_EQ(imperial->frequencyMHz, 7.1);
    EXPECT_DOUBLE_EQ(imperial->cylinderDiameter, 2 * 0.0254);
    EXPECT_DOUBLE_EQ(imperial->cylinderLength, 12 * 0.0254);
    EXPECT_DOUBLE_EQ(imperial->coilLength, 1.12 * 0.0254);
    EXPECT_DOUBLE_EQ(imperial->wireDiameter, 0.04 * 0.0254);
    EXPECT_DOUBLE_EQ(imperial->coilInductance, 24.69e-6);
    EXPECT_DOUBLE_EQ(imperial->wireResistance, 0.7322);

    // The same antenna worked in millimetres.
    Record metric;
    for (const auto& [field, text] : {std::pair{Field::F, "7.1"},
                                      {Field::CD, "50.8"},
                                      {Field::LD, "6"},
                                      {Field::WD, "1.016"},
                                      {Field::SP, "1.016"},
                                      {Field::CCD, "38.1"}})
        metric.set(field, *vx::Decimal::fromText(text));
    vx::fullRecalculation(metric, UnitSystem::Metric);
    const auto millimetres = vx::model::antennaOf(metric, UnitSystem::Metric);
    ASSERT_TRUE(millimetres) << millimetres.reason();
    EXPECT_DOUBLE_EQ(millimetres->cylinderDiameter, 0.0508);
    EXPECT_DOUBLE_EQ(millimetres->cylinderLength, 0.3048);
    EXPECT_DOUBLE_EQ(millimetres->coilLength, 0.02855);
    EXPECT_DOUBLE_EQ(millimetres->wireDiameter, 0.001016);
    EXPECT_DOUBLE_EQ(millimetres->coilInductance, 24.69e-6);
}

TEST(AntennaTest, DesignsTheModelCannotBuild) {
    struct Case {
        Field field;
        const char* value;
        const char* named;
    };
    const Case cases[] = {
        {Field::F, "0", "frequency F"},       {Field::F, "-7.1", "frequency F"},
        {Field::CD, "0", "diameter CD"},      {Field::CCL, "0", "length CCL"},
        {Field::CL, "0", "coil length CL"},   {Field::WD, "0", "wire diameter WD"},
        {Field::CI, "-3", "inductance CI"},   {Field::WR, "-0.1", "resistance WR"},
        {Field::WD, "2", "smaller than the"},
    };
    for (const Case& c : cases) {
        Record record = vx::testing::computed(vx::testing::modelDesigns()[0]);
        record.set(c.field, *vx::Decimal::fromText(c.value));
        const auto antenna = vx::model::antennaOf(record, UnitSystem::Imperial);
        ASSERT_FALSE(antenna) << c.named;
        EXPECT_EQ(antenna.kind(), vx::StatusKind::Invalid);
        EXPECT_NE(antenna.reason().find(c.named), std::string::npos) << antenna.reason();
    }
    // An empty design: nothing to model.
    EXPECT_FALSE(vx::model::antennaOf(Record(), UnitSystem::Imperial));
}

// Every segment between twice its wire's radius and a twentieth of the wavelength at 10 F, for
// the model's own cut and the doubled one of the convergence check.
TEST(AntennaTest, EverySegmentKeepsTheRules) {
    for (const auto& design : vx::testing::modelDesigns()) {
        const auto antenna = vx::model::antennaOf(vx::testing::computed(design), design.units);
        ASSERT_TRUE(antenna) << design.name;
        const double highest = 10 * antenna->frequencyMHz;
        const double longest = vx::model::kLightMetresPerMicrosecond / highest / 20;
        const auto base = vx::model::segmentationOf(*antenna, {}, highest);
        const auto fine = vx::model::segmentationOf(*antenna, {16, 2}, highest);
        ASSERT_TRUE(base) << design.name << ": " << base.reason();
        ASSERT_TRUE(fine) << design.name << ": " << fine.reason();
        for (const auto* cut : {&*base, &*fine}) {
            const double radius = antenna->cylinderDiameter / 2;
            EXPECT_DOUBLE_EQ(cut->cageWireRadius, radius / cut->cageWires) << "the equal-area rule";
            const double middle = antenna->cylinderLength - 2 * cut->endZone;
            const struct {
                const char* part;
                double length;
                double wireRadius;
            } pieces[] = {
                {"end zone", cut->endZone / cut->endSegments, cut->cageWireRadius},
                {"middle", middle / cut->middleSegments, cut->cageWireRadius},
                {"spoke", radius / cut->spokeSegments, cut->cageWireRadius},
                {"gap", antenna->cylinderDiameter / cut->gapSegments, antenna->wireDiameter / 2},
                {"coil", antenna->coilLength, antenna->wireDiameter / 2},
            };
            for (const auto& piece : pieces) {
                EXPECT_GE(piece.length, 2 * piece.wireRadius) << design.name << ": " << piece.part;
                EXPECT_LE(piece.length, longest) << design.name << ": " << piece.part;
            }
            // The ends are cut finer than the middle, where the charge crowds.
            EXPECT_LE(cut->endZone / cut->endSegments, middle / cut->middleSegments + 1e-12) << design.name;
        }
        EXPECT_EQ(fine->cageWires, 16);
        EXPECT_EQ(fine->endSegments, 2 * base->endSegments) << design.name;
        EXPECT_EQ(fine->middleSegments, 2 * base->middleSegments) << design.name;
        EXPECT_EQ(fine->spokeSegments, 2 * base->spokeSegments) << design.name;
        EXPECT_EQ(fine->gapSegments, 2 * base->gapSegments) << design.name;
        EXPECT_EQ(base->cageWires, 8) << "the model's own cage";
    }
}

// A coil much shorter than the gaps beside it: the gaps are cut finer, but not without end.
TEST(AntennaTest, AShortCoilCutsTheGapsIntoEightAtMost) {
    Antenna antenna =
        *vx::model::antennaOf(vx::testing::computed(vx::testing::modelDesigns()[0]), UnitSystem::Imperial);
    antenna.coilLength = 0.01;  // 10 mm beside gaps of 50.8 mm: five pieces
    EXPECT_EQ(vx::model::segmentationOf(antenna, {}, 71)->gapSegments, 6);
    antenna.coilLength = 0.002;
    EXPECT_EQ(vx::model::segmentationOf(antenna, {}, 71)->gapSegments, 8);
    EXPECT_EQ(vx::model::segmentationOf(antenna, {16, 2}, 71)->gapSegments, 16);
}

TEST(AntennaTest, CutsTheRulesRefuse) {
    const auto antenna =
        vx::model::antennaOf(vx::testing::computed(vx::testing::modelDesigns()[0]), UnitSystem::Imperial);
    ASSERT_TRUE(antenna);
    struct Case {
        const char* name;
        Mesh mesh;
        double highestMHz;
        const char* says;
    };
    const Case cases[] = {
        {"fewer than 8 cage wires", {6, 1}, 71, "8 to 64 cage wires"},
        {"no fineness", {8, 0}, 71, "fineness"},
        {"no highest frequency", {8, 1}, 0, "highest frequency"},
        // A twentieth of the wavelength at 3 GHz is 5 mm, less than twice the cage wires' 3.2 mm.
        {"cylinders thick for the wavelength", {8, 1}, 3000, "too thick for the frequencies"},
        // At 600 MHz a twentieth is 25 mm, and the coil is 28.4 mm long.
        {"coil long for the wavelength", {8, 1}, 600, "no lumped load"},
        {"too many segments", {64, 8}, 71, "more than 2000 segments"},
    };
    for (const Case& c : cases) {
        const auto cut = vx::model::segmentationOf(*antenna, c.mesh, c.highestMHz);
        ASSERT_FALSE(cut) << c.name;
        EXPECT_EQ(cut.kind(), vx::StatusKind::Invalid) << c.name;
        EXPECT_NE(cut.reason().find(c.says), std::string::npos) << c.name << ": " << cut.reason();
    }
    // Shapes no frequency can save: cylinders shorter than a quarter of their diameter, and a coil
    // of 2 m beside gap segments of 12.7 mm (nec2c never finishes such a deck).
    Antenna stub = *antenna;
    stub.cylinderLength = antenna->cylinderDiameter / 5;
    EXPECT_NE(vx::model::segmentationOf(stub, {}, 71).reason().find("too short for their diameter"),
              std::string::npos);
    Antenna longCoil = *antenna;
    longCoil.coilLength = 2;
    EXPECT_NE(vx::model::segmentationOf(longCoil, {}, 1).reason().find("differ more than a hundredfold"),
              std::string::npos);
}

}  // namespace
