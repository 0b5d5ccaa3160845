// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's settings: addresses and the programs used for hand-offs, each with a built-in value
// in one table, overridable by an environment variable for deployment and tests. And the settings
// manager's bookkeeping in "vx.INI", the only traffic the program has with that file.

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "base/Status.h"

namespace vx::shell {

enum class Setting {
    ForumUrl,          // the antenna forum's web page
    ResultsRecipient,  // who receives the results mail
    ContactAddress,    // where users write to about the program
    Browser,           // program that opens a web address
    Spreadsheet,       // program that opens the results file
    MailProgram,       // program that composes a mail for the user
    Sendmail,          // program that sends a mail at once
};

struct SettingInfo {
    Setting key;
    std::string_view environment;  // variable that overrides the built-in value
    std::string_view builtIn;
    std::string_view description;
};

// Every setting, in the order of the enumeration.
std::span<const SettingInfo> settingsTable();
const SettingInfo& settingInfo(Setting key);
// The setting's value: its environment variable when set and not empty, else the built-in value.
std::string setting(Setting key);

// The settings file's name, and where it is: $XDG_CONFIG_HOME/vx, else ~/.config/vx.
inline constexpr std::string_view kSettingsFileName = "vx.INI";
std::filesystem::path settingsFolder();
std::filesystem::path settingsFilePath();

// The settings manager's bookkeeping: the list of sections kept in section "Sectors". This program
// stores no setting through it, so the list stays empty.
class SettingsManager {
public:
    explicit SettingsManager(std::filesystem::path file = settingsFilePath());

    // Start-up: reads the section count; a missing or unreadable file reads as none.
    void read();
    int sectionCount() const { return sections_; }
    // Shut-down: writes "__Dont_Touch_Me__" with the count, creating the folder when missing.
    Status write() const;

    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;
    int sections_ = 0;
};

}  // namespace vx::shell
