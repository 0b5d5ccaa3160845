// The desktop program: the shell runs the main menu.
#include <QApplication>

#include "platform/FullWindowDrag.h"
#include "shell/Startup.h"
#include "windows/MainMenu.h"
#include "windows/MenuLayout.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vx"));
    QApplication::setApplicationVersion(QStringLiteral("5.091"));
    QApplication::setDesktopFileName(QStringLiteral("vx"));
    QApplication::setWindowIcon(vx::windows::programIcon());
    vx::windows::installFontSubstitutes();
    vx::platform::DesktopFullWindowDrag desktopDrag;
    return vx::shell::runProgram(desktopDrag, [] { vx::windows::Main(); });
}
