// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The "Send email" window as the report mail sees it: shown while the mail is handed over.

#include <string>

namespace vx::mail {

class SendEmailView {
public:
    virtual ~SendEmailView() = default;
    virtual void show() = 0;
    // Tells the user what went wrong with the hand-off; the program goes on afterwards.
    virtual void showProblem(const std::string& text) = 0;
    // Lets pending events run, then closes the window.
    virtual void close() = 0;
};

}  // namespace vx::mail
