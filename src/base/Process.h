// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Starting another program: an argument list (never a shell), default signal handling and
// nothing blocked in the child whatever this process blocks, and one way to say how it ended.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/Status.h"

namespace vx {

struct ProcessOptions {
    // Descriptors the child gets as its standard input, output and error; -1 keeps ours.
    int input = -1;
    int output = -1;
    int errors = -1;
    std::filesystem::path workingFolder;  // empty: ours
    bool ownGroup = false;                // a process group of its own, to be stopped whole
    // Killed (SIGKILL) when the thread that started it ends, with this process or by itself,
    // however it ends: kill -9 included. Started by fork and exec, since posix_spawn cannot ask
    // for it; the thread must outlive the child it waits for.
    bool dieWithParent = false;
};

// Starts `program` (looked up on PATH unless it holds a slash) with `arguments` after it.
// A failure says "<program> was not found" or "<program> could not be started: <reason>",
// with the system's error number giving the kind.
Result<pid_t> startProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const ProcessOptions& options = {});

// Waits for the child to end, however often the wait is interrupted; its wait status.
Result<int> waitForProcess(pid_t pid, const std::string& program);

// The wait status once the child has ended, or nothing while it runs (or after `timeout`,
// when given, polling). A failure when it cannot be waited for.
Result<std::optional<int>> pollProcess(pid_t pid, const std::string& program,
                                       std::chrono::milliseconds timeout = std::chrono::milliseconds(0));

// How a program ended, for the user: "" for exit status 0, else "<program> ended with exit
// status N" or "<program> was ended by signal N".
std::string exitStatusMessage(const std::string& program, int waitStatus);

// The exit status of a program that ended by itself, or 128 + the signal that ended it.
int exitCodeOf(int waitStatus);

}  // namespace vx
