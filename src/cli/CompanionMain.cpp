// SPDX-License-Identifier: GPL-3.0-or-later
// vxcalc's companion: the commands that need Qt Gui or the mail layer, started by vxcalc in its
// own place with the same arguments.

#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "base/FdOutput.h"
#include "cli/Command.h"
#include "shell/Startup.h"

int main(int argc, char** argv) {
    vx::shell::ignoreFileSizeSignal();
    vx::shell::provideRuntimeFolder();
    const std::vector<std::string> args(argv + 1, argv + argc);
    vx::FdOutput out(STDOUT_FILENO);
    const int status = vx::cli::runCompanion(args, out, std::cerr);
    return vx::cli::finishStandardOutput(out, args, status, std::cerr);
}
