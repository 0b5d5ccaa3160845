// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs a mail program with an argument list (no shell in between) and waits for it.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "base/Status.h"

namespace vx::platform {

struct MailProcessRun {
    std::string program;  // a name looked up on PATH, or a path
    std::vector<std::string> arguments;
    std::optional<std::string> input;  // given on standard input; none: standard input is empty
    // How long to wait before the program and every process it started are stopped; none: wait
    // until it ends.
    std::optional<std::chrono::seconds> timeout;
    // When given: a program still running after this long is taken to have the message and is
    // left to run on its own (a mail program started for the user may stay until it is closed).
    std::optional<std::chrono::milliseconds> handOverWait;
};

// Ok when the program ran and ended with exit status 0 (or was left running, see handOverWait).
// Otherwise the reason: not found, could not be started, its exit status (with the first line it
// wrote to standard error), a signal, or the time-out. What the program writes on its standard
// output goes to our standard error. `exitStatus`, when given, receives the exit status of a
// program that ended by itself.
Status runMailProcess(const MailProcessRun& run, int* exitStatus = nullptr);

}  // namespace vx::platform
