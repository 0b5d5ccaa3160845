// SPDX-License-Identifier: GPL-3.0-or-later
// vxcalc sweep: one design across the amateur bands of a region.

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "base/Csv.h"
#include "calc/Bands.h"
#include "cli/Command.h"
#include "cli/CommandLine.h"
#include "cli/DesignLines.h"
#include "files/FileText.h"

namespace vx::cli {

namespace {

struct SweepOptions {
    bool metric = false;
    bool edges = false;
    std::string region = "1";
    std::vector<std::string> entries;
};

int runSweep(const SweepOptions& options, std::ostream& out, std::ostream& err) {
    std::optional<Region> region;
    if (options.region.size() == 1) region = regionFromNumber(options.region[0] - '0');
    if (!region) {
        err << "vxcalc sweep: --region '" << options.region << "': give 1, 2 or 3\n";
        return kExitUsage;
    }
    Record entries;
    if (!storeEntries("sweep", options.entries, entries, err)) return kExitUsage;
    const UnitSystem units = options.metric ? UnitSystem::Metric : UnitSystem::Imperial;

    std::string text = "band";
    for (Field field : kDesignFileFields) {
        text += ',';
        text += fieldDef(field).key;
    }
    text += ",Metric\n";
    for (const SweepRow& row : sweepBands(entries, units, *region, options.edges)) {
        csv::appendField(text, row.band->name);
        for (Field field : kDesignFileFields) {
            text += ',';
            text += files::plainText(row.design[field]);
        }
        text += options.metric ? ",1\n" : ",0\n";
        for (Field field : row.design.saturatedFields()) {
            err << "vxcalc sweep: " << row.band->name << " at " << files::plainText(row.design[Field::F])
                << " MHz: warning: " << fieldDef(field).key << " is beyond its capacity and was held at "
                << files::plainText(row.design[field]) << '\n';
        }
    }
    out << text;
    return kExitOk;
}

}  // namespace

Run defineSweep(CommandLine& line) {
    auto options = std::make_shared<SweepOptions>();
    line.describe(
        "Works the design of the KEY=VALUE entries out on every amateur band of the region, from\n"
        "160 m to 70 cm, at the band's centre (the middle of its edges): the entries with F set to\n"
        "it, recalculated once, in inches or, with --metric, millimetres. Prints comma-separated\n"
        "lines: a header (band, then the design file's keys), then one line per band, its band\n"
        "named 160m, 80m, ... 2m, 70cm. Band edges: the ITU Radio Regulations' allocations as the\n"
        "region's IARU band plan summarises them.",
        "Example: vxcalc sweep --region 2 CD=2 LD=6 WD=0.04 SP=0.04 CCD=1.5");
    line.flag("--metric", options->metric, "compute in millimetres (default: inches)");
    line.value("--region", options->region, "1|2|3", "a region",
               "the ITU region whose bands are swept (default 1)");
    line.flag("--edges", options->edges, "three lines per band: lower edge, centre, upper edge");
    line.words("KEY=VALUE", options->entries,
               "a field and its value, as calc takes them (F is set by each band)");
    return [options](std::ostream& out, std::ostream& err) { return runSweep(*options, out, err); };
}

}  // namespace vx::cli
