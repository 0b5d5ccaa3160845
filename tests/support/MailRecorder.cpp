// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/MailRecorder.h"

namespace vx::testing {

platform::MailItem MailRecorder::createItem() {
    ++itemsCreated_;
    return platform::MailProgram::createItem();
}

Status MailRecorder::display(const platform::MailItem& item, bool modal) {
    handOffs_.push_back(HandOff{HandOff::Kind::Display, modal, item});
    return result();
}

Status MailRecorder::send(const platform::MailItem& item) {
    handOffs_.push_back(HandOff{HandOff::Kind::Send, false, item});
    return result();
}

Status MailRecorder::result() const {
    return failure_ ? Status::failure(*failure_) : Status::ok();
}

Status HoldingMailRecorder::display(const platform::MailItem& item, bool modal) {
    hold();
    return MailRecorder::display(item, modal);
}

Status HoldingMailRecorder::send(const platform::MailItem& item) {
    hold();
    return MailRecorder::send(item);
}

bool HoldingMailRecorder::holding() const {
    const std::lock_guard guard(lock_);
    return waiting_ > 0;
}

void HoldingMailRecorder::release() {
    {
        const std::lock_guard guard(lock_);
        free_ = true;
    }
    released_.notify_all();
}

void HoldingMailRecorder::hold() {
    std::unique_lock guard(lock_);
    ++waiting_;
    released_.wait(guard, [this] { return free_; });
    --waiting_;
}

}  // namespace vx::testing
