// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Fonts need a running QGuiApplication; tests that paint without a main of their own start one
// on the offscreen platform. It lives until the process ends: destroying it among the exit
// handlers would crash.

#include <QGuiApplication>

namespace vx::testing {

inline void ensureGuiApplication() {
    if (QCoreApplication::instance() != nullptr) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "vx_tests";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
}

}  // namespace vx::testing
