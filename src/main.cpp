// The desktop program: the shell runs the main menu.
#include <QApplication>

#include "windows/MainMenu.h"
#include "windows/MenuLayout.h"
#if __has_include("shell/Startup.h")
#include "shell/Startup.h"
#define VX_HAVE_STARTUP 1
#endif

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vx"));
    QApplication::setOrganizationName(QStringLiteral("vx"));
    QApplication::setApplicationVersion(QStringLiteral("5.091"));
    QApplication::setDesktopFileName(QStringLiteral("vx"));
    QApplication::setWindowIcon(vx::windows::programIcon());
    vx::windows::installFontSubstitutes();
#ifdef VX_HAVE_STARTUP
    vx::platform::DesktopFullWindowDrag desktopDrag;
    return vx::shell::runProgram(desktopDrag, [] { vx::windows::Main(); });
#else
    vx::windows::Main();
    return 0;
#endif
}
