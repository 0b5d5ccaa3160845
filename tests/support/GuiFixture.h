// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One fixture for every GUI test: a temporary working folder (the process's current
// folder) and settings folder, scripted answers for every prompt, and a failure when a
// prompt appears that the test did not expect or a real modal window is left open. The
// environment variables a test sets through it are restored afterwards, and the program's
// state (units flag, report mode, the last design window's design) and the report's hooks are back at
// their start.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/launch/Background.h"
#include "shell/ProgramState.h"
#include "support/TempFolder.h"
#include "windows/DesignWindow.h"
#include "windows/Dialogs.h"
#include "windows/PrintVX.h"

namespace vx::testing {

class GuiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        inWork_.emplace(work_.path());
        setEnv("XDG_CONFIG_HOME", (work_ / ".config").string());
        script_ = std::make_unique<vx::windows::DialogScript>();
        // A real modal window would block the test forever offscreen: close it and fail.
        watchdog_.setInterval(200);
        QObject::connect(&watchdog_, &QTimer::timeout, [] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                ADD_FAILURE() << "unexpected modal window: " << modal->windowTitle().toStdString();
                modal->close();
            }
        });
        watchdog_.start();
    }

    void TearDown() override {
        // A hand-off still under way would outlive the programs and folders the test made.
        EXPECT_TRUE(waitForHandOffs()) << "a hand-off to another program did not end";
        watchdog_.stop();
        for (const auto& p : script_->unexpected()) {
            ADD_FAILURE() << "unexpected prompt '" << p.caption.toStdString()
                          << "': " << p.text.toStdString();
        }
        script_.reset();
        while (!env_.empty()) env_.pop_back();  // the latest first, so the earliest value comes back
        inWork_.reset();
        vx::shell::programState() = {};
        vx::windows::reportHooks() = {};
    }

    vx::windows::DialogScript& dialogs() { return *script_; }

    // Runs the event loop until `done` says so or ten seconds have passed; whether it did.
    template <typename Done>
    static bool waitUntil(Done done) {
        for (int i = 0; i < 1000 && !done(); ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(10);
        }
        return done();
    }

    // Runs the event loop until every hand-off to another program has told its outcome (and the
    // window has shown what it had to say), or ten seconds have passed; whether they all did.
    static bool waitForHandOffs() {
        for (int i = 0; i < 1000; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            if (vx::platform::backgroundWorkInFlight() == 0) break;
            QThread::msleep(10);
        }
        QCoreApplication::processEvents();
        return vx::platform::backgroundWorkInFlight() == 0;
    }

    // Sets (or, with no value, removes) an environment variable until the test ends.
    void setEnv(const std::string& name, const std::optional<std::string>& value) {
        env_.push_back(std::make_unique<ScopedEnv>(name, value));
    }

    // While one of these lives, modal windows are the test's own business: a test that opens
    // and closes them itself would otherwise race the watchdog on a busy machine.
    class ModalsExpected {
    public:
        explicit ModalsExpected(QTimer& watchdog) : watchdog_(watchdog) { watchdog_.stop(); }
        ~ModalsExpected() { watchdog_.start(); }
        ModalsExpected(const ModalsExpected&) = delete;
        ModalsExpected& operator=(const ModalsExpected&) = delete;

    private:
        QTimer& watchdog_;
    };
    [[nodiscard]] ModalsExpected expectModals() { return ModalsExpected(watchdog_); }
    const std::filesystem::path& workDir() const { return work_.path(); }
    QString workPath(const QString& name) const {
        return QDir(QString::fromStdString(work_.path().string())).filePath(name);
    }

private:
    TempFolder work_;
    std::optional<CurrentFolder> inWork_;
    std::vector<std::unique_ptr<ScopedEnv>> env_;
    std::unique_ptr<vx::windows::DialogScript> script_;
    QTimer watchdog_;
};

}  // namespace vx::testing
