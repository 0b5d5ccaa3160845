// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/SendEmailWindow.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

#include "mail/SendReportMail.h"
#include "platform/launch/Background.h"
#include "shell/Settings.h"
#include "windows/Dialogs.h"
#include "windows/WaitCursor.h"

namespace vx::windows {

SendEmailWindow::SendEmailWindow(QWidget* parent)
    : parent_(parent), window_(new QWidget(parent, Qt::Dialog)) {
    window_->setWindowTitle(QStringLiteral("Send email"));
    window_->setObjectName(QStringLiteral("OMAIL"));
    auto* layout = new QVBoxLayout(window_);
    auto* text = new QLabel(QStringLiteral("Handing the mail to your mail program..."), window_);
    text->setObjectName(QStringLiteral("handingOver"));  // heard as it is shown
    layout->addWidget(text);
}

SendEmailWindow::~SendEmailWindow() {
    delete window_.data();
}

void SendEmailWindow::show() {
    if (!window_) return;
    window_->show();
    window_->raise();
    QCoreApplication::processEvents();
}

void SendEmailWindow::showProblem(const std::string& text) {
    QWidget* over = window_ && window_->isVisible() ? window_.data() : parent_.data();
    showMessage(over, QString::fromStdString(text), kErrorCaption);
}

void SendEmailWindow::close() {
    QCoreApplication::processEvents();
    if (window_) window_->close();
}

platform::MailHandOffSettings mailHandOffSettings() {
    return {shell::setting(shell::Setting::MailProgram), shell::setting(shell::Setting::Sendmail)};
}

mail::ReportMailResult desktopReportMail(QWidget* window, const mail::ReportMailRequest& request) {
    return reportMailThrough(std::make_shared<platform::MailHandOff>(mailHandOffSettings()))(window, request);
}

ReportMailHandOff reportMailThrough(std::shared_ptr<platform::MailProgram> program) {
    return [program](QWidget* window, const mail::ReportMailRequest& request) {
        std::optional<mail::ComposedReportMail> composed = mail::composeReportMail(request, *program, {});
        if (!composed) {
            showMessage(window,
                        QStringLiteral("The report mail could not be made: its body %1 could not be read.")
                            .arg(QString::fromStdString(request.bodyFile)),
                        kErrorCaption);
            return mail::ReportMailResult::NoBody;
        }
        auto view = std::make_shared<SendEmailWindow>(window);
        view->show();
        auto busy = std::make_shared<WaitCursor>(window);
        auto mail = std::make_shared<mail::ComposedReportMail>(std::move(*composed));
        auto outcome = std::make_shared<mail::MailOutcome>();
        platform::runInBackground([program, mail, outcome] { *outcome = mail::handOverReportMail(*mail); },
                                  [view, busy, outcome] {
                                      busy->restore();
                                      if (const std::string problem = mail::mailProblemText(*outcome);
                                          !problem.empty())
                                          view->showProblem(problem);
                                      view->close();
                                  });
        return mail::ReportMailResult::Done;
    };
}

}  // namespace vx::windows
