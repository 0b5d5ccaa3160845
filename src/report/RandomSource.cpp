// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/RandomSource.h"

#include <memory>
#include <random>

namespace vx::report {

RandomSource systemRandom() {
    auto engine = std::make_shared<std::mt19937_64>(std::random_device{}());
    return [engine](std::int64_t low, std::int64_t high) {
        if (high < low) return low;
        return std::uniform_int_distribution<std::int64_t>(low, high)(*engine);
    };
}

}  // namespace vx::report
