// SPDX-License-Identifier: GPL-3.0-or-later
// Work that waits on another program runs off the application's thread; its outcome comes back
// on that thread, inside its event loop.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <thread>

#include "platform/launch/Background.h"

namespace vx::platform {
namespace {

TEST(BackgroundTest, WorkRunsOnAThreadOfItsOwnAndItsOutcomeOnTheApplicationsThread) {
    if (QCoreApplication::instance()) GTEST_SKIP() << "needs its own application object";
    int argc = 1;
    char name[] = "platform_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);

    std::atomic<bool> release{false};
    std::atomic<QThread*> workThread{nullptr};
    QThread* doneThread = nullptr;
    QEventLoop loop;
    runInBackground(
        [&] {
            workThread = QThread::currentThread();
            while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        },
        [&] {
            doneThread = QThread::currentThread();
            loop.quit();
        });
    EXPECT_EQ(backgroundWorkInFlight(), 1);
    // The application's thread goes on meanwhile: its timers fire.
    bool ticked = false;
    QTimer::singleShot(20, [&] {
        ticked = true;
        release = true;
    });
    loop.exec();
    EXPECT_TRUE(ticked);
    EXPECT_NE(workThread.load(), application.thread());
    EXPECT_EQ(doneThread, application.thread());
    EXPECT_EQ(backgroundWorkInFlight(), 0);
}

TEST(BackgroundTest, WithoutAnApplicationTheOutcomeComesOnTheWorkersThread) {
    if (QCoreApplication::instance()) GTEST_SKIP() << "runs without an application object";
    std::atomic<bool> done{false};
    runInBackground([] {}, [&] { done = true; });
    for (int i = 0; i < 500 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(done);
    for (int i = 0; i < 500 && backgroundWorkInFlight() != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(backgroundWorkInFlight(), 0);
}

}  // namespace
}  // namespace vx::platform
