// SPDX-License-Identifier: GPL-3.0-or-later
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "shell/Startup.h"
#include "shell/UserFile.h"
#include "support/TempFolder.h"
#include "support/TestFiles.h"

namespace vx::shell {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using vx::testing::CurrentFolder;
using vx::testing::ScopedEnv;
using vx::testing::slurp;
using vx::testing::spit;
using vx::testing::TempFolder;

class FakeDrag : public shell::FullWindowDrag {
public:
    explicit FakeDrag(bool on) : on_(on) {}
    bool isOn() const override { return on_; }
    void set(bool on) override {
        on_ = on;
        changes.push_back(on);
    }
    std::vector<bool> changes;

private:
    bool on_;
};

class StartupTest : public ::testing::Test {
protected:
    TempFolder work;
    TempFolder config;
    CurrentFolder inWork{work.path()};
    ScopedEnv configHome{"XDG_CONFIG_HOME", config.path().string()};
    std::filesystem::path settingsFile = config.path() / "vx" / "vx.INI";
};

TEST_F(StartupTest, FullWindowDragIsOffWhileTheMainMenuRunsWhenItWasOn) {
    struct Case {
        bool onAtStart;
        std::vector<bool> changes;
    } cases[] = {{true, {false, true}}, {false, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.onAtStart);
        FakeDrag drag(c.onAtStart);
        bool onDuringMenu = true;
        int status = runProgram(drag, [&] { onDuringMenu = drag.isOn(); });
        EXPECT_EQ(status, 0);
        EXPECT_FALSE(onDuringMenu);
        EXPECT_EQ(drag.isOn(), c.onAtStart);
        EXPECT_EQ(drag.changes, c.changes);
    }
}

TEST_F(StartupTest, FullWindowDragComesBackWhenTheMainMenuThrows) {
    FakeDrag drag(true);
    EXPECT_THROW(runProgram(drag, [] { throw std::runtime_error("menu failed"); }), std::runtime_error);
    EXPECT_TRUE(drag.isOn());
}

TEST_F(StartupTest, CreatesNoUserFileAtStartUp) {
    FakeDrag drag(false);
    bool existedDuringMenu = true;
    runProgram(drag, [&] { existedDuringMenu = std::filesystem::exists(UserFile::pathIn(".")); });
    EXPECT_FALSE(existedDuringMenu);
    EXPECT_FALSE(std::filesystem::exists(UserFile::pathIn(work.path())));
    EXPECT_THAT(std::vector(std::filesystem::directory_iterator(work.path()), {}), IsEmpty());
}

TEST_F(StartupTest, WritesTheSettingsBookkeepingAtShutDown) {
    FakeDrag drag(false);
    bool existedDuringMenu = true;
    runProgram(drag, [&] { existedDuringMenu = std::filesystem::exists(settingsFile); });
    EXPECT_FALSE(existedDuringMenu);
    EXPECT_EQ(slurp(settingsFile), "[Sectors]\r\n__Dont_Touch_Me__=0\r\n");

    // A second run finds it as it left it.
    runProgram(drag, {});
    EXPECT_EQ(slurp(settingsFile), "[Sectors]\r\n__Dont_Touch_Me__=0\r\n");
}

TEST_F(StartupTest, KeepsTheRestOfAnExistingSettingsFile) {
    std::filesystem::create_directories(settingsFile.parent_path());
    spit(settingsFile, "; mine\n[sectors]\n__DONT_TOUCH_ME__ = 2\n1=A\n[Other]\nx=1\n");
    FakeDrag drag(false);
    runProgram(drag, {});
    EXPECT_EQ(slurp(settingsFile), "; mine\n[sectors]\n__DONT_TOUCH_ME__=0\n1=A\n[Other]\nx=1\n");
}

TEST_F(StartupTest, AFailedSettingsWriteIsNotFatal) {
    spit(config.path() / "vx", "a file where the folder should be");
    FakeDrag drag(true);
    bool menuRan = false;
    ::testing::internal::CaptureStderr();
    int status = runProgram(drag, [&] { menuRan = true; });
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(menuRan);
    EXPECT_TRUE(drag.isOn());
    EXPECT_THAT(err, HasSubstr((config.path() / "vx").string()));
}

}  // namespace
}  // namespace vx::shell
