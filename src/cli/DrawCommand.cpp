// SPDX-License-Identifier: GPL-3.0-or-later
// vxcalc draw: the design's antenna to scale with every dimension labelled, as the Check tab
// shows it, written as SVG or PNG.

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "calc/Calc.h"
#include "calc/Record.h"
#include "cli/Command.h"
#include "cli/CommandLine.h"
#include "cli/CommandOutput.h"
#include "cli/DesignLines.h"
#include "cli/GuiApplication.h"
#include "platform/page/PictureExport.h"
#include "report/AntennaDrawing.h"

namespace vx::cli {

namespace {

// The picture: 4.5 by 7 inches, its PNG at 150 dots per inch, and the closest turns it draws
// three of those dots apart.
constexpr int kWidth = 4500;
constexpr int kHeight = 7000;
constexpr double kPngDotsPerInch = 150;
constexpr int kFinestPitch = 20;

struct DrawOptions {
    bool metric = false;
    std::string svg;
    std::string png;
    std::vector<std::string> entries;
};

int runDraw(const DrawOptions& options, std::ostream& out, std::ostream& err) {
    if (options.svg.empty() && options.png.empty()) {
        err << "vxcalc draw: give --svg OUT, --png OUT or both\n";
        return kExitUsage;
    }
    Record record;
    if (!storeEntries("draw", options.entries, record, err)) return kExitUsage;
    const UnitSystem units = options.metric ? UnitSystem::Metric : UnitSystem::Imperial;
    fullRecalculation(record, units);
    warnSaturated("draw", record, err);

    const auto app = guiApplication();
    const report::LabelledDrawing drawing =
        report::labelledAntennaDrawing(record, units, {0, 0, kWidth, kHeight}, kFinestPitch);
    platform::Page page;
    page.width = kWidth;
    page.height = kHeight;
    page.items = drawing.items;
    std::string description;
    for (const std::string& line : drawing.description) description += line + ".\n";

    if (options.svg == kStandardOutput && options.png == kStandardOutput) {
        err << "vxcalc draw: --svg - and --png -: only one of them can go to the standard output\n";
        return kExitUsage;
    }
    const struct {
        const std::string& target;
        bool svg;
    } outputs[] = {{options.svg, true}, {options.png, false}};
    for (const auto& output : outputs) {
        if (output.target.empty()) continue;
        const Result<std::string> picture =
            output.svg ? platform::svgPicture(page, "VX antenna", description, output.target)
                       : platform::pngPicture(page, kPngDotsPerInch, output.target);
        const Status written = picture ? writeCommandOutput(output.target, *picture, out) : picture.status();
        if (!written) {
            err << "vxcalc draw: " << written.reason() << "\n";
            return kExitFailure;
        }
        out << writtenLine(output.target);
    }
    return kExitOk;
}

}  // namespace

Run defineDraw(CommandLine& line) {
    auto options = std::make_shared<DrawOptions>();
    line.describe(
        "Computes the design as calc does (one full recalculation) and draws its antenna to scale,\n"
        "as the design window's Check tab shows it: both cylinders with their length and diameter,\n"
        "the spacing, the tuning coil with its turns at its pitch (a hatched band where they are\n"
        "too close to draw), the phasing and source coils below, and the overall length, every\n"
        "dimension in inches, or in millimetres with --metric. Prints the paths written. OUT may\n"
        "be - (standard output), a pipe or a device, which are written straight through.",
        "Example: vxcalc draw F=7.1 CD=2 LD=6 WD=0.04 SP=0.04 CCD=1.5 --svg vx.svg");
    line.flag("--metric", options->metric, "compute in millimetres (default: inches)");
    line.value("--svg", options->svg, "OUT", "a path", "write the drawing as the SVG file OUT");
    line.value("--png", options->png, "OUT", "a path",
               "write the drawing as the PNG file OUT (150 dots per inch)");
    line.words("KEY=VALUE", options->entries, "a field and its value, as calc takes them");
    return [options](std::ostream& out, std::ostream& err) { return runDraw(*options, out, err); };
}

}  // namespace vx::cli
