// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The "Send email" window, open while the report mail is handed to the mail program, and the
// report mail of the desktop program bound to it.

#include <QPointer>
#include <QWidget>
#include <memory>

#include "mail/ReportMailRequest.h"
#include "mail/SendEmailView.h"
#include "platform/mail/MailHandOff.h"
#include "windows/PrintVX.h"

namespace vx::windows {

class SendEmailWindow final : public mail::SendEmailView {
public:
    explicit SendEmailWindow(QWidget* parent);
    ~SendEmailWindow() override;

    void show() override;
    void showProblem(const std::string& text) override;
    void close() override;

    // None once its parent has closed and taken it along.
    QWidget* widget() const { return window_.data(); }

private:
    QPointer<QWidget> parent_;
    QPointer<QWidget> window_;
};

// The mail programs as the settings name them.
platform::MailHandOffSettings mailHandOffSettings();

// The report mail of the desktop program, through the mail programs the settings name. It is
// composed at once; the mail program then takes it on a thread of its own while a "Send email"
// window stands over `window`, whose buttons show the wait pointer: the window goes on
// answering. What did not go through is told when the outcome comes.
mail::ReportMailResult desktopReportMail(QWidget* window, const mail::ReportMailRequest& request);

// The same through the given mail program.
ReportMailHandOff reportMailThrough(std::shared_ptr<platform::MailProgram> program);

}  // namespace vx::windows
