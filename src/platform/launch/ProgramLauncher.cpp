// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/launch/ProgramLauncher.h"

#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <thread>
#include <utility>

#include "base/Process.h"
#include "platform/launch/Background.h"

namespace vx::platform {

namespace {

// The freedesktop tools share their exit statuses; their meaning is worth telling the user.
std::string freedesktopReason(int status) {
    switch (status) {
        case 1:
            return "Error in the command line.";
        case 2:
            return "One of the files passed on the command line did not exist.";
        case 3:
            return "A required tool could not be found.";
        case 4:
            return "The action failed.";
        case 5:
            return "No permission to read one of the files passed on the command line.";
        default:
            return {};
    }
}

std::string exitReason(const std::string& program, int waitStatus) {
    std::string reason = exitStatusMessage(program, waitStatus) + ".";
    if (WIFEXITED(waitStatus) && std::filesystem::path(program).filename().string().starts_with("xdg-"))
        if (auto known = freedesktopReason(WEXITSTATUS(waitStatus)); !known.empty()) reason += " " + known;
    return reason;
}

void deliver(const LaunchHandler& handler, LaunchOutcome outcome) {
    if (!handler) return;
    // A window's handler must run on its own thread, inside its event loop.
    deliverToApplication([handler, outcome = std::move(outcome)] { handler(outcome); });
}

void waitFor(pid_t pid, LaunchOutcome outcome, LaunchHandler handler) {
    // A wait that fails (the child reaped elsewhere) counts as a program that ran.
    if (const Result<int> ended = waitForProcess(pid, outcome.program); ended && exitCodeOf(*ended) != 0) {
        outcome.exitStatus = exitCodeOf(*ended);
        outcome.reason = exitReason(outcome.program, *ended);
    }
    deliver(handler, std::move(outcome));
}

}  // namespace

void ProgramLauncher::start(const std::string& program, const std::vector<std::string>& arguments,
                            LaunchHandler handler) {
    LaunchOutcome outcome{program, arguments, false, 0, 0, {}};
    const Result<pid_t> started = startProcess(program, arguments);
    if (!started) {
        const int error = started.status().systemError();
        outcome.errorNumber = error != 0 ? error : ENOENT;
        outcome.reason =
            (program.empty() ? std::string("No program is set") : program + " could not be started") + ": " +
            std::strerror(outcome.errorNumber) + ".";
        deliver(handler, std::move(outcome));
        return;
    }
    outcome.started = true;
    // Waiting on a thread of its own: the program may outlive this process, and nothing kills it.
    try {
        std::thread(waitFor, *started, outcome, handler).detach();
    } catch (const std::system_error&) {
        deliver(handler, std::move(outcome));  // started; its end goes unseen
    }
}

ProgramLauncher& desktopLauncher() {
    static ProgramLauncher launcher;
    return launcher;
}

}  // namespace vx::platform
