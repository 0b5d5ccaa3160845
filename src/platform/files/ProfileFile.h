// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The bytes of one profile (INI) file, read and edited with the Windows rules: names
// match without regard to case and keep the file's spelling, a write changes only the
// line concerned (or adds one), and every other byte of the file stays as it was.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vx::platform {

class ProfileFile {
public:
    ProfileFile() = default;
    explicit ProfileFile(std::string bytes);

    // A missing or unreadable file gives an empty profile. Reading never creates a file.
    static ProfileFile read(const std::filesystem::path& path);

    // The value of the first key of that name in the first section of that name, trimmed,
    // without enclosing double quotes; nullopt when the section or the key is missing.
    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    // Whether the profile has a section of that name.
    bool hasSection(std::string_view section) const;
    // As value(), or the default with its trailing blanks removed.
    std::string get(std::string_view section, std::string_view key, std::string_view def = "") const;

    // Writes KEY=VALUE into the section: in place over an existing key, else after the
    // section's last line, else as a new section at the end. The value loses its leading
    // blanks. Returns true when the bytes changed (false when the value was already there).
    bool set(std::string_view section, std::string_view key, std::string_view value);

    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
};

}  // namespace vx::platform
