// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The desktop's mail programs: a message to complete goes to the user's mail program through
// xdg-email; a message to go out at once is handed to the system's mail transport (sendmail).

#include <string>
#include <vector>

#include "platform/mail/MailProgram.h"

namespace vx::platform {

struct MailHandOffSettings {
    std::string mailProgram = "xdg-email";        // takes xdg-email's arguments
    std::string sendmail = "/usr/sbin/sendmail";  // reads the message with -t -i
};

class MailHandOff : public MailProgram {
public:
    explicit MailHandOff(MailHandOffSettings settings = {}) : settings_(std::move(settings)) {}

    // The mail program opens a new message. It takes plain text, so the HTML body goes as its
    // readable text; importance has no place there. Attachments whose file does not exist are
    // left out. Modal: returns when xdg-email has ended. Otherwise at the latest a few seconds
    // after xdg-email started.
    Status display(const MailItem& item, bool modal) override;
    // The MIME message on the standard input of `sendmail -t -i`.
    Status send(const MailItem& item) override;

    // The arguments that display gives the mail program, in order.
    static Result<std::vector<std::string>> displayArguments(const MailItem& item);

private:
    MailHandOffSettings settings_;
};

}  // namespace vx::platform
