// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/UserGuide.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include "platform/launch/LinkLauncher.h"
#include "shell/ProgramFolders.h"
#include "shell/Settings.h"
#include "windows/Dialogs.h"
#include "windows/LaunchMessages.h"

namespace vx::windows {

void openUserGuide(QWidget* parent) {
    const QString guide = QString::fromStdString(shell::userGuideFile().string());
    if (!QFileInfo(guide).isFile()) {
        showMessage(parent, QStringLiteral("The user guide is not installed: %1 is missing.").arg(guide),
                    kErrorCaption);
        return;
    }
    const std::string address = QUrl::fromLocalFile(guide).toString().toStdString();
    platform::LinkLauncher link(shell::setting(shell::Setting::Browser));
    QPointer<QWidget> window(parent);
    link.open(address, [window, address](const platform::LaunchOutcome& outcome) {
        if (outcome.ok()) return;
        const LaunchMessage message = shellExecuteErrorMessage(outcome, address);
        showMessage(window, QString::fromStdString(message.text), QString::fromStdString(message.caption));
    });
}

HelpKey::HelpKey(QObject* parent) : QObject(parent) {
    qApp->installEventFilter(this);
}

HelpKey::~HelpKey() {
    qApp->removeEventFilter(this);
}

bool HelpKey::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr) return false;
    openUserGuide(widget->window());
    return true;
}

}  // namespace vx::windows
