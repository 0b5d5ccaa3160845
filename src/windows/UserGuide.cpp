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
#include "windows/Launching.h"

namespace vx::windows {

// Hands the installed guide page to the browser named in the settings, either on a direct call or
// when an application-wide event filter sees a plain F1. The page is looked for first, so a
// missing guide gives a message and no launch.
void openUserGuide(QWidget* parent) {
    const QString guide = QString::fromStdString(shell::userGuideFile().string());
    if (!QFileInfo(guide).isFile()) {
        showMessage(parent, QStringLiteral("The user guide is not installed: %1 is missing.").arg(guide),
                    kErrorCaption);
        return;
    }
    const std::string address = QUrl::fromLocalFile(guide).toString().toStdString();
    platform::LinkLauncher link(shell::setting(shell::Setting::Browser));
    launchFor(
        parent, {.tellOnceClosed = true},
        [&](platform::LaunchHandler handler) { link.open(address, std::move(handler)); },
        [address](const platform::LaunchOutcome& outcome) {
            return shellExecuteErrorMessage(outcome, address);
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
    // With a modifier held, Shift included, the key is left to the window.
    if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // An application filter also sees the key on its way through the native window object, which
    // is no QWidget; passing it on lets the guide open at the widget instead.
    if (widget == nullptr) return false;
    openUserGuide(widget->window());
    // Ends the delivery; otherwise the key could climb to parent widgets and open the guide again.
    return true;
}

}  // namespace vx::windows
