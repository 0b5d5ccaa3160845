#pragma once
// The "Send email" window of the command line: nothing to show, problems written as text.

#include <ostream>
#include <string>

#include "mail/SendEmailView.h"

namespace vx::mail {

class StreamSendEmailView final : public SendEmailView {
public:
    // Each problem goes to `out` after `prefix`, one line per '|'-separated part.
    StreamSendEmailView(std::ostream& out, std::string prefix) : out_(out), prefix_(std::move(prefix)) {}
    void show() override {}
    void showProblem(const std::string& text) override;
    void close() override {}

private:
    std::ostream& out_;
    std::string prefix_;
};

}  // namespace vx::mail
