// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Work that waits on another program (a mail program taking a message, a program being
// started) runs on a thread of its own, so that no window waits with it; what it found comes
// back to the application's thread, inside its event loop.

#include <functional>

namespace vx::platform {

// Runs `work` on a thread of its own, then `done` on the application's thread, queued to its
// event loop. A window's `done` should hold a QPointer to it: the window may have closed
// meanwhile. Without an application object `done` runs on the worker thread; while the
// application is being torn down it does not run at all.
void runInBackground(std::function<void()> work, std::function<void()> done);

// Queues `call` to the application's event loop; without an application object it runs at
// once, on the calling thread. While the application is being torn down it is dropped: false.
bool deliverToApplication(std::function<void()> call);

// How many background works have not yet delivered their outcome: what a test waits for
// before it takes its programs and folders away.
int backgroundWorkInFlight();

}  // namespace vx::platform
