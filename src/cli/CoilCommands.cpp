// SPDX-License-Identifier: GPL-3.0-or-later
// vxcalc coil and calibrate: the builder's check of a design's coils, and the capacitance factor
// found from the turns that worked.

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "calc/Calc.h"
#include "calc/Calibration.h"
#include "calc/CoilCheck.h"
#include "calc/Record.h"
#include "cli/Command.h"
#include "cli/CommandLine.h"
#include "cli/DesignLines.h"

namespace vx::cli {

namespace {

struct CoilOptions {
    bool metric = false;
    std::string turns;
    std::vector<std::string> entries;
};

UnitSystem unitsOf(const CoilOptions& options) {
    return options.metric ? UnitSystem::Metric : UnitSystem::Imperial;
}

void printCoil(std::string_view name, const CoilCheck& check, std::ostream& out) {
    for (const CoilFigure& figure : coilFigures())
        out << name << '_' << figure.key << '=' << figureText(check, figure) << '\n';
    out << name << "_WARNINGS=" << warningsText(check) << '\n';
}

int runCoil(const CoilOptions& options, std::ostream& out, std::ostream& err) {
    Record record;
    if (!storeEntries("coil", options.entries, record, err)) return kExitUsage;
    fullRecalculation(record, unitsOf(options));
    const DesignCoilCheck check = checkDesignCoils(record, unitsOf(options));
    printCoil("TUNING", check.tuning, out);
    printCoil("SOURCE", check.source, out);
    warnSaturated("coil", record, err);
    return kExitOk;
}

int runCalibrate(const CoilOptions& options, std::ostream& out, std::ostream& err) {
    const auto turns = Decimal::fromText(options.turns);
    if (!turns) {
        err << "vxcalc calibrate: --turns '" << options.turns
            << "': give the turns that worked as a decimal number (digits, an optional '-' and '.')\n";
        return kExitUsage;
    }
    Record record;
    if (!storeEntries("calibrate", options.entries, record, err)) return kExitUsage;
    const Calibration found = calibrateFactor(record, unitsOf(options), *turns);
    out << "FAC=" << found.factor.toFixed(2) << '\n';
    out << "NT=" << found.turns.toFixed(2) << '\n';
    out << "REACH=" << reachName(found.reach) << '\n';
    return kExitOk;
}

std::shared_ptr<CoilOptions> defineDesign(CommandLine& line) {
    auto options = std::make_shared<CoilOptions>();
    line.flag("--metric", options->metric, "compute in millimetres (default: inches)");
    line.words("KEY=VALUE", options->entries, "a field and its value, as calc takes them");
    return options;
}

}  // namespace

Run defineCoil(CommandLine& line) {
    line.describe(
        "Computes the design as calc does (one full recalculation) and checks its tuning coil (NT\n"
        "turns on CCD at pitch SP in wire WD) and its source coil as the design draws it (SCT turns\n"
        "on SCD close-wound in wire SCWD, SCT x SCWD long). Diameters are at the wire centres. For\n"
        "TUNING, then SOURCE, it prints:\n"
        "  _L_WHEELER=       Wheeler's inductance at the design's turns, the formula the design\n"
        "                    solves (µH, 4 places)\n"
        "  _L_ACCURATE=      the current sheet of length turns x pitch with Nagaoka's coefficient,\n"
        "                    less Rosa's round-wire corrections (µH, 4 places)\n"
        "  _DIFF_PERCENT=    the accurate inductance against Wheeler's, in percent\n"
        "  _TURNS_ACCURATE=  the turns that give the design's CI (SCI) by the accurate formula\n"
        "  _SELF_C_PF=       the self-capacitance by Medhurst's formula, an estimate (pF)\n"
        "  _SRF_MHZ=         the self-resonant frequency from it, an estimate (MHz)\n"
        "  _L_APPARENT=      the inductance the coil shows at F with its self-capacitance across\n"
        "                    it, L / (1 - (F/SRF)^2) (µH, 4 places; empty at or past the SRF)\n"
        "  _WARNINGS=        short-coil (shorter than 0.4 diameters), near-self-resonance (at F the\n"
        "                    coil acts more than 5 % larger than it is, or is past its\n"
        "                    self-resonance), no-coil (under 2 turns, no diameter, spacing or wire,\n"
        "                    or a wire thicker than the spacing or the diameter: every figure\n"
        "                    empty); comma-separated\n"
        "A figure without a value is empty.",
        "Example: vxcalc coil F=7.1 CD=2 LD=6 WD=0.04 SP=0.04 CCD=1.5");
    auto options = defineDesign(line);
    return [options](std::ostream& out, std::ostream& err) { return runCoil(*options, out, err); };
}

Run defineCalibrate(CommandLine& line) {
    line.describe(
        "The capacitance factor, in hundredths from 1.00 to 99.00, whose full recalculation of the\n"
        "design gives the tuning-coil turns nearest to N, the turns that worked; among equally near\n"
        "factors the one nearest to the design's FAC (2 when not given), then the smaller. Prints\n"
        "FAC= (the factor), NT= (the turns it gives) and REACH=below, inside or above: where N\n"
        "lies against the turns that factors 1 to 99 can give.",
        "Example: vxcalc calibrate --turns 28.5 F=7.1 CD=2 LD=6 WD=0.04 SP=0.04 CCD=1.5");
    auto options = defineDesign(line);
    line.value("--turns", options->turns, "N", "a number of turns", "the turns that worked (required)");
    return [options](std::ostream& out, std::ostream& err) {
        if (options->turns.empty()) {
            err << "vxcalc calibrate: give the turns that worked with --turns N\n";
            return kExitUsage;
        }
        return runCalibrate(*options, out, err);
    };
}

}  // namespace vx::cli
