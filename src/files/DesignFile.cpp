// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/DesignFile.h"

#include <unistd.h>

#include <algorithm>
#include <string>

#include "base/WholeFile.h"
#include "files/FileText.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/ProfileFile.h"

namespace vx::files {

namespace {

namespace fs = std::filesystem;
using platform::ProfileFile;

// The names of the files a save writes in a working folder: design files ("726.ini", "M726.ini")
// and the working copy.
bool writtenBySaves(std::string_view name) {
    if (name == kWorkingCopyName) return true;
    if (name.starts_with('M')) name.remove_prefix(1);
    if (!name.ends_with(".ini")) return false;
    name.remove_suffix(4);
    return !name.empty() && name.find_first_not_of("0123456789") == std::string_view::npos;
}

// Applies the writes to the file's bytes and replaces it once; an unchanged file is left alone.
// Either way, what killed saves of design files left in the folder goes.
template <typename Writes>
Status update(const fs::path& file, Writes&& writes) {
    platform::removeStaleTemporaries(file.has_parent_path() ? file.parent_path() : ".", writtenBySaves);
    Result<std::optional<std::string>> bytes = readWholeFile(file);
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
    std::error_code ec;
    if (fs::is_directory(file, ec))
        return Status::failure(StatusKind::Invalid, "Cannot read \"" + file.string() + "\": it is a folder");
    Result<std::optional<std::string>> bytes = readWholeFile(file);
    if (!bytes) return bytes.status();
    if (!bytes->has_value())
        return Status::failure(StatusKind::NotFound, "Cannot read \"" + file.string() + "\": no such file");
    const ProfileFile profile(std::move(**bytes));
    if (!profile.hasSection(kDesignSection)) {
        return Status::failure(StatusKind::Invalid, "\"" + file.string() +
                                                        "\" is not a design file: it has no [" +
                                                        std::string(kDesignSection) + "] section");
    }
    return loadDesign(profile, record);
}

std::optional<HeldDesign> otherDesignAt(const fs::path& file, const Record& record, int unitKey) {
    Result<std::optional<std::string>> bytes = readWholeFile(file);
    if (!bytes || !bytes->has_value()) return std::nullopt;
    const ProfileFile profile(std::move(**bytes));
    const bool holdsADesign = profile.value(kDesignSection, kUnitKeyRead).has_value() ||
                              std::ranges::any_of(kDesignFileFields, [&](Field field) {
                                  return profile.value(kDesignSection, fieldDef(field).key).has_value();
                              });
    if (!holdsADesign) return std::nullopt;
    HeldDesign held;
    held.unitKey = loadDesign(profile, held.record);
    // The entries make the design; the rest follows from them.
    const bool same = held.unitKey == unitKey && std::ranges::all_of(fieldTable(), [&](const FieldDef& def) {
                          return def.role != Role::In || held.record[def.field] == record[def.field];
                      });
    if (same) return std::nullopt;
    return held;
}

std::string designInWords(const Record& record, int unitKey) {
    const std::string unit = unitKey == 1 ? " mm" : " in";
    return plainText(record[Field::F]) + " MHz, cylinder diameter " + plainText(record[Field::CD]) + unit +
           ", length/diameter ratio " + plainText(record[Field::LD]);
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
