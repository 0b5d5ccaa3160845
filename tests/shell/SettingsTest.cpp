// SPDX-License-Identifier: GPL-3.0-or-later
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "shell/Settings.h"
#include "support/TempFolder.h"
#include "support/TestFiles.h"

namespace vx::shell {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;
using vx::testing::ScopedEnv;
using vx::testing::slurp;
using vx::testing::spit;
using vx::testing::TempFolder;

TEST(SettingsTest, EachSettingHasABuiltInValueAndItsOwnVariable) {
    struct Case {
        Setting key;
        const char* environment;
        const char* builtIn;
    } cases[] = {
        {Setting::ForumUrl, "VX_FORUM_URL", "https://forum.vx-antenna.example/"},
        {Setting::ResultsRecipient, "VX_RESULTS_RECIPIENT", "results@vx-antenna.example"},
        {Setting::ContactAddress, "VX_CONTACT_ADDRESS", "contact@vx-antenna.example"},
        {Setting::Browser, "VX_BROWSER", "xdg-open"},
        {Setting::Spreadsheet, "VX_SPREADSHEET", "xdg-open"},
        {Setting::MailProgram, "VX_MAIL_PROGRAM", "xdg-email"},
        {Setting::Sendmail, "VX_SENDMAIL", "/usr/sbin/sendmail"},
    };
    ASSERT_EQ(settingsTable().size(), std::size(cases));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.environment);
        EXPECT_EQ(settingInfo(c.key).environment, c.environment);
        {
            ScopedEnv unset(c.environment, "");  // empty counts as unset
            EXPECT_EQ(setting(c.key), c.builtIn);
        }
        ScopedEnv set(c.environment, "from the environment");
        EXPECT_EQ(setting(c.key), "from the environment");
    }
}

TEST(SettingsTest, TheSettingsFileLiesInTheUsersConfigurationFolder) {
    ScopedEnv home("HOME", "/home/ham");
    {
        ScopedEnv config("XDG_CONFIG_HOME", "/etc/xdg-user");
        EXPECT_EQ(settingsFilePath(), "/etc/xdg-user/vx/vx.INI");
    }
    for (const char* ignored : {"", "relative/config"}) {
        SCOPED_TRACE(ignored);
        ScopedEnv config("XDG_CONFIG_HOME", ignored);
        EXPECT_EQ(settingsFilePath(), "/home/ham/.config/vx/vx.INI");
    }
}

TEST(SettingsTest, ReadsTheSectionCountOfTheBookkeeping) {
    TempFolder folder;
    auto file = folder.path() / "vx.INI";
    struct Case {
        const char* contents;
        int count;
    } cases[] = {
        {nullptr, 0},
        {"[Sectors]\r\n__Dont_Touch_Me__=0\r\n", 0},
        {"[SECTORS]\n__dont_touch_me__ = 2\n1=A\n2=B\n", 2},
        {"[Sectors]\n__Dont_Touch_Me__=lots\n", 0},
        {"[Sectors]\n__Dont_Touch_Me__=-4\n", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.contents ? c.contents : "no file");
        if (c.contents) spit(file, c.contents);
        SettingsManager manager(file);
        manager.read();
        EXPECT_EQ(manager.sectionCount(), c.count);
    }
}

TEST(SettingsTest, WritingCreatesTheFolderAndFailsWithAReason) {
    TempFolder folder;
    SettingsManager nested(folder.path() / "a" / "b" / "vx.INI");
    EXPECT_TRUE(nested.write().isOk());
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "a" / "b" / "vx.INI"));

    spit(folder.path() / "plain", "x");
    SettingsManager blocked(folder.path() / "plain" / "vx.INI");
    auto status = blocked.write();
    EXPECT_FALSE(status.isOk());
    EXPECT_THAT(status.reason(), HasSubstr((folder.path() / "plain").string()));

    // A file that cannot be read is not replaced by one that lacks what it held.
    if (geteuid() != 0) {
        auto unreadable = folder.path() / "locked.INI";
        spit(unreadable, "[Mine]\nkeep=1\n");
        std::filesystem::permissions(unreadable, std::filesystem::perms::owner_write);
        status = SettingsManager(unreadable).write();
        EXPECT_FALSE(status.isOk());
        EXPECT_THAT(status.reason(), HasSubstr(unreadable.string()));
        std::filesystem::permissions(unreadable, std::filesystem::perms::owner_all);
        EXPECT_EQ(slurp(unreadable), "[Mine]\nkeep=1\n");
    }
}

}  // namespace
}  // namespace vx::shell
