// SPDX-License-Identifier: GPL-3.0-or-later
// vxcalc buildsheet: the design's build sheet as a PDF, its winding templates at their true size.

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "calc/Calc.h"
#include "calc/Power.h"
#include "calc/Record.h"
#include "cli/Command.h"
#include "cli/CommandLine.h"
#include "cli/CommandOutput.h"
#include "cli/DesignLines.h"
#include "cli/GuiApplication.h"
#include "cli/Interrupt.h"
#include "model/ModelCheck.h"
#include "platform/page/Paper.h"
#include "platform/page/PdfExport.h"
#include "report/BuildSheet.h"
#include "report/ReportValues.h"

namespace vx::cli {

namespace {

// Computes one design and writes its build sheet as a PDF. runBuildSheet checks the options,
// stores the entries in a Record and recalculates it, runs the model if asked, and gathers
// everything in one input from which the pages are laid out, turned into a document and written.
// Each stage uses the result of the one before, and a failure returns before the PDF is written.
// defineBuildSheet binds the options to the command line and returns the closure that starts this.
struct BuildSheetOptions {
    bool metric = false;
    bool model = false;
    std::string pdf;
    std::string paper;
    std::string power;
    std::vector<std::string> entries;
};

int runBuildSheet(const BuildSheetOptions& options, std::ostream& out, std::ostream& err) {
    // The command line does not enforce this option, so its absence is caught here, before any
    // work is done.
    if (options.pdf.empty()) {
        err << "vxcalc buildsheet: give the PDF to write with --pdf OUT.pdf\n";
        return kExitUsage;
    }
    // Stays empty when no paper was named; the locale's paper is then chosen further down.
    std::optional<platform::Paper> paper;
    if (!options.paper.empty()) {
        paper = platform::paperByName(options.paper);
        if (!paper) {
            err << "vxcalc buildsheet: --paper '" << options.paper << "': give a4 or letter\n";
            return kExitUsage;
        }
    }
    // Only a missing option takes the default. An entered text goes through wattsOf, and an empty
    // result from it is a usage error, never a silent return to the default.
    const std::optional<double> watts = options.power.empty() ? kDefaultPower : wattsOf(options.power);
    if (!watts) {
        err << "vxcalc buildsheet: --power '" << options.power
            << "': give the transmit power in watts, from 0 to " << kMostPower << "\n";
        return kExitUsage;
    }
    Record record;
    // No message is added here, since err is handed over for storeEntries to report on.
    if (!storeEntries("buildsheet", options.entries, record, err)) return kExitUsage;
    const UnitSystem units = options.metric ? UnitSystem::Metric : UnitSystem::Imperial;
    fullRecalculation(record, units);
    // Must follow the recalculation, so that fields it pushed beyond their capacity are reported
    // as well as entered ones. This is a warning and the sheet is still made.
    warnSaturated("buildsheet", record, err);

    // Lives until the function returns, because the sheet's input is built from a pointer to its
    // figures. Without --model it stays empty and that pointer is null.
    std::optional<model::ModelResult> modelRun;
    if (options.model) {
        model::ModelRun run(record, units);
        int interrupted = 0;
        Result<model::ModelResult> result = runInterruptibly(run, interrupted);
        if (!result) {
            err << "vxcalc buildsheet: the model was not run. " << result.reason() << '\n';
            // A nonzero value left by runInterruptibly becomes the exit status, which lets a
            // caller tell an interrupted run from a model that failed.
            return interrupted != 0 ? interrupted : kExitFailure;
        }
        modelRun = std::move(*result);
    }
    report::BuildSheetInput input =
        report::buildSheetInput(record, units, modelRun ? &modelRun->figures : nullptr, watts);

    // Held in a variable to the end of the function, so that it outlasts the paper, layout and PDF
    // calls below.
    const auto app = guiApplication();
    input.date = report::todayShortDate();
    input.paper = paper.value_or(platform::localePaper());
    const report::BuildSheet sheet = report::buildSheet(input);
    // A coil without a template costs only a note; the sheet is still written and the exit status
    // does not change.
    for (const std::string& problem : sheet.untemplated)
        err << "vxcalc buildsheet: note: no template. " << problem << '\n';
    // The whole document is built in memory first, so a failure here leaves the output path
    // unwritten. The next statement takes its error from whichever step failed, and tries to write
    // only when there is a document.
    const Result<std::string> document = platform::pdfDocument(sheet.pages, options.pdf);
    if (const Status written = document ? writeCommandOutput(options.pdf, *document, out) : document.status();
        !written) {
        err << "vxcalc buildsheet: " << written.reason() << '\n';
        return kExitFailure;
    }
    out << writtenLine(options.pdf);
    return kExitOk;
}

}  // namespace

Run defineBuildSheet(CommandLine& line) {
    // Shared between this function and the returned closure: the fields are filled by reference
    // when the arguments are parsed, after this function has ended.
    auto options = std::make_shared<BuildSheetOptions>();
    line.describe(
        "Computes the design as calc does and writes its build sheet as a PDF: page 1 the parts\n"
        "and figures (each cylinder and its sheet blank, the spacing, the tuning coil's turns,\n"
        "length and wire to cut, the phasing and source coils, the feed current and the voltage\n"
        "across the tuning coil at the transmit power, the labelled drawing), then the\n"
        "winding templates at their true size, a strip per coil to wrap round its former with a\n"
        "line per turn, and a 100 mm and a 4 in ruler to check the print. Print it at 100 %, never\n"
        "fitted to the page. Prints the path written.",
        "Example: vxcalc buildsheet F=7.1 CD=2 LD=6 WD=0.04 SP=0.04 CCD=1.5 --pdf sheet.pdf");
    line.flag("--metric", options->metric, "compute in millimetres (default: inches)");
    line.value("--pdf", options->pdf, "OUT.pdf", "a path",
               "write the build sheet as the PDF file OUT.pdf (required)");
    line.value("--paper", options->paper, "a4|letter", "a4 or letter",
               "the paper (default: the locale's, LC_PAPER)");
    line.value("--power", options->power, "W", "a power in watts",
               "the transmit power for the current and voltage, 0 to 100000 W (default 100)");
    line.flag("--model", options->model,
              "also solve the design as a NEC-2 model with nec2c and give the model's\n"
              "figures beside the calculator's");
    line.words("KEY=VALUE", options->entries, "a field and its value, as calc takes them");
    return [options](std::ostream& out, std::ostream& err) { return runBuildSheet(*options, out, err); };
}

}  // namespace vx::cli
