// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/DesignText.h"

#include <algorithm>
#include <limits>

#include "files/FileText.h"
#include "platform/files/ProfileFile.h"

namespace vx::files {

bool writeDesignKeys(platform::ProfileFile& profile, const Record& record, int unitKey) {
    bool changed = false;
    for (Field field : kDesignFileFields) {
        changed = profile.set(kDesignSection, fieldDef(field).key, plainText(record.get(field))) || changed;
    }
    return profile.set(kDesignSection, kUnitKey, std::to_string(unitKey)) || changed;
}

bool writeWorkingCopyKeys(platform::ProfileFile& profile, const Record& record) {
    bool changed = false;
    for (Field field : kDesignFileFields) {
        if (field == Field::MRR) continue;
        // The last key goes through the section spelled in lower case; it lands in VX all the same.
        const std::string_view section = field == Field::DPS ? std::string_view("vx") : kDesignSection;
        changed = profile.set(section, fieldDef(field).key, plainText(record.get(field))) || changed;
    }
    return changed;
}

std::string designFileText(std::string existing, const Record& record, int unitKey) {
    platform::ProfileFile profile(std::move(existing));
    writeDesignKeys(profile, record, unitKey);
    return profile.bytes();
}

int loadDesign(const platform::ProfileFile& profile, Record& record) {
    for (Field field : kDesignFileFields) {
        if (field == Field::PCWD) continue;
        record.set(field, parseValueText(profile.get(kDesignSection, fieldDef(field).key)));
    }
    return unitKeyFromText(profile.get(kDesignSection, kUnitKeyRead));
}

int unitKeyFromText(std::string_view text) {
    const std::int64_t unit = parseValueText(text).toInt64();
    return static_cast<int>(
        std::clamp<std::int64_t>(unit, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

std::uint8_t unitFlagOf(int unitKey) {
    return unitKey >= 0 && unitKey <= 255 ? static_cast<std::uint8_t>(unitKey) : 0;
}

}  // namespace vx::files
