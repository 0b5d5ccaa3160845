// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/DesignLines.h"

#include <ostream>

#include "calc/Picture.h"
#include "files/FileText.h"

namespace vx::cli {

bool storeEntries(std::string_view command, const std::vector<std::string>& entries, Record& record,
                  std::ostream& err) {
    for (const std::string& arg : entries) {
        const std::size_t equals = arg.find('=');
        if (equals == std::string::npos) {
            err << "vxcalc " << command << ": '" << arg << "': expected KEY=VALUE\n";
            return false;
        }
        const std::string_view key = std::string_view(arg).substr(0, equals);
        const auto field = fieldByKey(key);
        if (!field) {
            err << "vxcalc " << command << ": '" << arg << "': unknown key '" << key << "'\n";
            return false;
        }
        // The window's rule for the field: its picture and the digits its shape holds.
        const FieldEntry entry = fieldEntry(*field);
        const std::string_view text = std::string_view(arg).substr(equals + 1);
        const EntryReading reading = entry.read(text);
        if (reading.problem != EntryProblem::None || !reading.value || text.empty()) {
            const FieldDef& def = fieldDef(*field);
            const std::string why = text.empty()                            ? "There is no number."
                                    : reading.problem == EntryProblem::None ? "Not a number."
                                                                            : entry.reason(reading.problem);
            err << "vxcalc " << command << ": '" << arg << "': " << why << ' ' << def.key << " ("
                << def.meaning << ") t" << entry.takes().substr(1) << '\n';
            return false;
        }
        record.set(*field, *reading.value);
    }
    return true;
}

void printDesign(const Record& record, int unitKey, UnitSystem units, std::ostream& out) {
    for (Field field : kDesignFileFields)
        out << fieldDef(field).key << '=' << files::plainText(record[field]) << '\n';
    out << "Metric=" << unitKey << '\n';
    out << "WR=" << files::plainText(record[Field::WR]) << '\n';
    out << "NAME=" << files::designFileName(record[Field::F], record[Field::CD], record[Field::LD], units)
        << '\n';
}

void warnSaturated(std::string_view command, const Record& record, std::ostream& err) {
    for (Field field : record.saturatedFields()) {
        err << "vxcalc " << command << ": warning: " << fieldDef(field).key
            << " is beyond its capacity and was held at " << files::plainText(record[field]) << '\n';
    }
}

}  // namespace vx::cli
