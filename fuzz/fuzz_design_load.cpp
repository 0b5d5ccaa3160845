// SPDX-License-Identifier: GPL-3.0-or-later
// Loading a design file: any bytes go through the profile reader and the value conversion,
// the load finishes, and every field ends within its capacity with its own places. Saving
// what was loaded into the same bytes and loading again gives the same design.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "calc/Record.h"
#include "files/DesignFile.h"
#include "files/FileText.h"
#include "platform/files/ProfileFile.h"

namespace {

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "invariant failed: %s\n", what);
        std::abort();
    }
}

void checkCapacity(const vx::Record& record) {
    for (const auto& def : vx::fieldTable()) {
        const vx::Decimal& value = record.get(def.field);
        check(value.abs() <= def.shape.largest(), "every field within its capacity");
        check(value == value.rounded(def.shape.places), "every field with its own places");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vx::platform::ProfileFile profile(std::string(reinterpret_cast<const char*>(data), size));
    vx::Record record;
    const int unit = vx::files::loadDesign(profile, record);
    checkCapacity(record);

    // The keys written back as a save writes them read back as the same design.
    for (vx::Field field : vx::kDesignFileFields) {
        profile.set(vx::files::kDesignSection, vx::fieldDef(field).key,
                    vx::files::plainText(record.get(field)));
    }
    profile.set(vx::files::kDesignSection, vx::files::kUnitKey, std::to_string(unit));
    vx::Record again;
    check(vx::files::loadDesign(profile, again) == unit, "the unit key reads back");
    checkCapacity(again);
    for (vx::Field field : vx::kDesignFileFields) {
        if (field == vx::Field::PCWD) continue;  // not loaded
        check(again.get(field) == record.get(field), "a saved field reads back");
    }
    return 0;
}
