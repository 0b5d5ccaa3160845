// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The mail program the messages are handed to: it creates mail items and takes them over, either
// for the user to complete (display) or to go out at once (send).

#include "base/Status.h"
#include "platform/mail/MailItem.h"

namespace vx::platform {

class MailProgram {
public:
    virtual ~MailProgram() = default;

    // CreateItem(0): a new, empty mail item bound to this program.
    virtual MailItem createItem() { return MailItem(*this); }
    // A failure carries the reason in words for the user.
    virtual Status display(const MailItem& item, bool modal) = 0;
    virtual Status send(const MailItem& item) = 0;
};

}  // namespace vx::platform
