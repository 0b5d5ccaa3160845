// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/launch/Background.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <atomic>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace vx::platform {

namespace {

std::atomic<int> inFlight{0};

// Whether the application object that calls are queued to is being torn down. Its start is
// noted from its constructor, its end from inside its destructor before it goes, each under the
// same lock as every queueing.
struct Application {
    std::mutex lock;
    bool watching = false;  // its end will be noted
    bool ending = false;
    std::vector<std::function<void()>> abandoned;
};

Application& application() {
    // Never torn down: a worker may still come to it while the program ends.
    static Application* const state = new Application;
    return *state;
}

void noteEnd() {
    Application& state = application();
    const std::lock_guard guard(state.lock);
    state.ending = true;
}

void noteStart() {
    Application& state = application();
    const std::lock_guard guard(state.lock);
    state.watching = false;
    state.ending = false;
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(noteStart)

bool deliverToApplication(std::function<void()> call) {
    Application& state = application();
    std::unique_lock guard(state.lock);
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) {
        guard.unlock();
        call();
        return true;
    }
    if (!state.watching) {
        qAddPostRoutine(noteEnd);
        state.watching = true;
    }
    if (state.ending) {
        // What the call holds belongs to the application's thread, which is ending: it is
        // kept, untouched, rather than torn down here, as the program is ending anyway.
        state.abandoned.push_back(std::move(call));
        return false;
    }
    QMetaObject::invokeMethod(app, std::move(call), Qt::QueuedConnection);
    return true;
}

void runInBackground(std::function<void()> work, std::function<void()> done) {
    ++inFlight;
    auto task = std::make_shared<std::function<void()>>([work = std::move(work), done = std::move(done)] {
        if (work) work();
        const bool delivered = deliverToApplication([done] {
            if (done) done();
            --inFlight;
        });
        if (!delivered) --inFlight;
    });
    try {
        // Detached: a program that never gives back its message must not hold up the end.
        std::thread([task] { (*task)(); }).detach();
    } catch (const std::system_error&) {
        (*task)();  // no thread to be had: the work runs here
    }
}

int backgroundWorkInFlight() {
    return inFlight;
}

}  // namespace vx::platform
