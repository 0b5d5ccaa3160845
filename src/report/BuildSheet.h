// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The build sheet of a computed design: page 1 what to cut and wind (the cylinders and their sheet
// blanks, the spacing, each coil by the calculator and, where the model check was run, by the
// model, the current and voltage at the transmit power, the labelled drawing), then winding
// templates at their true size: for each coil a strip as long as its former's circumference and
// as high as the coil, with a line per turn at the pitch, and on the first of them a 100 mm and a
// 4 in ruler to check the print's scale. The pages are the paper's own size and are printed at
// 100 %, never fitted to the page.

#include <optional>
#include <string>
#include <vector>

#include "calc/BuildFigures.h"
#include "calc/Calc.h"
#include "calc/Power.h"
#include "calc/Record.h"
#include "platform/page/Page.h"
#include "platform/page/Paper.h"

namespace vx::model {
struct ModelFigures;
}

namespace vx::report {

// The model check's figures beside the calculator's; each empty where the model gives none.
struct BuildSheetModel {
    std::optional<double> neededInductance;  // µH, the coil that tunes the model to F
    std::optional<double> resonanceMHz;      // with the designed coil
    // The model's own winding on the design's former, in the unit system's unit.
    std::optional<double> turns;
    std::optional<double> coilLength;
    std::optional<double> wireLength;
};

// The feed current, the coil's voltage and loss at the transmit power, by the calculator's
// resistances and by the model's (empty before a run), with what they warn of.
struct BuildSheetPower {
    double watts = 0;
    PowerFigures calculator;
    PowerFigures model;
    std::vector<std::string> warnings;  // a sentence each
};

struct BuildSheetInput {
    Record design;  // as a full recalculation left it
    UnitSystem units = UnitSystem::Imperial;
    std::string name;  // the design's, as its file is named ("726")
    std::string date;  // as the sheet prints it
    platform::Paper paper = platform::Paper::A4;
    std::optional<BuildSheetModel> model;
    std::optional<BuildSheetPower> power;
};

// The build sheet's input for a design as a full recalculation left it, as the Check tab and
// vxcalc buildsheet give it: named as its file is named, the model's figures and its coil wound
// on the design's former where `model` is given (a run on this very design), and both sides at
// `watts` where there is a power (none: no power figures). The date and the paper are the
// caller's: today's in the locale's short form, and the locale's paper.
BuildSheetInput buildSheetInput(const Record& design, UnitSystem units, const model::ModelFigures* model,
                                std::optional<double> watts);

// Where a template strip lies on its page, for whoever checks the print.
struct TemplatePiece {
    std::size_t page = 0;                     // 0 is page 1
    std::size_t coil = 0;                     // index into BuildFigures::windings
    int x = 0, y = 0, width = 0, height = 0;  // the strip, thousandths of an inch
    double fromTurn = 0, toTurn = 0;          // the turns it holds
    double fromRound = 0, toRound = 0;        // the share of the circumference, 0 to 1
};

struct BuildSheet {
    std::vector<platform::Page> pages;
    std::vector<TemplatePiece> pieces;
    // Where the rulers begin and end, thousandths of an inch, on page 2.
    int rulerMillimetresX0 = 0, rulerMillimetresX1 = 0, rulerMillimetresY = 0;
    int rulerInchesX0 = 0, rulerInchesX1 = 0, rulerInchesY = 0;
    // Coils without a template, and why ("Source coil: fewer than one turn").
    std::vector<std::string> untemplated;
};

BuildSheet buildSheet(const BuildSheetInput& input);

// Thousandths of an inch in a length of the unit system.
double pageUnits(double length, UnitSystem units);

}  // namespace vx::report
