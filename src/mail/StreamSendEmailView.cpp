#include "mail/StreamSendEmailView.h"

namespace vx::mail {

void StreamSendEmailView::showProblem(const std::string& text) {
    std::string line;
    for (char c : text) {
        if (c == '|') {
            out_ << prefix_ << line << "\n";
            line.clear();
        } else {
            line += c;
        }
    }
    out_ << prefix_ << line << "\n";
}

}  // namespace vx::mail
