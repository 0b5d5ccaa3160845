// SPDX-License-Identifier: GPL-3.0-or-later
// vxcalc: the VX design calculator for scripts and batch use.

#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "base/FdOutput.h"
#include "cli/Command.h"
#include "shell/Startup.h"

int main(int argc, char** argv) {
    vx::shell::ignoreFileSizeSignal();
    const std::vector<std::string> args(argv + 1, argv + argc);
    vx::FdOutput out(STDOUT_FILENO);
    const int status = vx::cli::runVxcalc(args, out, std::cerr, vx::cli::companionPath());
    return vx::cli::finishStandardOutput(out, args, status, std::cerr);
}
