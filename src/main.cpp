// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop program: the shell runs the main menu.
#include <QApplication>

#include "base/Version.h"
#include "platform/widgets/Accessible.h"
#include "shell/FullWindowDrag.h"
#include "shell/Startup.h"
#include "windows/MainMenu.h"
#include "windows/MenuLayout.h"
#include "windows/PrintVX.h"
#include "windows/SendEmailWindow.h"

int main(int argc, char** argv) {
    vx::shell::ignoreFileSizeSignal();
    vx::shell::provideRuntimeFolder();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vx"));
    QApplication::setApplicationVersion(QLatin1String(vx::kVersion));
    QApplication::setDesktopFileName(QStringLiteral("vx"));
    QApplication::setWindowIcon(vx::windows::programIcon());
    vx::windows::installFontSubstitutes();
    vx::platform::installAccessibility();
    // The report's mail mode hands its documents to the desktop's mail program.
    vx::windows::reportHooks().sendMail = vx::windows::desktopReportMail;
    vx::shell::DesktopFullWindowDrag desktopDrag;
    return vx::shell::runProgram(desktopDrag, [] { vx::windows::Main(); });
}
