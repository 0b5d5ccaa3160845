// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's version: window titles, vxcalc --version, the About window and the package
// (CMakeLists.txt reads it from this line).

namespace vx {

inline constexpr const char* kVersion = "5.091";

}  // namespace vx
