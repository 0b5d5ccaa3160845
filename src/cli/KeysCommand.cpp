// SPDX-License-Identifier: GPL-3.0-or-later
// vxcalc keys: every key of a design with what it is and its unit in each unit system, from the
// design record's own table of fields, so the list is the program's own.

#include <ostream>
#include <string>
#include <string_view>

#include "calc/Record.h"
#include "calc/Units.h"
#include "cli/Command.h"
#include "cli/CommandLine.h"

namespace vx::cli {

namespace {

// Builds the whole list as one string and writes it once: an introduction, a header row, a row for
// each field of fieldTable() and closing notes. Key, role and units are padded here into the left
// part of a row, and helpRow is told where the meaning starts, so the header and the rows have to
// use the same widths.
constexpr std::size_t kKeyColumn = 6, kRoleColumn = 10, kUnitColumn = 9;
// Comes to 2 + 6 + 10 + 18 = 36. The second unit is appended without padding, so reaching this
// column is left to helpRow.
constexpr std::size_t kMeaningColumn = 2 + kKeyColumn + kRoleColumn + 2 * kUnitColumn;

// Padded to `width` columns on the screen (a UTF-8 character counts once, whatever its bytes).
std::string padded(std::string_view text, std::size_t width) {
    std::size_t columns = 0;
    // A UTF-8 continuation byte has the form 10xxxxxx, so masked with 0xC0 it gives 0x80 and adds
    // nothing: a two-byte character counts one column.
    for (const char c : text) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    // One space follows even a text that fills its column, so neighbours never run together: "KEY"
    // in 6 columns gets three spaces, a text of 8 gets one.
    return std::string(text) + std::string(width > columns ? width - columns : 1, ' ');
}

// Working fields read as computed, like Out. The switch has no default, so a compiler that warns
// of unhandled enumerators can point to a new Role.
std::string_view roleWord(Role role) {
    switch (role) {
        case Role::In:
            return "entry";
        case Role::Kept:
            return "kept";
        case Role::Out:
        case Role::Working:
            break;
    }
    return "computed";
}

// A quantity without a unit shows "-", which keeps its column from looking left out.
std::string unitWord(Quantity quantity, UnitSystem units) {
    const std::string_view unit = unitOf(quantity, units);
    return unit.empty() ? std::string("-") : std::string(unit);
}

int runKeys(std::ostream& out) {
    std::string text = fitted(
        "The keys of a design, as calc and the other commands take them (KEY=VALUE, in any letter case) "
        "and print them, in the design file's order. An entry is a value you give; the others are "
        "computed from the entries (kept: carried in the file unchanged). Lengths are in inches, or in "
        "millimetres with --metric.");
    text += '\n';
    helpRow(text,
            padded("KEY", kKeyColumn) + padded("WHAT", kRoleColumn) + padded("INCHES", kUnitColumn) + "MM",
            "MEANING", kMeaningColumn);
    for (const FieldDef& def : fieldTable()) {
        helpRow(text,
                padded(def.key, kKeyColumn) + padded(roleWord(def.role), kRoleColumn) +
                    padded(unitWord(def.quantity, UnitSystem::Imperial), kUnitColumn) +
                    unitWord(def.quantity, UnitSystem::Metric),
                def.meaning, kMeaningColumn);
    }
    text += '\n' + fitted(
                       "The design file also holds Metric, its unit key (0 inches, 1 millimetres). WR is "
                       "printed by calc and written into vx.csv, not into the design file; PCWD is saved "
                       "but not read back.");
    out << text;
    return kExitOk;
}

}  // namespace

Run defineKeys(CommandLine& line) {
    line.describe(
        "Lists every key of a design: whether you give it or it is computed, its unit in inches\n"
        "and in millimetres, and what it is.",
        "Example: vxcalc keys | grep -i coil");
    return [](std::ostream& out, std::ostream&) { return runKeys(out); };
}

}  // namespace vx::cli
