#include "windows/SendEmailWindow.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdlib>

#include "mail/SendReportMail.h"
#include "windows/Dialogs.h"

namespace vx::windows {

SendEmailWindow::SendEmailWindow(QWidget* parent)
    : parent_(parent), window_(std::make_unique<QWidget>(parent, Qt::Dialog)) {
    window_->setWindowTitle(QStringLiteral("Send email"));
    window_->setObjectName(QStringLiteral("OMAIL"));
    auto* layout = new QVBoxLayout(window_.get());
    auto* text = new QLabel(QStringLiteral("Handing the mail to your mail program..."), window_.get());
    text->setAccessibleName(QStringLiteral("Send email"));
    layout->addWidget(text);
}

SendEmailWindow::~SendEmailWindow() = default;

void SendEmailWindow::show() {
    window_->show();
    window_->raise();
    QCoreApplication::processEvents();
}

void SendEmailWindow::showProblem(const std::string& text) {
    showMessage(window_->isVisible() ? window_.get() : parent_, QString::fromStdString(text),
                QStringLiteral("VX Error Message"));
}

void SendEmailWindow::close() {
    QCoreApplication::processEvents();
    window_->close();
}

platform::MailHandOffSettings mailHandOffSettings() {
    platform::MailHandOffSettings settings;
    if (const char* program = std::getenv("VX_MAIL_PROGRAM"); program && *program)
        settings.mailProgram = program;
    if (const char* sendmail = std::getenv("VX_SENDMAIL"); sendmail && *sendmail)
        settings.sendmail = sendmail;
    return settings;
}

mail::SendReportMailFn desktopReportMail(QWidget* parent) {
    return mail::makeSendReportMail(std::make_shared<platform::MailHandOff>(mailHandOffSettings()), {},
                                    [parent] { return std::make_unique<SendEmailWindow>(parent); });
}

}  // namespace vx::windows
