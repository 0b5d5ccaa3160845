// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/Launching.h"

#include <QPointer>
#include <QString>
#include <QTimer>
#include <chrono>
#include <memory>

#include "windows/Dialogs.h"
#include "windows/WaitCursor.h"

namespace vx::windows {

namespace {

// As long as a program that cannot start takes to say so.
constexpr std::chrono::milliseconds kStartingTime{5000};

}  // namespace

void launchFor(QWidget* window, LaunchLook look, const std::function<void(platform::LaunchHandler)>& start,
               std::function<LaunchMessage(const platform::LaunchOutcome&)> messageOf) {
    std::shared_ptr<WaitCursor> busy;
    if (look.busyWhileStarting && window != nullptr) {
        busy = std::make_shared<WaitCursor>(window);
        QTimer::singleShot(kStartingTime, window, [busy] { busy->restore(); });
    }
    const QPointer<QWidget> guard(window);
    start([guard, busy, look, messageOf = std::move(messageOf)](const platform::LaunchOutcome& outcome) {
        if (busy) busy->restore();
        if (outcome.ok() || (!guard && !look.tellOnceClosed)) return;
        const LaunchMessage message = messageOf(outcome);
        showMessage(guard, QString::fromStdString(message.text), QString::fromStdString(message.caption));
    });
}

}  // namespace vx::windows
