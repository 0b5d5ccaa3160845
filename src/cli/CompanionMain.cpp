// SPDX-License-Identifier: GPL-3.0-or-later
// vxcalc's companion: the commands that need Qt Gui or the mail layer, started by vxcalc in its
// own place with the same arguments.

#include <iostream>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "shell/Startup.h"

int main(int argc, char** argv) {
    vx::shell::ignoreFileSizeSignal();
    vx::shell::provideRuntimeFolder();
    return vx::cli::runCompanion(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
