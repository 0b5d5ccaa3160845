// SPDX-License-Identifier: GPL-3.0-or-later
// The resources live in this library; linking it brings them into the program.
namespace vx {
int assetsLinked() { return 1; }
}  // namespace vx
