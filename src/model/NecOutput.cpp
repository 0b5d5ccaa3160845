// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/NecOutput.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

namespace vx::model {

namespace {

// Numbers one after the other, however they are spaced: nec2c's E-format columns may touch.
std::vector<double> numbersOf(std::string_view line) {
    std::vector<double> numbers;
    const std::string text(line);
    const char* at = text.c_str();
    while (*at != '\0') {
        char* end = nullptr;
        errno = 0;
        const double value = std::strtod(at, &end);
        if (end == at) {
            if (*at != ' ' && *at != '\t' && *at != '\r') return {};
            ++at;
            continue;
        }
        if (errno == ERANGE || !std::isfinite(value)) return {};
        numbers.push_back(value);
        at = end;
    }
    return numbers;
}

std::optional<double> frequencyOf(std::string_view line) {
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const auto numbers = numbersOf(line.substr(colon + 1, line.find("MHz") - colon - 1));
    if (numbers.size() != 1) return std::nullopt;
    return numbers.front();
}

// A source's line: tag and segment, then voltage, current, impedance, admittance (each real and
// imaginary) and the power.
std::optional<std::complex<double>> impedanceOf(std::string_view line) {
    const auto numbers = numbersOf(line);
    if (numbers.size() < 8 || numbers[0] != std::floor(numbers[0]) || numbers[1] != std::floor(numbers[1]))
        return std::nullopt;
    return std::complex<double>(numbers[6], numbers[7]);
}

}  // namespace

Result<std::vector<InputImpedance>> readInputImpedances(std::string_view output) {
    std::vector<InputImpedance> found;
    std::optional<double> frequency;
    int headerLines = -1;  // counts down the block's two header lines, -1 outside a block
    std::size_t start = 0;
    while (start < output.size()) {
        std::size_t end = output.find('\n', start);
        if (end == std::string_view::npos) end = output.size();
        const std::string_view line = output.substr(start, end - start);
        start = end + 1;
        if (headerLines > 0) {
            --headerLines;
            continue;
        }
        if (headerLines == 0) {
            const auto impedance = impedanceOf(line);
            if (!impedance || !frequency)
                return Status::failure(StatusKind::Damaged,
                                       "nec2c's output has an input impedance that cannot be read.");
            found.push_back({*frequency, *impedance});
            headerLines = -1;
            continue;
        }
        if (line.find("FREQUENCY :") != std::string_view::npos ||
            line.find("FREQUENCY:") != std::string_view::npos) {
            frequency = frequencyOf(line);
        } else if (line.find("ANTENNA INPUT PARAMETERS") != std::string_view::npos) {
            headerLines = 2;
        }
    }
    if (headerLines >= 0)
        return Status::failure(StatusKind::Damaged, "nec2c's output ends inside its input parameters.");
    return found;
}

}  // namespace vx::model
