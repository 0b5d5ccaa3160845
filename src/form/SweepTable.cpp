// SPDX-License-Identifier: GPL-3.0-or-later
#include "form/SweepTable.h"

#include <algorithm>
#include <array>

#include "base/Csv.h"
#include "calc/Units.h"

namespace vx::form {

namespace {

using enum Field;

// Lays a band sweep out as columns, titles and comma-separated text. The column list starts with a
// fixed set and is filled up from the design file's fields; a caller passes its choice of columns
// to one of the two sweepCsv functions. These differ only in the header line they build, and share
// the writer of the rows.
constexpr std::array<Field, 11> kFirstColumns{CCL, TL, NT, CL, LW, Q, BW, AE, DBL, SCT, PCNT};

constexpr std::array<std::string_view, 3> kRegionNames{
    "Region 1: Europe, Africa, Middle East, northern Asia",
    "Region 2: the Americas",
    "Region 3: Asia and the Pacific",
};

}  // namespace

std::span<const Field> firstSweepColumns() {
    return kFirstColumns;
}

const std::vector<Field>& sweepColumns() {
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid.
    static const std::vector<Field> order = [] {
        std::vector<Field> out(kFirstColumns.begin(), kFirstColumns.end());
        for (Field field : kDesignFileFields) {
            // F is left out because the text output gives it a fixed place after the band. The
            // search keeps the fields already among the first columns from appearing twice.
            if (field != F && std::find(out.begin(), out.end(), field) == out.end()) out.push_back(field);
        }
        out.push_back(WR);
        return out;
    }();
    return order;
}

std::string fieldTitle(Field field, UnitSystem units) {
    const FieldDef& def = fieldDef(field);
    const std::string_view unit = unitOf(def.quantity, units);
    std::string title(def.key);
    if (!unit.empty()) {
        title += " (";
        title += unit;
        title += ')';
    }
    return title;
}

std::string_view regionName(Region region) {
    // Region numbers count from 1 and the array from 0. The index is not checked, so a new region
    // needs its name added above.
    return kRegionNames[static_cast<std::size_t>(regionNumber(region) - 1)];
}

namespace {

std::string sweepCsvWithHeader(std::string text, const std::vector<SweepRow>& rows,
                               const std::vector<Field>& fields) {
    // The header arrives without its line end. Its cells must run band, F, then the fields in the
    // given order, as each row below does.
    text += '\n';
    for (const SweepRow& row : rows) {
        csv::appendField(text, row.band->name);
        text += ',';
        text += row.design[F].toPlainText();
        for (Field field : fields) {
            text += ',';
            text += row.design[field].toPlainText();
        }
        text += '\n';
    }
    return text;
}

}  // namespace

std::string sweepCsv(const std::vector<SweepRow>& rows, const std::vector<Field>& fields) {
    std::string header = "band,F";
    for (Field field : fields) {
        header += ',';
        header += fieldDef(field).key;
    }
    return sweepCsvWithHeader(std::move(header), rows, fields);
}

std::string sweepCsv(const std::vector<SweepRow>& rows, const std::vector<Field>& fields, UnitSystem units,
                     Region region) {
    std::string header;
    // This title contains commas itself, so it goes through the CSV helper to stay one cell.
    csv::appendField(header,
                     "band (Region " + std::to_string(regionNumber(region)) +
                         (units == UnitSystem::Metric ? ", Metric, millimetres)" : ", Imperial, inches)"));
    header += ',';
    csv::appendField(header, fieldTitle(F, units));
    for (Field field : fields) {
        header += ',';
        csv::appendField(header, fieldTitle(field, units));
    }
    return sweepCsvWithHeader(std::move(header), rows, fields);
}

}  // namespace vx::form
