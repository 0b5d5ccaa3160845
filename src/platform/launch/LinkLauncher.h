// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Opens a web address with the desktop's default browser (through the browser program setting,
// xdg-open unless changed), without waiting for it.

#include <string>

#include "platform/launch/ProgramLauncher.h"

namespace vx::platform {

class LinkLauncher {
public:
    explicit LinkLauncher(std::string browser, ProgramLauncher& launcher = desktopLauncher());

    // The address goes to the browser program as its one argument.
    void open(const std::string& address, LaunchHandler handler);

    const std::string& browser() const { return browser_; }

private:
    std::string browser_;
    ProgramLauncher& launcher_;
};

}  // namespace vx::platform
