// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/launch/LinkLauncher.h"

#include <utility>

namespace vx::platform {

LinkLauncher::LinkLauncher(std::string browser, ProgramLauncher& launcher)
    : browser_(std::move(browser)), launcher_(launcher) {}

void LinkLauncher::open(const std::string& address, LaunchHandler handler) {
    launcher_.start(browser_, {address}, std::move(handler));
}

}  // namespace vx::platform
