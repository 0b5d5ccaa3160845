// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// NEC-2 card decks of the antenna, in the whitespace-separated form that nec2c, xnec2c and most
// NEC-2 front ends read.

#include <span>
#include <string>
#include <vector>

#include "model/Antenna.h"

namespace vx::model {

// The tuning coil as the model loads it: a series resistance and inductance on the coil's
// segment. Both zero: the segment is a plain conductor.
struct CoilLoad {
    double resistance = 0;  // ohms
    double inductance = 0;  // henries
};

// One FR card: `count` frequencies from `startMHz`, `stepMHz` apart.
struct FrequencySteps {
    double startMHz = 0;
    double stepMHz = 0;
    int count = 1;
};

// The tag of the coil's wire; the voltage source and the load sit on its one segment.
inline constexpr int kCoilTag = 2;

struct DeckOptions {
    std::vector<std::string> comments;  // CM lines, one each
    bool printCurrents = true;          // false: a PT card keeps the currents out of the output
};

// The antenna along the z axis, centred on the coil: the lower cylinder, a gap wire of length CD,
// the coil's segment, a gap wire, the upper cylinder; free space; the extended thin-wire kernel
// where a segment is shorter than kThinWireLimit radii; a 1 V source on the coil's segment. Each
// FrequencySteps is one FR card with its XQ. Lines stay within nec2c's 132 columns.
std::string necDeck(const Antenna& antenna, const Segmentation& cut, const CoilLoad& load,
                    std::span<const FrequencySteps> frequencies, const DeckOptions& options = {});

}  // namespace vx::model
