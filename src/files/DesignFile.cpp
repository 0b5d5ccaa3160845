#include "files/DesignFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <system_error>

#include "calc/ValueText.h"
#include "platform/AtomicFile.h"
#include "platform/ProfileFile.h"

namespace vx::files {

namespace {

namespace fs = std::filesystem;
using platform::ProfileFile;

// The current bytes of a file about to be rewritten. Unlike a read for loading, a file that
// is there but cannot be read is an error: rewriting it from nothing would lose its other lines.
Status readForUpdate(const fs::path& file, ProfileFile& profile) {
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (status.type() == fs::file_type::not_found) return Status::ok();
    if (ec) return Status::failure("Cannot read \"" + file.string() + "\": " + ec.message());
    if (status.type() != fs::file_type::regular) {
        return Status::failure("Cannot write \"" + file.string() + "\": it is not a file");
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) return Status::failure("Cannot read \"" + file.string() + "\": " + std::strerror(errno));
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return Status::failure("Cannot read \"" + file.string() + "\": " + std::strerror(errno));
    profile = ProfileFile(std::move(bytes));
    return Status::ok();
}

bool isThere(const fs::path& file) {
    std::error_code ec;
    return fs::exists(file, ec);
}

// Applies the writes to the file's bytes and replaces it once; an unchanged file is left alone.
template <typename Writes>
Status update(const fs::path& file, Writes&& writes) {
    ProfileFile profile;
    if (Status read = readForUpdate(file, profile); !read) return read;
    bool changed = false;
    writes([&](std::string_view section, std::string_view key, const std::string& value) {
        changed = profile.set(section, key, value) || changed;
    });
    if (!changed && isThere(file)) return Status::ok();
    return platform::writeFileAtomically(file, profile.bytes());
}

}  // namespace

Status saveDesign(const fs::path& file, const Record& record, int unitKey) {
    return update(file, [&](auto write) {
        for (Field field : kDesignFileFields) {
            write(kDesignSection, fieldDef(field).key, plainText(record.get(field)));
        }
        write(kDesignSection, kUnitKey, std::to_string(unitKey));
    });
}

std::optional<int> loadDesign(const fs::path& file, Record& record) {
    if (file.empty()) return std::nullopt;
    const ProfileFile profile = ProfileFile::read(file);
    for (Field field : kDesignFileFields) {
        if (field == Field::PCWD) continue;
        record.set(field, parseValueText(profile.get(kDesignSection, fieldDef(field).key)));
    }
    const std::int64_t unit = parseValueText(profile.get(kDesignSection, "metric")).toInt64();
    return static_cast<int>(
        std::clamp<std::int64_t>(unit, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

Status writeWorkingCopy(const fs::path& folder, const Record& record) {
    return update(folder / kWorkingCopyName, [&](auto write) {
        for (Field field : kDesignFileFields) {
            if (field == Field::MRR) continue;
            // The last key goes through the section spelled in lower case; it lands in VX all the same.
            write(field == Field::DPS ? std::string_view("vx") : kDesignSection, fieldDef(field).key,
                  plainText(record.get(field)));
        }
    });
}

void removeWorkingCopy(const fs::path& folder) {
    std::error_code ec;
    const fs::path file = folder / kWorkingCopyName;
    if (fs::is_regular_file(fs::symlink_status(file, ec)) || fs::is_symlink(fs::symlink_status(file, ec))) {
        fs::remove(file, ec);
    }
}

}  // namespace vx::files
