// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the report documents take their random run and picture numbers from.

#include <cstdint>
#include <functional>

namespace vx::report {

// A uniform random whole number from `low` to `high` inclusive. Tests pass a fixed one.
using RandomSource = std::function<std::int64_t(std::int64_t low, std::int64_t high)>;

// The program's own source, seeded once from the system.
RandomSource systemRandom();

}  // namespace vx::report
