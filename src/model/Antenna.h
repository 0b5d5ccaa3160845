// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The design as the electromagnetic model sees it: the two cylinders, the gaps and the tuning
// coil in metres, and how finely they are cut into NEC-2 segments.

#include "base/Status.h"
#include "calc/Calc.h"
#include "calc/Record.h"

namespace vx::model {

// Speed of light in metres per microsecond: the wavelength in metres is this over MHz.
inline constexpr double kLightMetresPerMicrosecond = 299.792458;

// What the model takes from a computed design. The phasing and source coils are left out.
struct Antenna {
    double frequencyMHz = 0;      // F
    double cylinderDiameter = 0;  // CD, also each gap beside the coil
    double cylinderLength = 0;    // CCL
    double coilLength = 0;        // CL
    double wireDiameter = 0;      // WD
    double coilInductance = 0;    // CI, in henries
    double wireResistance = 0;    // WR, in ohms
};

// The lengths of a computed design turned into metres. Fails (Invalid, naming the field) when a
// value the model needs is not above zero, or the wire is not thinner than the cylinder.
Result<Antenna> antennaOf(const Record& record, UnitSystem units);

// How finely the model is cut. The default is the model's own; the convergence check doubles
// every segment count and the cage wires.
struct Mesh {
    int cageWires = 8;  // wires on each cylinder's circumference, at least 8
    int fineness = 1;   // every segment count is multiplied by it
};

// The segment counts of one model. Each cage wire runs in three straight pieces: an end zone of
// `endZone` metres at each end (cut finer, since the charge crowds there) and the middle.
struct Segmentation {
    int cageWires = 0;
    double cageWireRadius = 0;  // metres
    double endZone = 0;         // metres
    int endSegments = 0;        // per end zone
    int middleSegments = 0;
    int spokeSegments = 0;  // per radial spoke
    int gapSegments = 0;    // per gap wire beside the coil; the coil is one segment
    int total() const;
};

// The shortest segment against its wire's radius. Below kThinWireLimit the thin-wire kernel is
// off by more than 1 % and the model uses NEC-2's extended thin-wire kernel (EK).
double shortestSegmentOverRadius(const Antenna& antenna, const Segmentation& cut);
inline constexpr double kThinWireLimit = 8;

// Cuts the antenna for frequencies up to `highestMHz`: no segment longer than a twentieth of
// the wavelength there, none shorter than twice its wire's radius (Invalid otherwise, saying
// which part breaks the rule).
Result<Segmentation> segmentationOf(const Antenna& antenna, const Mesh& mesh, double highestMHz);

}  // namespace vx::model
