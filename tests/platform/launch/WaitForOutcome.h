// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Waiting for the one outcome a launch reports.

#include <QCoreApplication>
#include <QEventLoop>
#include <chrono>
#include <future>

#include "platform/launch/ProgramLauncher.h"

namespace vx::testing {

// Runs start(handler) and waits for its outcome. While an application object exists the outcome
// is queued to its event loop, so the wait runs that loop; a wait that did not would never end.
template <typename Start>
platform::LaunchOutcome waitForOutcome(Start start) {
    std::promise<platform::LaunchOutcome> promise;
    auto future = promise.get_future();
    int calls = 0;
    start([&](const platform::LaunchOutcome& outcome) {
        if (++calls == 1) promise.set_value(outcome);
    });
    while (QCoreApplication::instance() != nullptr &&
           future.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return future.get();
}

}  // namespace vx::testing
