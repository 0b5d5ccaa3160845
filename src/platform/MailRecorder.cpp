#include "platform/MailRecorder.h"

namespace vx::platform {

MailItem MailRecorder::createItem() {
    ++itemsCreated_;
    return MailProgram::createItem();
}

Status MailRecorder::display(const MailItem& item, bool modal) {
    handOffs_.push_back(HandOff{HandOff::Kind::Display, modal, item});
    return result();
}

Status MailRecorder::send(const MailItem& item) {
    handOffs_.push_back(HandOff{HandOff::Kind::Send, false, item});
    return result();
}

Status MailRecorder::result() const {
    return failure_ ? Status::failure(*failure_) : Status::ok();
}

}  // namespace vx::platform
