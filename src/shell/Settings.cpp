// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/Settings.h"

#include <pwd.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <system_error>

#include "base/WholeFile.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/ProfileFile.h"

namespace vx::shell {

namespace {

// The one place where the built-in values live. The addresses are ours, on a domain that a
// deployment replaces through the environment.
constexpr std::array<SettingInfo, 7> kSettings{{
    {Setting::ForumUrl, "VX_FORUM_URL", "https://forum.vx-antenna.example/", "the forum's web address"},
    {Setting::ResultsRecipient, "VX_RESULTS_RECIPIENT", "results@vx-antenna.example",
     "recipient of the results mail"},
    {Setting::ContactAddress, "VX_CONTACT_ADDRESS", "contact@vx-antenna.example", "contact address"},
    {Setting::Browser, "VX_BROWSER", "xdg-open", "program that opens the forum address"},
    {Setting::Spreadsheet, "VX_SPREADSHEET", "xdg-open", "program that opens the results file"},
    {Setting::MailProgram, "VX_MAIL_PROGRAM", "xdg-email", "program that composes a mail"},
    {Setting::Sendmail, "VX_SENDMAIL", "/usr/sbin/sendmail", "program that sends a mail at once"},
}};

constexpr bool inEnumerationOrder() {
    for (std::size_t i = 0; i < kSettings.size(); ++i)
        if (static_cast<std::size_t>(kSettings[i].key) != i) return false;
    return true;
}
static_assert(inEnumerationOrder(), "settingInfo() indexes the table by the enumeration");

std::filesystem::path homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return std::filesystem::current_path();
}

}  // namespace

std::span<const SettingInfo> settingsTable() {
    return kSettings;
}

const SettingInfo& settingInfo(Setting key) {
    return kSettings.at(static_cast<std::size_t>(key));
}

std::string setting(Setting key) {
    const auto& info = settingInfo(key);
    if (const char* value = std::getenv(std::string(info.environment).c_str()); value && *value) return value;
    return std::string(info.builtIn);
}

std::filesystem::path settingsFolder() {
    // The base directory rules: a relative XDG_CONFIG_HOME is to be ignored.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config) {
        std::filesystem::path path(config);
        if (path.is_absolute()) return path / "vx";
    }
    return homeFolder() / ".config" / "vx";
}

std::filesystem::path settingsFilePath() {
    return settingsFolder() / kSettingsFileName;
}

namespace {
constexpr std::string_view kSectors = "Sectors";
constexpr std::string_view kSectionCount = "__Dont_Touch_Me__";
}  // namespace

SettingsManager::SettingsManager(std::filesystem::path file) : file_(std::move(file)) {}

void SettingsManager::read() {
    auto count = platform::ProfileFile::read(file_).get(kSectors, kSectionCount, "0");
    int value = 0;
    auto [end, error] = std::from_chars(count.data(), count.data() + count.size(), value);
    sections_ = (error == std::errc() && value > 0) ? value : 0;
}

Status SettingsManager::write() const {
    std::error_code ec;
    if (auto folder = file_.parent_path(); !folder.empty()) {
        std::filesystem::create_directories(folder, ec);
        if (ec) return Status::failure("Cannot create the folder " + folder.string() + ": " + ec.message());
    }
    // Replacing a file we could not read would lose whatever else it holds.
    Result<std::optional<std::string>> bytes = readWholeFile(file_);
    if (!bytes) return bytes.status();
    const bool exists = bytes->has_value();
    platform::ProfileFile profile(exists ? std::move(**bytes) : std::string());
    // No setting is stored through the manager, so its list of sections is always empty.
    if (!profile.set(kSectors, kSectionCount, "0") && exists) return Status::ok();
    return platform::writeFileAtomically(file_, profile.bytes());
}

}  // namespace vx::shell
