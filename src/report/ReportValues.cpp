// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/ReportValues.h"

#include <QDate>
#include <QLocale>

#include "files/DesignText.h"
#include "files/FileText.h"
#include "platform/files/ProfileFile.h"
#include "shell/ProgramState.h"

namespace vx::report {

const std::vector<Field>& reportKeys() {
    using enum Field;
    static const std::vector<Field> keys{F,  CD, LD,  C,   XC,  BW,   Q,    TL,  WD,  SP,  CI, NT,
                                         CL, LW, CCL, CCD, LPW, PCCD, PCNT, FAC, SCT, SCD, MRR};
    return keys;
}

ReportValues readReportValues(const ProfileRead& read, std::string printDate) {
    ReportValues values;
    for (Field key : reportKeys()) values.record.set(key, files::parseValueText(read(fieldDef(key).key)));
    values.unitFlag = files::unitFlagOf(files::unitKeyFromText(read(files::kUnitKeyRead)));
    values.record.set(Field::SCWL, (values.record[Field::SCD] * values.record[Field::SCT]) * pi());
    values.unitsWord = values.unitFlag == 1 ? "mm" : "inches";
    values.printDate = std::move(printDate);
    return values;
}

ReportValues readReportValues(const std::filesystem::path& designFile, std::string printDate) {
    if (designFile.empty())
        return readReportValues([](std::string_view) { return std::string(); }, std::move(printDate));
    // The file read once; each key looked up in it as a read of its own would find it.
    const platform::ProfileFile profile = platform::ProfileFile::read(designFile);
    return readReportValues(
        [&profile](std::string_view key) { return profile.get(files::kDesignSection, key); },
        std::move(printDate));
}

std::string todayShortDate() {
    return QLocale().toString(QDate::currentDate(), QLocale::ShortFormat).toStdString();
}

ReportValues prepareReportValues(const std::filesystem::path& designFile, std::string printDate) {
    ReportValues values = readReportValues(designFile, std::move(printDate));
    shell::programState().unitFlag = values.unitFlag;
    return values;
}

}  // namespace vx::report
