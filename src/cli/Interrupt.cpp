// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Interrupt.h"

#include <atomic>

namespace vx::cli {

namespace {

// Passes a caught signal to one registered run through two atomics, since a signal handler cannot
// be handed the run as an argument. The constructor publishes the run before it installs the
// handlers, and the destructor puts the old handlers back before it clears the pointer.
// runInterruptibly keeps that registration around run() and turns a cancelled run into an exit
// status.
std::atomic<model::ModelRun*> interruptedRun{nullptr};
std::atomic<int> interruptionSignal{0};

extern "C" void cancelOnSignal(int signal) {
    interruptionSignal = signal;
    if (model::ModelRun* run = interruptedRun.load()) run->cancel();
}

}  // namespace

CancelOnInterrupt::CancelOnInterrupt(model::ModelRun& run) {
    interruptedRun = &run;
    struct sigaction action {};
    action.sa_handler = cancelOnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &previousInterrupt_);
    sigaction(SIGTERM, &action, &previousTerminate_);
    sigaction(SIGHUP, &action, &previousHangUp_);
}

CancelOnInterrupt::~CancelOnInterrupt() {
    sigaction(SIGINT, &previousInterrupt_, nullptr);
    sigaction(SIGTERM, &previousTerminate_, nullptr);
    sigaction(SIGHUP, &previousHangUp_, nullptr);
    interruptedRun = nullptr;
}

int CancelOnInterrupt::interruption() {
    return interruptionSignal.load();
}

Result<model::ModelResult> runInterruptibly(model::ModelRun& run, int& interruptedStatus) {
    Result<model::ModelResult> result = [&] {
        const CancelOnInterrupt cancelOnInterrupt(run);
        return run.run();
    }();
    // A run cancelled by SIGINT (2) gives 130, by SIGTERM (15) 143.
    interruptedStatus = run.cancelled() ? 128 + CancelOnInterrupt::interruption() : 0;
    return result;
}

}  // namespace vx::cli
