// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/DesignLines.h"

#include <ostream>

#include "calc/Picture.h"
#include "files/FileText.h"
#include "form/Entry.h"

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
        const NumericPicture picture = form::pictureOf(*field);
        const int wholeDigits = form::wholeDigitsOf(*field);
        const std::string_view text = std::string_view(arg).substr(equals + 1);
        const EntryReading reading = picture.readEntry(text, wholeDigits);
        if (reading.problem != EntryProblem::None || !reading.value || text.empty()) {
            const FieldDef& def = fieldDef(*field);
            // The window's tip: why, then what the field takes, on a line of its own.
            std::string tip = form::entryText(picture, wholeDigits, reading.problem);
            const std::size_t lineEnd = tip.find('\n');
            std::string why = lineEnd == std::string::npos ? std::string() : tip.substr(0, lineEnd);
            std::string takes = lineEnd == std::string::npos ? tip : tip.substr(lineEnd + 1);
            if (text.empty()) why = "There is no number.";
            if (why.empty()) why = "Not a number.";
            takes[0] = 't';
            err << "vxcalc " << command << ": '" << arg << "': " << why << ' ' << def.key << " ("
                << def.meaning << ") " << takes << '\n';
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
