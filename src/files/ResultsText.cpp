// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/ResultsText.h"

#include "files/FileText.h"

namespace vx::files {

const std::array<ResultsColumn, 36>& resultsColumns() {
    static const std::array<ResultsColumn, 36> columns{{
        {"Freq", Field::F},
        {"RR", Field::RR},
        {"Cyl Diam", Field::CD},
        {"L/D", Field::LD},
        {"CylCap", Field::C},
        {"XC", Field::XC},
        {"BandWidth", Field::BW},
        {"Q", Field::Q},
        {"TotalLength", Field::TL},
        {"measured BW", Field::MBW},
        {"Variance", Field::V},
        {"WireDiameter", Field::WD},
        {"WireSpacing", Field::SP},
        {"TPI", Field::TPI},
        {"Cyl to Wire Cap", Field::EWC},
        {"Cyl to Coil Cap", Field::ECC},
        {"CoilInductance", Field::CI},
        {"No.Turns", Field::NT},
        {"CoilLength", Field::CL},
        {"LengthCoilWire", Field::LW},
        {"CylinderLength", Field::CCL},
        {"CoilDiam", Field::CCD},
        {"%WaveLength", Field::PWL},
        {"LengthPhaseWire", Field::LPW},
        {"PhCoilDiam", Field::PCCD},
        {"PhCoilTurns", Field::PCNT},
        {"Ratio", Field::RAT},
        {"Factor", Field::FAC},
        {"AntennaEfficiency", Field::AE},
        {"Wire Resistance", Field::WR},
        {"DB Loss", Field::DBL},
        {"Sc Turns", Field::SCT},
        {"Sc Length", Field::SCL},
        {"SC Inductance", Field::SCI},
        {"Sc Diam", Field::SCD},
        {"Sc Wire Length", Field::SCWL},
    }};
    return columns;
}

std::string resultsLine(const std::array<std::string, kResultsFieldCount>& fields) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        std::string_view field = fields[i];
        while (!field.empty() && field.back() == ' ') field.remove_suffix(1);
        if (i > 0) line += ',';
        line += '"';
        for (char c : field) {
            if (c == '"') line += '"';
            line += c;
        }
        line += '"';
    }
    line += "\r\n";
    return line;
}

std::string resultsHeaderLine() {
    std::array<std::string, kResultsFieldCount> fields;
    for (std::size_t i = 0; i < resultsColumns().size(); ++i) fields[i] = resultsColumns()[i].header;
    return resultsLine(fields);
}

std::string resultsDesignLine(const Record& record, std::string_view designer) {
    std::array<std::string, kResultsFieldCount> fields;
    for (std::size_t i = 0; i < resultsColumns().size(); ++i)
        fields[i] = plainText(record.get(resultsColumns()[i].field));
    // The program refuses such names, but another program may have written one into the user
    // file: a line break would split the line in many a reader.
    std::string memo(designer);
    for (char& c : memo) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    }
    fields[kResultsFieldCount - 1] = std::move(memo);
    return resultsLine(fields);
}

}  // namespace vx::files
