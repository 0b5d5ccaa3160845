// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's main routine: reads the settings' bookkeeping, runs the main menu until it
// closes with full-window drag off, then writes the bookkeeping back.

#include <functional>

#include "shell/FullWindowDrag.h"

namespace vx::shell {

// What every program of ours sets up first. A write past a file-size limit then fails with its
// reason, which is reported, instead of ending the program by signal.
void ignoreFileSizeSignal();

// Before Qt starts: when XDG_RUNTIME_DIR is not set, points it at a folder of this user's own
// (Qt's own choice, TMPDIR/runtime-<user>, made with mode 0700 when missing), so that Qt finds
// one without complaining. A folder there that is not this user's, or open to others, is left
// alone, and so is the variable.
void provideRuntimeFolder();

// Returns the program's exit status. mainMenu returns when the main menu window has closed.
int runProgram(FullWindowDrag& drag, const std::function<void()>& mainMenu);

}  // namespace vx::shell
