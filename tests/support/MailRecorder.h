// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A mail program that only records what it is given, for tests of the code that composes mails.

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/mail/MailProgram.h"

namespace vx::testing {

class MailRecorder : public platform::MailProgram {
public:
    struct HandOff {
        enum class Kind { Display, Send } kind;
        bool modal = false;       // Display only
        platform::MailItem item;  // the item as it was when handed over
    };

    platform::MailItem createItem() override;
    Status display(const platform::MailItem& item, bool modal) override;
    Status send(const platform::MailItem& item) override;

    // The next hand-offs fail with this reason.
    void failWith(std::string reason) { failure_ = std::move(reason); }

    int itemsCreated() const { return itemsCreated_; }
    const std::vector<HandOff>& handOffs() const { return handOffs_; }

private:
    Status result() const;
    int itemsCreated_ = 0;
    std::vector<HandOff> handOffs_;
    std::optional<std::string> failure_;
};

// A recording mail program that holds every hand-off until the test lets it go, as a mail
// program does that waits for its user: meanwhile the test looks at the window.
class HoldingMailRecorder : public MailRecorder {
public:
    Status display(const platform::MailItem& item, bool modal) override;
    Status send(const platform::MailItem& item) override;

    bool holding() const;  // a hand-off waits now
    void release();        // lets every hand-off go, those to come too

private:
    void hold();
    mutable std::mutex lock_;
    std::condition_variable released_;
    bool free_ = false;
    int waiting_ = 0;
};

}  // namespace vx::testing
