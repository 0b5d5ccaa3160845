// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/Antenna.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace vx::model {

namespace {

// A small antenna needs some 300, and the convergence check four times as many; beyond this the
// matrix alone would take over a hundred megabytes and a solve minutes.
constexpr double kMostSegments = 2000;
// Each gap is cut as finely as the coil's segment is long, but into no more pieces than this.
constexpr double kMostGapPieces = 8;
// nec2c joins segments of very unequal length wrongly (and may then never finish): the coil's
// segment and the gap segments beside it stay within this factor of each other.
constexpr double kMostLengthRatio = 100;

double metres(const Decimal& length, UnitSystem units) {
    return length.toDouble() * (units == UnitSystem::Metric ? 0.001 : 0.0254);
}

Status needsAboveZero(double value, const char* what) {
    if (value > 0 && std::isfinite(value)) return Status::ok();
    return Status::failure(StatusKind::Invalid, std::string("The model needs ") + what + " above zero.");
}

// A count of pieces no longer than `longest`, and at least `least`.
double piecesOf(double length, double longest, double least) {
    return std::max(least, std::ceil(length / longest));
}

}  // namespace

Result<Antenna> antennaOf(const Record& record, UnitSystem units) {
    Antenna antenna;
    antenna.frequencyMHz = record[Field::F].toDouble();
    antenna.cylinderDiameter = metres(record[Field::CD], units);
    antenna.cylinderLength = metres(record[Field::CCL], units);
    antenna.coilLength = metres(record[Field::CL], units);
    antenna.wireDiameter = metres(record[Field::WD], units);
    antenna.coilInductance = record[Field::CI].toDouble() * 1e-6;
    antenna.wireResistance = record[Field::WR].toDouble();
    for (const Status& status : {
             needsAboveZero(antenna.frequencyMHz, "the frequency F"),
             needsAboveZero(antenna.cylinderDiameter, "the cylinder diameter CD"),
             needsAboveZero(antenna.cylinderLength, "the cylinder length CCL"),
             needsAboveZero(antenna.coilLength, "the coil length CL"),
             needsAboveZero(antenna.wireDiameter, "the wire diameter WD"),
             needsAboveZero(antenna.coilInductance, "the coil inductance CI"),
         }) {
        if (!status) return status;
    }
    if (antenna.wireResistance < 0 || !std::isfinite(antenna.wireResistance))
        return Status::failure(StatusKind::Invalid, "The model needs a wire resistance WR of zero or more.");
    if (antenna.wireDiameter >= antenna.cylinderDiameter)
        return Status::failure(StatusKind::Invalid,
                               "The model needs a wire diameter WD smaller than the cylinder diameter CD.");
    return antenna;
}

int Segmentation::total() const {
    const int cage = cageWires * (2 * endSegments + middleSegments);
    const int spokes = 2 * cageWires * spokeSegments;
    return 2 * (cage + spokes) + 2 * gapSegments + 1;
}

double shortestSegmentOverRadius(const Antenna& antenna, const Segmentation& cut) {
    const double radius = antenna.cylinderDiameter / 2;
    const double middle = antenna.cylinderLength - 2 * cut.endZone;
    const double cage =
        std::min({cut.endZone / cut.endSegments, middle / cut.middleSegments, radius / cut.spokeSegments}) /
        cut.cageWireRadius;
    const double wire =
        std::min(antenna.cylinderDiameter / cut.gapSegments, antenna.coilLength) / (antenna.wireDiameter / 2);
    return std::min(cage, wire);
}

Result<Segmentation> segmentationOf(const Antenna& antenna, const Mesh& mesh, double highestMHz) {
    if (mesh.cageWires < 8 || mesh.cageWires > 64 || mesh.fineness < 1 || mesh.fineness > 8)
        return Status::failure(StatusKind::Invalid,
                               "The model needs 8 to 64 cage wires and a fineness of 1 to 8.");
    if (!(highestMHz > 0) || !std::isfinite(highestMHz))
        return Status::failure(StatusKind::Invalid, "The model needs a highest frequency above zero.");
    const double longest = kLightMetresPerMicrosecond / highestMHz / 20;
    const double radius = antenna.cylinderDiameter / 2;
    const double wires = mesh.cageWires;
    const double fine = mesh.fineness;

    Segmentation cut;
    cut.cageWires = mesh.cageWires;
    // The equal-area rule: the cage wires together have the cylinder's surface.
    cut.cageWireRadius = radius / wires;
    cut.endZone = std::min(radius, antenna.cylinderLength / 3);
    const double middle = antenna.cylinderLength - 2 * cut.endZone;
    const double ends = fine * piecesOf(cut.endZone, longest, 3);
    const double middles =
        fine * std::max(std::ceil(middle / longest), std::min(std::ceil(middle / radius), 8.0));
    const double spokes = fine * piecesOf(radius, longest, 2);
    const double gaps =
        fine *
        std::max(std::ceil(antenna.cylinderDiameter / longest),
                 std::min(std::ceil(antenna.cylinderDiameter / std::min(radius / 2, antenna.coilLength)),
                          kMostGapPieces));
    const double total = 2 * wires * (2 * ends + middles + 2 * spokes) + 2 * gaps + 1;
    if (!(total <= kMostSegments))
        return Status::failure(StatusKind::Invalid,
                               "The model would need more than " +
                                   std::to_string(static_cast<int>(kMostSegments)) +
                                   " segments: the antenna is too long for the frequencies.");
    cut.endSegments = static_cast<int>(ends);
    cut.middleSegments = static_cast<int>(middles);
    cut.spokeSegments = static_cast<int>(spokes);
    cut.gapSegments = static_cast<int>(gaps);

    const double twiceCage = 2 * cut.cageWireRadius;
    if (cut.endZone / ends < twiceCage || middle / middles < twiceCage || radius / spokes < twiceCage)
        return Status::failure(
            StatusKind::Invalid,
            "The cylinders cannot be cut into segments of at least twice the cage wires' "
            "radius: they are too short for their diameter, or too thick for the frequencies.");
    if (antenna.coilLength < antenna.wireDiameter || antenna.cylinderDiameter / gaps < antenna.wireDiameter)
        return Status::failure(
            StatusKind::Invalid,
            "The coil length CL and the gaps need to be at least the wire diameter WD long.");
    const double gapPiece = antenna.cylinderDiameter / gaps;
    if (std::max(antenna.coilLength / gapPiece, gapPiece / antenna.coilLength) > kMostLengthRatio)
        return Status::failure(StatusKind::Invalid,
                               "The coil length CL and the segments of the gaps beside it differ more than a "
                               "hundredfold: nec2c cannot join segments so unequal.");
    if (antenna.coilLength > longest)
        return Status::failure(StatusKind::Invalid,
                               "The coil length CL is more than a twentieth of the wavelength at the highest "
                               "frequency: a coil so long is no lumped load.");
    return cut;
}

}  // namespace vx::model
