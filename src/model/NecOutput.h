// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading nec2c's output: the input impedance of each frequency it solved.

#include <complex>
#include <string_view>
#include <vector>

#include "base/Status.h"

namespace vx::model {

struct InputImpedance {
    double frequencyMHz = 0;  // as nec2c printed it (five significant digits)
    std::complex<double> impedance;
};

// The first source's line of every "ANTENNA INPUT PARAMETERS" block, with the frequency of the
// block before it, in the order nec2c solved them. A block without a readable line fails
// (Damaged).
Result<std::vector<InputImpedance>> readInputImpedances(std::string_view output);

}  // namespace vx::model
