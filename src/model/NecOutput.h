// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading nec2c's output: the input impedance of each frequency it solved. An output file is
// read a piece at a time, so that its size (a stuck run may write gigabytes) costs no memory.

#include <complex>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "base/Status.h"

namespace vx::model {

struct InputImpedance {
    double frequencyMHz = 0;  // as nec2c printed it (five significant digits)
    std::complex<double> impedance;
};

// Lines beyond this are cut to it: nec2c's own are at most 132 columns.
inline constexpr std::size_t kLongestLine = 4096;

// Calls `line` with each line of the file (without its end), each at most kLongestLine long,
// until it returns false. Fails (Io, with the system's reason) when the file cannot be read.
Status forEachLine(const std::filesystem::path& file, const std::function<bool(std::string_view line)>& line);

// The first source's line of every "ANTENNA INPUT PARAMETERS" block, with the frequency of the
// block before it, in the order nec2c solved them. A block without a readable line fails
// (Damaged), and so do more blocks than `most`.
class InputImpedanceReader {
public:
    explicit InputImpedanceReader(std::size_t most = std::numeric_limits<std::size_t>::max()) : most_(most) {}
    // False once the output is found damaged: the rest need not be read.
    bool read(std::string_view line);
    Result<std::vector<InputImpedance>> finish();

private:
    std::vector<InputImpedance> found_;
    std::optional<double> frequency_;
    int headerLines_ = -1;  // counts down the block's two header lines, -1 outside a block
    std::size_t most_;
    std::optional<Status> damaged_;
};

Result<std::vector<InputImpedance>> readInputImpedances(std::string_view output);
// The same from a file, read a piece at a time.
Result<std::vector<InputImpedance>> readInputImpedanceFile(
    const std::filesystem::path& file, std::size_t most = std::numeric_limits<std::size_t>::max());

}  // namespace vx::model
