// SPDX-License-Identifier: GPL-3.0-or-later
// vxcalc: the VX design calculator for scripts and batch use.

#include <iostream>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "shell/Startup.h"

int main(int argc, char** argv) {
    vx::shell::ignoreFileSizeSignal();
    return vx::cli::runVxcalc(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr,
                              vx::cli::companionPath());
}
