// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the program's own files stand: share/vx beside the folder of the running program, so
// that /usr/bin/vx finds /usr/share/vx, and a build folder's programs (build/dev/src/vx, its
// test programs in build/dev/tests) find the copy the build makes in build/dev/share/vx.

#include <filesystem>

namespace vx::shell {

// The folder of the running program's data (it may be missing).
std::filesystem::path programDataFolder();

// The example designs (read only, shared by every user).
std::filesystem::path examplesFolder();

// The user guide, one HTML page with its pictures beside it.
std::filesystem::path userGuideFile();

// Whether `folder` is the examples folder (as the same folder on disk, however it is written).
bool isExamplesFolder(const std::filesystem::path& folder);

}  // namespace vx::shell
