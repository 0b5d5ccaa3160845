// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/DesignFile.h"

#include <unistd.h>

#include <string>

#include "files/FileText.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/ProfileFile.h"

namespace vx::files {

namespace {

namespace fs = std::filesystem;
using platform::ProfileFile;

// Applies the writes to the file's bytes and replaces it once; an unchanged file is left alone.
template <typename Writes>
Status update(const fs::path& file, Writes&& writes) {
    Result<std::optional<std::string>> bytes = platform::readWholeFile(file);
    if (!bytes) return bytes.status();
    const bool existed = bytes->has_value();
    ProfileFile profile(existed ? std::move(**bytes) : std::string());
    const bool changed = writes(profile);
    if (!changed && existed) return Status::ok();
    return platform::writeFileAtomically(file, profile.bytes());
}

}  // namespace

Status saveDesign(const fs::path& file, const Record& record, int unitKey) {
    return update(file, [&](ProfileFile& profile) { return writeDesignKeys(profile, record, unitKey); });
}

std::optional<int> loadDesign(const fs::path& file, Record& record) {
    if (file.empty()) return std::nullopt;
    return loadDesign(ProfileFile::read(file), record);
}

Result<int> readDesign(const fs::path& file, Record& record) {
    Result<std::optional<std::string>> bytes = platform::readWholeFile(file);
    if (!bytes) return bytes.status();
    if (!bytes->has_value())
        return Status::failure(StatusKind::NotFound, "Cannot read \"" + file.string() + "\": no such file");
    return loadDesign(ProfileFile(std::move(**bytes)), record);
}

std::string readDesignKey(const fs::path& file, std::string_view key) {
    return ProfileFile::read(file).get(kDesignSection, key);
}

Status writeWorkingCopy(const fs::path& folder, const Record& record) {
    return update(folder / kWorkingCopyName,
                  [&](ProfileFile& profile) { return writeWorkingCopyKeys(profile, record); });
}

void removeWorkingCopy(const fs::path& folder) {
    std::error_code ec;
    const fs::path file = folder / kWorkingCopyName;
    const auto status = fs::symlink_status(file, ec);
    // A read-only working copy cannot be deleted, as with any read-only file.
    if (fs::is_symlink(status) || (fs::is_regular_file(status) && ::access(file.c_str(), W_OK) == 0)) {
        fs::remove(file, ec);
    }
}

}  // namespace vx::files
