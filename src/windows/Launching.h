// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Another program started for a window (a browser, the spreadsheet): the window's buttons busy
// while it starts, if asked, and a failure told over the window; one helper for every window.

#include <QWidget>
#include <functional>

#include "platform/launch/ProgramLauncher.h"
#include "windows/LaunchMessages.h"

namespace vx::windows {

struct LaunchLook {
    // The window's buttons show busy until the outcome has come, or for as long as a failure to
    // start would take to show: a program that stays (the spreadsheet itself) does not keep them so.
    bool busyWhileStarting = false;
    // A failure is told even once the window has closed (F1's window was only where F1 was
    // pressed); otherwise it goes with the window.
    bool tellOnceClosed = false;
};

// `start` hands its handler to a launcher; a failure is told as `messageOf` words it.
void launchFor(QWidget* window, LaunchLook look, const std::function<void(platform::LaunchHandler)>& start,
               std::function<LaunchMessage(const platform::LaunchOutcome&)> messageOf);

}  // namespace vx::windows
