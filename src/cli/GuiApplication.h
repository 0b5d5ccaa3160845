// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The companion's commands draw with fonts and pictures, which need a GUI application; on the
// command line it draws offscreen.

#include <QGuiApplication>
#include <memory>

namespace vx::cli {

// A new application, or none when one runs already; it lives as long as the pointer.
std::unique_ptr<QGuiApplication> guiApplication();

}  // namespace vx::cli
