// SPDX-License-Identifier: GPL-3.0-or-later
// vxcalc save, load and working-copy: the design window's file work for scripts.

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <system_error>

#include "calc/Calc.h"
#include "calc/Record.h"
#include "cli/Command.h"
#include "cli/CommandLine.h"
#include "cli/DesignLines.h"
#include "files/DesignFile.h"
#include "files/FileText.h"
#include "files/ResultsFile.h"
#include "shell/UserFile.h"

namespace vx::cli {

namespace {

namespace fs = std::filesystem;

// save and working-copy: a design computed from KEY=VALUE entries, written into a folder.
struct DesignOptions {
    bool metric = false;
    bool noDesigner = false;  // save only
    bool replace = false;     // save: write over a file that holds another design
    std::string dir = ".";
    std::vector<std::string> entries;
};

struct LoadOptions {
    bool metric = false;
    bool recalc = false;
    std::string file;
};

std::shared_ptr<DesignOptions> defineDesignOptions(CommandLine& line, const std::string& metricHelp) {
    auto options = std::make_shared<DesignOptions>();
    line.flag("--metric", options->metric, metricHelp);
    line.value("--dir", options->dir, "DIR", "a folder", "the folder to write in (default: the current one)");
    line.words("KEY=VALUE", options->entries, "a field and its value, as calc takes them");
    return options;
}

// USER of the first designer profile in stored order; empty when the folder has no user
// file (a save does not create one) or it holds none.
std::string firstDesigner(const fs::path& dir, std::string& problem) {
    std::error_code ec;
    if (!fs::exists(shell::UserFile::pathIn(dir), ec)) return "";
    const auto users = shell::UserFile::open(dir);
    if (!users) {
        problem = users.reason();
        return "";
    }
    const auto records = (*users)->inStoredOrder();
    if (!records) problem = records.reason();
    return !records || records->empty() ? std::string() : records->front().user;
}

int runSave(const DesignOptions& options, std::ostream& out, std::ostream& err) {
    Record record;
    if (!storeEntries("save", options.entries, record, err)) return kExitUsage;
    const UnitSystem units = options.metric ? UnitSystem::Metric : UnitSystem::Imperial;
    fullRecalculation(record, units);
    warnSaturated("save", record, err);

    std::error_code ec;
    if (!fs::is_directory(fs::path(options.dir), ec)) {
        err << "vxcalc save: \"" << options.dir << "\" is not a folder\n";
        return kExitFailure;
    }
    const fs::path folder = fs::absolute(fs::path(options.dir), ec).lexically_normal();
    const fs::path file =
        folder / files::designFileName(record[Field::F], record[Field::CD], record[Field::LD], units);

    const int unitKey = options.metric ? 1 : 0;
    if (!options.replace) {
        if (const auto other = files::otherDesignAt(file, record, unitKey)) {
            err << "vxcalc save: \"" << file.string() << "\" holds another design ("
                << files::designInWords(other->record, other->unitKey)
                << "), so it was not replaced. Give --replace to replace it, or --dir to save in another "
                   "folder.\n";
            return kExitFailure;
        }
    }
    // The designer first: as in the window, a design is not saved without its designer unless
    // that is asked for, and nothing is written when the user file cannot be read.
    std::string designer;
    if (!options.noDesigner) {
        std::string problem;
        designer = firstDesigner(folder, problem);
        if (!problem.empty()) {
            err << "vxcalc save: the design was not saved: its designer could not be read. " << problem
                << "\nvxcalc save: --no-designer saves it without one.\n";
            return kExitFailure;
        }
    }
    files::removeWorkingCopy(folder);
    if (Status saved = files::saveDesign(file, record, unitKey); !saved) {
        err << "vxcalc save: the design was not saved. " << saved.reason() << '\n';
        return kExitFailure;
    }
    if (Status appended = files::appendResults(folder, record, designer); !appended) {
        err << "vxcalc save: the design was saved as \"" << file.string()
            << "\", but its results line was not written. " << appended.reason() << '\n';
        return kExitFailure;
    }
    out << file.string() << '\n';
    return kExitOk;
}

int runLoad(const LoadOptions& options, std::ostream& out, std::ostream& err) {
    const fs::path file = options.file;
    Record record;
    // The window shows zeros for a file it cannot read; a script is told why.
    const Result<int> unitKey = files::readDesign(file, record);
    if (!unitKey) {
        err << "vxcalc load: " << unitKey.reason() << '\n';
        return kExitFailure;
    }
    // The Metric window recalculates Metric; the Imperial window puts the unit flag back
    // to 0 after a Metric file, so it recalculates Imperial.
    const UnitSystem units = options.metric ? UnitSystem::Metric : UnitSystem::Imperial;
    if (options.recalc) fullRecalculation(record, units);
    printDesign(record, *unitKey, units, out);
    warnSaturated("load", record, err);
    return kExitOk;
}

int runWorkingCopy(const DesignOptions& options, std::ostream& out, std::ostream& err) {
    Record record;
    if (!storeEntries("working-copy", options.entries, record, err)) return kExitUsage;
    fullRecalculation(record, options.metric ? UnitSystem::Metric : UnitSystem::Imperial);
    warnSaturated("working-copy", record, err);
    std::error_code ec;
    if (!fs::is_directory(fs::path(options.dir), ec)) {
        err << "vxcalc working-copy: \"" << options.dir << "\" is not a folder\n";
        return kExitFailure;
    }
    const fs::path folder = fs::absolute(fs::path(options.dir), ec).lexically_normal();
    if (Status written = files::writeWorkingCopy(folder, record); !written) {
        err << "vxcalc working-copy: " << written.reason() << '\n';
        return kExitFailure;
    }
    out << (folder / files::kWorkingCopyName).string() << '\n';
    return kExitOk;
}

}  // namespace

Run defineSave(CommandLine& line) {
    line.describe(
        "As calc (one full recalculation), then saves as the design window does, in DIR: removes\n"
        "vx.ini, writes the design file under its name (Metric=1 with --metric, else 0), appends\n"
        "the design line to vx.csv (designer: the first profile of DIR's user file) and prints\n"
        "the file's path. A file of that name that holds another design (other entries or unit\n"
        "key) is left as it is and the save fails, unless --replace is given. A user file that\n"
        "cannot be read (another program holding it locked, a damaged file) saves nothing and\n"
        "exits with 1, unless --no-designer is given.",
        "Example: vxcalc save --dir designs F=7.15 CD=2.5 LD=6.3 WD=0.04 SP=0.04 CCD=1.5");
    auto options = defineDesignOptions(line, "compute in millimetres and save with Metric=1");
    line.flag("--no-designer", options->noDesigner,
              "save without reading the user file: the results line has no designer");
    line.flag("--replace", options->replace,
              "replace a design file of that name that holds another design\n"
              "(without it, such a file is kept and the save fails)");
    return [options](std::ostream& out, std::ostream& err) { return runSave(*options, out, err); };
}

Run defineLoad(CommandLine& line) {
    auto options = std::make_shared<LoadOptions>();
    line.describe(
        "Loads a design file into an empty design and prints it as calc does, with Metric= the\n"
        "file's unit key.");
    line.flag("--metric", options->metric,
              "as the Metric window: recalculate in millimetres (default: inches)\n"
              "and give NAME= its M");
    line.flag("--recalc", options->recalc,
              "first run one full recalculation, as the design window would after\n"
              "opening the file");
    line.word("FILE", options->file, "the design file");
    return [options](std::ostream& out, std::ostream& err) { return runLoad(*options, out, err); };
}

Run defineWorkingCopy(CommandLine& line) {
    line.describe(
        "As calc, then writes the working copy vx.ini (the design file without MRR and the unit\n"
        "key) in DIR and prints its path.");
    auto options = defineDesignOptions(line, "compute in millimetres (default: inches)");
    return [options](std::ostream& out, std::ostream& err) { return runWorkingCopy(*options, out, err); };
}

}  // namespace vx::cli
