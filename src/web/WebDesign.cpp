// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/WebDesign.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

#include "calc/Bands.h"
#include "calc/Calibration.h"
#include "calc/CoilCheck.h"
#include "calc/Units.h"
#include "files/DesignText.h"
#include "files/FileText.h"
#include "files/ResultsText.h"
#include "form/CheckTexts.h"
#include "form/DesignForm.h"
#include "form/Entry.h"
#include "form/SweepTable.h"
#include "platform/files/ProfileFile.h"
#include "report/AntennaDrawing.h"
#include "web/Json.h"
#include "web/SvgPage.h"

namespace vx::web {

namespace {

using enum Field;

// Keeps one design in record_ and answers the page with JSON or file text made from it. Typed text
// and address entries are read through their field's NumericPicture before they reach the record;
// the calculations then work on the record, and the const methods report whatever it holds at that
// moment. No method changes units_, which goes into the calculations, so the other unit system
// takes another object. After store, clear or openFile the caller has to run recalculate before
// the results match the entries. factorRefused_ remembers a factor that failed its range check,
// until a good factor or a new design replaces it.
std::string_view problemName(EntryProblem problem) {
    switch (problem) {
        case EntryProblem::None:
            return "";
        case EntryProblem::NotANumber:
            return "NotANumber";
        case EntryProblem::Blank:
            return "Blank";
        case EntryProblem::Minus:
            return "Minus";
        case EntryProblem::MinusNotFirst:
            return "MinusNotFirst";
        case EntryProblem::Point:
            return "Point";
        case EntryProblem::SecondPoint:
            return "SecondPoint";
        case EntryProblem::CommaAfterPoint:
            return "CommaAfterPoint";
        case EntryProblem::Places:
            return "Places";
        case EntryProblem::WholeDigits:
            return "WholeDigits";
        case EntryProblem::Width:
            return "Width";
    }
    // Reached only by a value without a case above. Leaving out a default lets the compiler warn
    // when a new enumerator is not handled.
    return "";
}

// The names are keys as well: formJson files the marks' tips under the same three words, and
// fieldsJson sends these names with each field. A change here has to be made there too.
std::string_view markName(form::Mark mark) {
    switch (mark) {
        case form::Mark::Saturated:
            return "saturated";
        case form::Mark::Overflow:
            return "overflow";
        case form::Mark::NegativeHidden:
            return "negative-hidden";
    }
    return "";
}

std::string_view sectionName(form::Section section) {
    switch (section) {
        case form::Section::Cylinder:
            return "cylinder";
        case form::Section::SourceCoil:
            return "source-coil";
        case form::Section::TuningCoil:
            return "tuning-coil";
        case form::Section::PhasingCoil:
            return "phasing-coil";
    }
    return "";
}

// Writes a whole object and no key, so the caller must have written the key just before.
void variantJson(Json& json, const form::UnitVariant& v) {
    json.beginObject()
        .member("title", v.title)
        .member("heading", v.heading)
        .member("unitLine", v.unitLine)
        .member("note", v.note)
        .member("loadedUnitLine", v.loadedUnitLine)
        .member("wrongUnitLine", v.wrongUnitLine)
        .member("wrongUnitMessage", v.wrongUnitMessage)
        .member("acceptedUnitKey", v.acceptedUnitKey)
        .endObject();
}

// The value as the window shows it: through its picture without padding; a field without
// a picture with its places.
std::string shown(const Record& design, Field field) {
    const FieldDef& def = fieldDef(field);
    const auto picture = NumericPicture::parse(def.picture);
    return picture ? picture->formatTrimmed(design[field]) : design[field].toFixed(def.shape.places);
}

std::optional<Field> fieldOf(std::string_view key) {
    return fieldByKey(key);
}

// The defaults an empty entry becomes in a full recalculation; an entry equal to its default
// says nothing the address needs to carry.
bool isDefault(const Record& design, Field field) {
    const Decimal& value = design[field];
    // Zero is left out for every field, also for those with another default below: a factor of 0
    // is not carried, and neither is a factor of 2.
    if (value.isZero()) return true;
    switch (field) {
        case FAC:
            return value == Decimal::fromInt(2);
        case PCCD:
            // This default is another entry, not a fixed number. With CD=2 a PCCD of 2 is left out
            // and a PCCD of 3 is kept; SCD follows CCD in the same way.
            return value == design[CD];
        case SCD:
            return value == design[CCD];
        case DPS:
            return value == Decimal::fromInt(6);
        default:
            return false;
    }
}

// Splits "#F=7.1&&metric" into ("F", "7.1") and ("metric", ""): one leading # goes, empty pieces
// are skipped, and a piece without an equals sign gets an empty value. The views point into the
// caller's text, which has to outlive them. Percent escapes are not decoded.
std::vector<std::pair<std::string_view, std::string_view>> addressPairs(std::string_view address) {
    std::vector<std::pair<std::string_view, std::string_view>> pairs;
    if (!address.empty() && address.front() == '#') address.remove_prefix(1);
    while (!address.empty()) {
        const std::size_t amp = address.find('&');
        const std::string_view pair = address.substr(0, amp);
        // The test for npos ends the loop. Without it npos + 1 would wrap to 0, and the last pair
        // would be read again and again.
        address = amp == std::string_view::npos ? std::string_view() : address.substr(amp + 1);
        if (pair.empty()) continue;
        const std::size_t equals = pair.find('=');
        // The first equals sign splits the pair, so "F=1=2" has the value "1=2", which is left for
        // the field's picture to judge.
        pairs.emplace_back(pair.substr(0, equals),
                           equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1));
    }
    return pairs;
}

// With both ends given, std::equal also compares the lengths, so "metrics" does not match
// "metric". The casts are needed because std::tolower is undefined for a negative char.
bool sameName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

// Uses neither a design nor a unit system, which is why labels, titles and units are written in
// both variants and the page picks one.
std::string formJson() {
    Json json;
    json.beginObject();
    json.key("sections").beginArray();
    for (const form::SectionDef& section : form::designSections()) {
        json.beginObject()
            .member("id", sectionName(section.section))
            .member("heading", section.heading)
            .member("column", section.column == form::Column::Middle ? "middle" : "right");
        json.key("fields").beginArray();
        // The whole row table is gone through for each section, so the fields of a section keep
        // the table's order.
        for (const form::FieldRow& row : form::designFieldRows()) {
            if (row.section != section.section) continue;
            const FieldDef& def = fieldDef(row.field);
            const NumericPicture picture = form::pictureOf(row.field);
            // `typed` is the same test that accept and store make: text sent for a field where it
            // is false changes nothing.
            json.beginObject()
                .member("key", def.key)
                .member("imperialLabel", form::labelOf(row, UnitSystem::Imperial))
                .member("metricLabel", form::labelOf(row, UnitSystem::Metric))
                .member("tip", row.tip)
                .member("picture", def.picture)
                .member("width", picture.width)
                .member("places", picture.places)
                .member("minus", picture.minus)
                .member("wholeDigits", form::wholeDigitsOf(row.field))
                .member("typed", form::isTypedField(row.field))
                .member("bold", form::isBoldField(row.field))
                .member("takes", form::entryText(picture, form::wholeDigitsOf(row.field), EntryProblem::None))
                .member("meaning", def.meaning)
                .member("imperialUnit", unitOf(def.quantity, UnitSystem::Imperial))
                .member("metricUnit", unitOf(def.quantity, UnitSystem::Metric))
                .endObject();
        }
        json.endArray().endObject();
    }
    json.endArray();
    json.key("imperial");
    variantJson(json, form::unitVariant(UnitSystem::Imperial));
    json.key("metric");
    variantJson(json, form::unitVariant(UnitSystem::Metric));
    const form::ButtonDef& recalc = form::designButton(form::ButtonId::Recalc);
    const form::ButtonDef& save = form::designButton(form::ButtonId::Save);
    json.key("texts")
        .beginObject()
        .member("editNote", form::kEditNote)
        .member("specificationsTab", form::kSpecificationsTab)
        .member("helpTab", form::kHelpTab)
        .member("helpHeading", form::kHelpHeading)
        .member("helpText", form::kHelpText)
        .member("helpDrawingNote", form::kHelpDrawingNote)
        .member("helpLengthNote", form::kHelpLengthNote)
        .member("errorCaption", form::kErrorCaption)
        .member("factorMessage", form::kFactorMessage)
        .member("openFilterName", form::kOpenFilterName)
        .member("recalcCaption", recalc.caption)
        .member("recalcTip", recalc.tip)
        .member("saveCaption", save.caption)
        .member("saveTip", save.tip)
        .member("saturated", form::kSaturatedTip)
        .member("overflow", form::kOverflowTip)
        .member("negative-hidden", form::kNegativeHiddenTip)
        .member("followingRefusal", form::kFollowingRefusal)
        .member("coilCheckHeading", form::kCoilCheckHeading)
        .member("coilCheckNote", form::kCoilCheckNote)
        .member("calibrationHeading", form::kCalibrationHeading)
        .member("measuredTurnsLabel", form::kMeasuredTurnsLabel)
        .member("factorFoundLabel", form::kFactorFoundLabel)
        .member("turnsFoundLabel", form::kTurnsFoundLabel)
        .member("reachLabel", form::kReachLabel)
        .endObject();
    json.key("coilFigures").beginArray();
    // The keys are those coilCheckJson uses for its figures, so the page can set each label beside
    // its number.
    for (const CoilFigure& figure : coilFigures())
        json.beginObject().member("key", figure.key).member("label", figure.label).endObject();
    json.endArray();
    json.key("regions").beginArray();
    for (Region region : kRegions)
        json.beginObject()
            .member("number", regionNumber(region))
            .member("name", form::regionName(region))
            .endObject();
    json.endArray();
    json.key("sweepColumns").beginArray();
    for (Field field : form::sweepColumns()) {
        const FieldDef& def = fieldDef(field);
        // begin and end come from separate calls, so firstSweepColumns has to give the same
        // container each time.
        const bool first = std::find(form::firstSweepColumns().begin(), form::firstSweepColumns().end(),
                                     field) != form::firstSweepColumns().end();
        json.beginObject()
            .member("key", def.key)
            .member("imperialTitle", form::fieldTitle(field, UnitSystem::Imperial))
            .member("metricTitle", form::fieldTitle(field, UnitSystem::Metric))
            .member("meaning", def.meaning)
            .member("shown", first)
            .member("plottable", def.role != Role::In && def.role != Role::Kept)
            .endObject();
    }
    json.endArray();
    json.endObject();
    return json.text();
}

std::string readEntryJson(std::string_view key, std::string_view text, bool following) {
    const auto field = fieldOf(key);
    Json json;
    // An unknown key has no picture to read the text with. It gets an answer of the usual shape, a
    // problem with an empty tip and no value, so the page needs no special case.
    if (!field) {
        json.beginObject().member("problem", "NotANumber").member("tip", "").key("value").null().endObject();
        return json.text();
    }
    const NumericPicture picture = form::pictureOf(*field);
    const int whole = form::wholeDigitsOf(*field);
    const EntryReading reading = picture.readEntry(text, whole);
    json.beginObject().member("problem", problemName(reading.problem));
    std::string tip;
    if (reading.problem != EntryProblem::None) {
        tip = form::entryText(picture, whole, reading.problem);
        if (following) tip += "\n" + std::string(form::kFollowingRefusal);
    }
    json.member("tip", tip).key("value");
    // Problem and value are separate: text can be free of problems and still be no number yet, and
    // the page then gets an empty problem and a null value.
    if (reading.value) {
        json.string(reading.value->toPlainText());
    } else {
        json.null();
    }
    json.endObject();
    return json.text();
}

bool addressIsMetric(std::string_view address) {
    for (const auto& [key, value] : addressPairs(address)) {
        // The first metric key decides, in upper or lower case, and only the exact value "1" means
        // Metric: "metric=1&metric=0" is Metric, "metric=yes" is not.
        if (sameName(key, "metric")) return value == "1";
    }
    return false;
}

WebDesign::WebDesign(bool metric) : units_(metric ? UnitSystem::Metric : UnitSystem::Imperial) {}

// The unit system stays. The refusal goes, because it belonged to the factor that has just been
// dropped.
void WebDesign::clear() {
    record_ = Record{};
    factorRefused_ = false;
}

// The order is store, factor check, partial recalculation, full recalculation. A refused factor
// stays in the record: 150 is stored, then the method returns before anything is calculated, so
// the results still belong to the earlier entries.
std::string WebDesign::accept(std::string_view key, std::string_view text, bool changed) {
    Json json;
    json.beginObject();
    const auto field = fieldOf(key);
    // An unknown key or a field that takes no typing leaves the record alone and is not reported
    // as refused.
    if (!field || !form::isTypedField(*field)) {
        json.member("refused", false).member("recalculated", false).endObject();
        return json.text();
    }
    if (changed) {
        const EntryReading reading = form::pictureOf(*field).readEntry(text, form::wholeDigitsOf(*field));
        // Text that gives no value stores a default Decimal, so the old number does not outlive an
        // entry that was emptied or cannot be read.
        record_.set(*field, reading.value.value_or(Decimal{}));
    }
    const form::Acceptance rule = form::acceptanceOf(*field);
    if (rule.factorCheck) {
        // Checks the value in the record, not the text, so a bad factor accepted again without a
        // change is refused again.
        factorRefused_ = !form::factorInRange(record_[*field]);
        if (factorRefused_) {
            json.member("refused", true).member("message", form::kFactorMessage).endObject();
            return json.text();
        }
    }
    // A field may ask for this step, for the full recalculation or for both. The partial one goes
    // first, so the full one starts from the values it leaves.
    if (rule.partial) partialRecalculation(record_, *rule.partial, units_);
    // The window shows the fields, then runs the full recalculation that accepting queues.
    if (rule.recalculate) recalculate();
    json.member("refused", false).member("recalculated", rule.recalculate).endObject();
    return json.text();
}

// The results keep the state of the earlier entries until the caller recalculates.
void WebDesign::store(std::string_view key, std::string_view text) {
    const auto field = fieldOf(key);
    if (!field || !form::isTypedField(*field)) return;
    const EntryReading reading = form::pictureOf(*field).readEntry(text, form::wholeDigitsOf(*field));
    record_.set(*field, reading.value.value_or(Decimal{}));
    // Only the factor touches the flag; storing another field leaves an earlier refusal standing.
    if (*field == FAC) factorRefused_ = !form::factorInRange(record_[FAC]);
}

void WebDesign::select(std::string_view key) {
    const auto field = fieldOf(key);
    if (!field) return;
    // There is no test for typed fields here, unlike in accept and store, because read-only fields
    // are the ones that need this.
    if (const auto trigger = form::selectionTrigger(*field)) partialRecalculation(record_, *trigger, units_);
}

void WebDesign::recalculate() {
    fullRecalculation(record_, units_);
}

// Needs both conditions. An emptied factor is refused, but once the full recalculation has turned
// it into the default 2 the range test lets it pass, though the flag is still set. A factor that
// came with a loaded file is not held back even when out of range, since openFile clears the flag.
bool WebDesign::factorRefused() const {
    return factorRefused_ && !form::factorInRange(record_[FAC]);
}

// Each run starts from the record the one before it left. A count of zero or less does nothing.
void WebDesign::recalculateRuns(int runs) {
    for (int run = 0; run < runs; ++run) fullRecalculation(record_, units_);
}

std::string WebDesign::fieldsJson() const {
    Json json;
    json.beginObject().key("fields").beginObject();
    for (const form::FieldRow& row : form::designFieldRows()) {
        const NumericPicture picture = form::pictureOf(row.field);
        json.key(fieldDef(row.field).key).beginObject().member("text", shown(record_, row.field));
        json.key("marks").beginArray();
        // The marks are worked out from the record's value and its saturation flag, not from the
        // shown text, which cannot tell the page what it left out.
        for (form::Mark mark : form::marksOf(picture, record_[row.field], record_.saturated(row.field)))
            json.string(markName(mark));
        json.endArray().endObject();
    }
    json.endObject().key("values").beginObject();
    // Covers the whole field table, with fields that have no control, and without the picture's
    // formatting: an F shown as "7.100" is "7.1" here.
    for (const FieldDef& def : fieldTable()) json.member(def.key, record_[def.field].toPlainText());
    json.endObject();
    json.member("fileName", fileName());
    json.endObject();
    return json.text();
}

// Takes the values as the record holds them, so a full recalculation has to come first if entries
// were stored or a file opened. Every line ends in a newline, the last one too.
std::string WebDesign::calcLines() const {
    std::string out;
    for (Field field : kDesignFileFields) {
        out += fieldDef(field).key;
        out += '=';
        out += files::plainText(record_[field]);
        out += '\n';
    }
    out += "Metric=" + std::string(metric() ? "1" : "0") + "\n";
    out += "WR=" + files::plainText(record_[WR]) + "\n";
    out += "NAME=" + fileName() + "\n";
    return out;
}

int WebDesign::openFile(std::string_view bytes) {
    // The record is handed over as it is, not cleared, so whatever loadDesign does not set keeps
    // its earlier value. The unit key is only passed back: units_ stays the same, and the caller
    // has to compare the key with metric().
    const int unitKey = files::loadDesign(platform::ProfileFile(std::string(bytes)), record_);
    // A refusal of the former design's factor must not block saving the loaded one.
    factorRefused_ = false;
    return unitKey;
}

std::string WebDesign::designFileText() const {
    // The Imperial window writes the unit flag, which its own loads keep at 0; the Metric one 1.
    return files::designFileText(std::string(), record_, metric() ? 1 : 0);
}

// Depends on F, CD, LD and the unit system, so a name fetched before an edit to one of them may be
// out of date.
std::string WebDesign::fileName() const {
    return files::designFileName(record_[F], record_[CD], record_[LD], units_);
}

// The header line always comes first, so this text suits a new file; added to an existing one it
// would put a second header among the designs.
std::string WebDesign::resultsText(std::string_view designer) const {
    return files::resultsHeaderLine() + files::resultsDesignLine(record_, designer);
}

std::string WebDesign::coilCheckJson() const {
    const DesignCoilCheck check = checkDesignCoils(record_, units_);
    Json json;
    json.beginObject();
    // The pointers lead into `check`, which therefore has to live as long as the loop. Going
    // through a table gives both coils objects of the same shape.
    const std::pair<std::string_view, const CoilCheck*> coils[] = {{"tuning", &check.tuning},
                                                                   {"source", &check.source}};
    for (const auto& [name, coil] : coils) {
        json.key(name).beginObject();
        json.key("figures").beginObject();
        for (const CoilFigure& figure : coilFigures()) json.member(figure.key, figureText(*coil, figure));
        json.endObject();
        json.member("warnings", form::warningWords(*coil))
            .member("meaning", form::warningMeaning(*coil))
            .member("warningKeys", warningsText(*coil))
            .endObject();
    }
    json.endObject();
    return json.text();
}

std::string WebDesign::calibrateJson(std::string_view turns) const {
    // The Check tab's entry: the turns field's picture, five whole digits.
    const NumericPicture picture = form::pictureOf(NT);
    const EntryReading reading = picture.readEntry(turns, 5);
    Json json;
    json.beginObject();
    // An empty `tip` with `found` false means there was no refusal, only no number yet; a refused
    // text brings its reason.
    if (reading.problem != EntryProblem::None || !reading.value) {
        json.member("found", false)
            .member("tip", reading.problem == EntryProblem::None
                               ? std::string()
                               : form::entryText(picture, 5, reading.problem))
            .endObject();
        return json.text();
    }
    // The result is only reported. The design keeps its own factor until the page enters the one
    // found, through accept or store.
    const Calibration found = calibrateFactor(record_, units_, *reading.value);
    json.member("found", true)
        .member("factor", found.factor.toFixed(2))
        .member("turns", found.turns.toFixed(2))
        .member("reach", form::reachWords(found.reach))
        .member("reachKey", reachName(found.reach))
        .endObject();
    return json.text();
}

std::string WebDesign::drawingJson(int widthPixels, int heightPixels) const {
    // Thousandths of an inch at the page's 96 pixels an inch.
    const auto units = [](int pixels) {
        // 96 pixels become 1000 units and 1 pixel becomes 10 (10.4 rounded). Sizes below one pixel
        // count as one, so the box cannot have a zero or negative side.
        return static_cast<int>(std::lround(std::max(pixels, 1) * 1000.0 / 96));
    };
    // Three pixels come to 31 units (31.25 rounded). The limit is set in pixels because it
    // concerns the screen, whatever the size of the box.
    constexpr int kFinestPixels = 3;
    const report::LabelledDrawing drawing = report::labelledAntennaDrawing(
        record_, units_, {0, 0, units(widthPixels), units(heightPixels)}, units(kFinestPixels));
    Json json;
    // The view box has to be the same size as the box the drawing was laid out in, or the drawing
    // would be cut off or leave a margin.
    json.beginObject().member("svg", svgOf(drawing.items, units(widthPixels), units(heightPixels)));
    json.key("description").beginArray();
    for (const std::string& line : drawing.description) json.string(line);
    json.endArray().endObject();
    return json.text();
}

std::string WebDesign::sweepJson(int regionNumber) const {
    const auto region = regionFromNumber(regionNumber);
    Json json;
    json.beginObject();
    // With an unknown region number the answer has empty `rows` and no `bands` key at all, which
    // the page has to allow for.
    if (!region) {
        json.key("rows").beginArray().endArray().endObject();
        return json.text();
    }
    json.key("bands").beginArray();
    for (const Band& band : bands(*region))
        json.beginObject()
            .member("name", band.name)
            .member("lower", band.lower.toPlainText())
            .member("upper", band.upper.toPlainText())
            .endObject();
    json.endArray();
    json.key("rows").beginArray();
    // The sweep works from the design's entries and gives each row a design of its own, so record_
    // stays untouched and need not be recalculated first.
    for (const SweepRow& row : sweepBands(entriesOf(record_), units_, *region, false)) {
        json.beginObject().member("band", row.band->name).member("F", shown(row.design, F));
        json.member("frequency", row.design[F].toPlainText());
        // The same columns are written twice: `text` as a window would show them, for the table,
        // and `value` as plain numbers that a chart can use.
        json.key("text").beginObject();
        for (Field field : form::sweepColumns()) json.member(fieldDef(field).key, shown(row.design, field));
        json.endObject().key("value").beginObject();
        for (Field field : form::sweepColumns())
            json.member(fieldDef(field).key, row.design[field].toPlainText());
        json.endObject().key("saturated").beginArray();
        // Goes over all saturated fields of the row's design, so a key here need not be one of the
        // sweep columns.
        for (Field field : row.design.saturatedFields()) json.string(fieldDef(field).key);
        json.endArray().endObject();
    }
    json.endArray().endObject();
    return json.text();
}

std::string WebDesign::sweepCsv(int regionNumber, std::string_view keys) const {
    const auto region = regionFromNumber(regionNumber);
    if (!region) return {};
    std::vector<Field> fields;
    // Fields are collected in the order of the keys. An unknown key is passed over without a word,
    // and a key given twice is collected twice.
    while (!keys.empty()) {
        const std::size_t comma = keys.find(',');
        if (const auto field = fieldOf(keys.substr(0, comma))) fields.push_back(*field);
        // As in addressPairs, the test for npos keeps npos + 1 from wrapping to 0 and starting the
        // list again.
        keys = comma == std::string_view::npos ? std::string_view() : keys.substr(comma + 1);
    }
    // The same sweep as in sweepJson, so the file agrees with the table on the page.
    return form::sweepCsv(sweepBands(entriesOf(record_), units_, *region, false), fields);
}

std::string WebDesign::address() const {
    std::string out;
    for (const FieldDef& def : fieldTable()) {
        // Results are left out because fromAddress accepts nothing but entries and works the
        // results out again. Entries at their default can be left out because its recalculation
        // brings them back.
        if (def.role != Role::In || isDefault(record_, def.field)) continue;
        if (!out.empty()) out += '&';
        out += def.key;
        out += '=';
        out += record_[def.field].toPlainText();
    }
    // An empty Metric design gives "metric=1" alone, without a leading ampersand.
    if (metric()) out += out.empty() ? "metric=1" : "&metric=1";
    return out;
}

std::string WebDesign::fromAddress(std::string_view address) {
    // Entries the address does not name must not keep values from the design held before.
    clear();
    Json json;
    json.beginObject().key("problems").beginArray();
    for (const auto& [key, value] : addressPairs(address)) {
        // The unit system was chosen when this object was made. The key is skipped without a
        // comparison, so the caller must have picked the right object, or the numbers are read in
        // the wrong units.
        if (sameName(key, "metric")) continue;
        const auto field = fieldOf(key);
        // A problem costs only its own entry: it is noted, and the loop goes on with the next
        // pair.
        if (!field || fieldDef(*field).role != Role::In) {
            json.string(std::string(key) + ": not an entry of the design window");
            continue;
        }
        const NumericPicture picture = form::pictureOf(*field);
        const int whole = form::wholeDigitsOf(*field);
        const EntryReading reading = picture.readEntry(value, whole);
        if (reading.problem != EntryProblem::None || !reading.value) {
            const std::string why = reading.problem == EntryProblem::None
                                        ? std::string("not a number")
                                        : form::entryText(picture, whole, reading.problem);
            // Only the first line of the tip is used, to keep each problem on one line; a tip
            // without a line break is taken whole.
            json.string(std::string(key) + "=" + std::string(value) + ": " + why.substr(0, why.find('\n')));
            continue;
        }
        // Unlike accept and store, this keeps a factor outside the range out of the record, so the
        // recalculation below fills in the default and no refusal is left pending.
        if (*field == FAC && !form::factorInRange(*reading.value)) {
            json.string(std::string(key) + "=" + std::string(value) + ": " +
                        std::string(form::kFactorMessage));
            continue;
        }
        // When a key comes twice, the last readable value wins.
        record_.set(*field, *reading.value);
    }
    json.endArray().endObject();
    // Runs once, after all entries are in, because defaults depend on other entries: PCCD takes
    // its value from CD, which may come later in the address. It also runs when there were
    // problems, so the page gets results for the entries that could be read.
    recalculate();
    return json.text();
}

}  // namespace vx::web
