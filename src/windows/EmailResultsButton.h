// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The "Email Results" mail: the results file and the working copy to the results recipient.

#include <filesystem>
#include <memory>
#include <string>

class QWidget;

namespace vx::platform {
class MailProgram;
}

namespace vx::windows {

// Composes the results mail with vx.csv and vx.ini of `workingFolder` attached (the caller
// has written the working copy) and hands it to the mail program on a thread of its own: the
// window goes on answering, its buttons showing the wait pointer until the mail program has
// the message. Then a clear message tells when the mail could not be handed over or a file to
// attach does not exist; the window goes on.
void sendResultsMail(QWidget* window, const std::filesystem::path& workingFolder);

// The same through the given mail program, to the given recipient.
void sendResultsMail(QWidget* window, const std::filesystem::path& workingFolder,
                     std::shared_ptr<platform::MailProgram> program, const std::string& recipient);

}  // namespace vx::windows
