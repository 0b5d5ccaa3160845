// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/ReportProgress.h"

#include <QApplication>
#include <QEventLoop>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include "windows/DialogUnits.h"

namespace vx::windows {

ReportProgress::ReportProgress(QWidget* parent, report::DesignReport& report)
    : QDialog(parent), report_(report) {
    setWindowTitle(QStringLiteral("Process..."));
    setObjectName(QStringLiteral("ReportProgress"));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    setFont(font);
    const DialogUnits du(font);
    setFixedSize(du.size(142, 59));

    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("progressBar"));
    bar_->setRange(0, 100);
    bar_->setValue(0);
    bar_->setTextVisible(false);
    bar_->setGeometry(du.rect(15, 15, 111, 12));
    bar_->setAccessibleName(QStringLiteral("Progress"));
    text_ = new QLabel(this);
    text_->setGeometry(du.rect(0, 3, 141, 10));
    text_->setAlignment(Qt::AlignCenter);
    percent_ = new QLabel(this);
    percent_->setObjectName(QStringLiteral("percent"));
    percent_->setGeometry(du.rect(0, 30, 141, 10));
    percent_->setAlignment(Qt::AlignCenter);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setObjectName(QStringLiteral("cancel"));
    cancel_->setGeometry(du.rect(45, 42, 50, 15));
    connect(cancel_, &QPushButton::clicked, this, &ReportProgress::cancel);

    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this, &ReportProgress::processBatch);
}

void ReportProgress::setBatch(std::size_t records, int intervalMs) {
    batch_ = std::max<std::size_t>(records, 1);
    timer_.setInterval(std::max(intervalMs, 0));
}

bool ReportProgress::run() {
    text_->clear();
    showProgress();
    if (const QScreen* screen =
            parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen()) {
        const QRect area =
            parentWidget() ? parentWidget()->window()->frameGeometry() : screen->availableGeometry();
        move(area.center() - rect().center());
    }
    // Not a modal dialog of its own: the caller's window is switched off instead, so the timer
    // and the Cancel button keep working while nothing else takes input.
    QWidget* caller = parentWidget() ? parentWidget()->window() : nullptr;
    const bool callerEnabled = caller && caller->isEnabled();
    // Switched off, the caller's window loses its focus; the keyboard comes back where it was.
    const QPointer<QWidget> callerFocus = caller ? caller->focusWidget() : nullptr;
    if (callerEnabled) caller->setEnabled(false);
    setEnabled(true);
    show();
    running_ = true;
    if (!report_.finished() && !cancelled_) {
        QEventLoop loop;
        connect(this, &ReportProgress::stopped, &loop, &QEventLoop::quit);
        timer_.start();
        loop.exec();
    }
    timer_.stop();
    running_ = false;
    hide();
    if (callerEnabled) caller->setEnabled(true);
    if (callerFocus) callerFocus->setFocus(Qt::OtherFocusReason);
    return !cancelled_ && report_.finished();
}

void ReportProgress::processBatch() {
    if (cancelled_) return;
    report_.processNext(batch_);
    showProgress();
    if (report_.finished()) finish();
}

void ReportProgress::cancel() {
    cancelled_ = true;
    finish();
}

void ReportProgress::reject() {
    cancel();
}

void ReportProgress::showProgress() {
    bar_->setValue(report_.percent());
    percent_->setText(QStringLiteral("%1%").arg(report_.percent()));
}

void ReportProgress::finish() {
    timer_.stop();
    if (running_) emit stopped();
}

}  // namespace vx::windows
