// SPDX-License-Identifier: GPL-3.0-or-later
// GUI tests run on the offscreen platform unless another one is set.
#include <gtest/gtest.h>

#include <QApplication>

#include "windows/MenuLayout.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    vx::windows::installFontSubstitutes();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
