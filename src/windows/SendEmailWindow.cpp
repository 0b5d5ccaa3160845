#include "windows/SendEmailWindow.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include "mail/SendReportMail.h"
#include "shell/Settings.h"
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
    return {shell::setting(shell::Setting::MailProgram), shell::setting(shell::Setting::Sendmail)};
}

mail::SendReportMailFn desktopReportMail(QWidget* parent) {
    return mail::makeSendReportMail(std::make_shared<platform::MailHandOff>(mailHandOffSettings()), {},
                                    [parent] { return std::make_unique<SendEmailWindow>(parent); });
}

}  // namespace vx::windows
