// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/EmailResultsButton.h"

#include <QPointer>
#include <QWidget>

#include "mail/SendResultsMail.h"
#include "platform/launch/Background.h"
#include "platform/mail/MailHandOff.h"
#include "shell/Settings.h"
#include "windows/Dialogs.h"
#include "windows/SendEmailWindow.h"
#include "windows/WaitCursor.h"

namespace vx::windows {

void sendResultsMail(QWidget* window, const std::filesystem::path& workingFolder) {
    sendResultsMail(window, workingFolder, std::make_shared<platform::MailHandOff>(mailHandOffSettings()),
                    shell::setting(shell::Setting::ResultsRecipient));
}

void sendResultsMail(QWidget* window, const std::filesystem::path& workingFolder,
                     std::shared_ptr<platform::MailProgram> program, const std::string& recipient) {
    auto busy = std::make_shared<WaitCursor>(window);
    auto outcome = std::make_shared<mail::MailOutcome>();
    const QPointer<QWidget> guard(window);
    platform::runInBackground(
        [program, recipient, workingFolder, outcome] {
            *outcome = mail::sendResultsMail(*program, recipient, workingFolder);
        },
        [busy, outcome, guard] {
            busy->restore();
            if (!guard) return;
            if (const std::string problem = mail::mailProblemText(*outcome); !problem.empty())
                showMessage(guard, QString::fromStdString(problem), kErrorCaption);
        });
}

}  // namespace vx::windows
