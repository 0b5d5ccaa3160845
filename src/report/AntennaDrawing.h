// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Our drawing of the design's antenna to scale: the report's, where the report has its picture
// (the two cylinders, the tuning coil between them and the overall length), and the same drawing
// larger with every dimension labelled, for the Check tab and `vxcalc draw`.

#include <string>
#include <vector>

#include "calc/Calc.h"
#include "calc/Record.h"
#include "platform/page/Page.h"

namespace vx::report {

struct DrawingBox {
    int x = 0, y = 0, width = 0, height = 0;
};

// Items that stay inside `box` for any values, zeros and saturated ones included.
// `lengthText` is the overall length as the report prints it.
std::vector<platform::PageItem> antennaDrawing(const Record& design, const DrawingBox& box,
                                               const std::string& lengthText);

// The labelled drawing: both cylinders with their length and diameter, the spacing above and
// below the tuning coil, the tuning coil with its turns at its pitch, the phasing and the source
// coil below the lower cylinder, and the overall length, in the unit of `units`. A coil whose
// turns stand closer than `finestPitch` (thousandths of an inch: the closest lines the output
// still shows apart) is a hatched band. Items stay inside `box` for any values.
struct LabelledDrawing {
    std::vector<platform::PageItem> items;
    std::vector<std::string> description;  // the main dimensions, a sentence each, for screen readers
};
LabelledDrawing labelledAntennaDrawing(const Record& design, UnitSystem units, const DrawingBox& box,
                                       int finestPitch);

}  // namespace vx::report
