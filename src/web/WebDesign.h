// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The calculator as the web page uses it: one design in one unit system, as a design window
// holds it, with everything the page shows of it as JSON or as the files' own text. The page
// reaches it through the WebAssembly module's bindings (Bindings.cpp); the test programs
// reach it directly.

#include <string>
#include <string_view>

#include "calc/Calc.h"
#include "calc/Record.h"

namespace vx::web {

// The design window's form for both unit systems: sections, fields with their labels, tips,
// pictures and entry limits, the texts, the marks' tips, the coil check's and the band sweep's
// words, as one JSON object.
std::string formJson();

// Typed text read through the field's picture, as the design window reads a key or a paste:
// {"problem":"Places","tip":"...","value":"12.5"}; no problem is "", no number yet is null.
// `following`: the text of a key after one refused at the same place, which is refused too.
std::string readEntryJson(std::string_view key, std::string_view text, bool following);

// Whether the address asks for the Metric unit system (metric=1).
bool addressIsMetric(std::string_view address);

class WebDesign {
public:
    explicit WebDesign(bool metric);

    bool metric() const { return units_ == UnitSystem::Metric; }

    // A new, empty design.
    void clear();

    // The user accepted typed text in a field: stored (when `changed`), then what the window does
    // on accepting it. {"refused":true,"message":...} when the factor check refuses it, else
    // {"refused":false,"recalculated":bool}.
    std::string accept(std::string_view key, std::string_view text, bool changed);
    // The window's update step for one field: typed text stored as it is, nothing set off; a
    // factor outside 1 to 99 is held to the check all the same.
    void store(std::string_view key, std::string_view text);
    // Any selection of a field: the read-only coil fields' partial recalculations.
    void select(std::string_view key);
    // The full recalculation.
    void recalculate();
    // The factor field holds a value the check refused since (a save or a report stops there).
    bool factorRefused() const;

    // Every field with a control as the window shows it, and the other values as plain text:
    // {"fields":{"F":{"text":"7.100","marks":[]},...},"values":{"F":"7.1",...,"WR":"0.7322"}}.
    std::string fieldsJson() const;
    // The design file's keys as KEY=VALUE lines, Metric=, WR= and NAME=, as `vxcalc calc` prints them.
    std::string calcLines() const;

    // A design file's bytes loaded as the window loads one; gives the unit key. Nothing is
    // recalculated: the page does that next, as the window's queued recalculation does.
    int openFile(std::string_view bytes);
    // The design file a save writes into a new file, its name, and vx.csv as a first save
    // creates it: the header line and the design's line with the designer's name.
    std::string designFileText() const;
    std::string fileName() const;
    std::string resultsText(std::string_view designer) const;

    // The Check tab: the coil check of both coils, the factor from the turns that worked, and
    // the labelled drawing as SVG in a box of the given size in pixels (its description too).
    std::string coilCheckJson() const;
    std::string calibrateJson(std::string_view turns) const;
    std::string drawingJson(int widthPixels, int heightPixels) const;

    // The band sweep of the design's entries over the region's bands: rows with every column's
    // text and number, and the bands' edges for the chart; the chosen columns as CSV.
    std::string sweepJson(int region) const;
    std::string sweepCsv(int region, std::string_view keys) const;

    // The design in the address: "F=7.1&CD=2&LD=6&WD=0.04&SP=0.04&CCD=1.5", "&metric=1" for a
    // Metric design. The entries that differ from what an empty one would become, in the field
    // table's order.
    std::string address() const;
    // Sets the design to the address's entries (read as the fields read typing) and recalculates;
    // {"problems":["LD=abc: Not part of a number."]}. The page gives it to the design of the
    // address's unit system (addressIsMetric).
    std::string fromAddress(std::string_view address);

    // For the benchmark: `runs` full recalculations of the present design.
    void recalculateRuns(int runs);

private:
    Record record_;
    UnitSystem units_;
    bool factorRefused_ = false;
};

}  // namespace vx::web
