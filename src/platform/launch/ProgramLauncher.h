// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Starts an outside program (a browser, a spreadsheet, a mail program) without waiting for it.
// The arguments go to the program as they are, one each, never through a shell.

#include <functional>
#include <string>
#include <vector>

namespace vx::platform {

struct LaunchOutcome {
    std::string program;
    std::vector<std::string> arguments;
    bool started = false;  // the program ran
    int errorNumber = 0;   // why it could not be started (the system's error number); 0 once started
    int exitStatus = 0;    // how a program that ran ended: its exit status, 128 + signal when killed
    std::string reason;    // why it failed, for the user
    bool ok() const { return errorNumber == 0 && exitStatus == 0; }
};

// Called once per start: when the program could not be started, or when it has ended. While a Qt
// application runs, the call is queued to its event loop (a window that may close first should
// capture a QPointer to itself); without one it comes from another thread.
using LaunchHandler = std::function<void(const LaunchOutcome&)>;

class ProgramLauncher {
public:
    virtual ~ProgramLauncher() = default;
    // program is looked up on PATH unless it holds a slash. Returns at once.
    virtual void start(const std::string& program, const std::vector<std::string>& arguments,
                       LaunchHandler handler);
};

// The launcher the desktop program uses when it is given none.
ProgramLauncher& desktopLauncher();

}  // namespace vx::platform
