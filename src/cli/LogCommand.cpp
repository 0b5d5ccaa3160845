// SPDX-License-Identifier: GPL-3.0-or-later
// vxcalc log: the measurements log of the user file, by design file; and vxcalc calibrate
// --from-log's reading of it.

#include "cli/LogCommand.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "base/Csv.h"
#include "calc/Calc.h"
#include "cli/Command.h"
#include "cli/CommandLine.h"
#include "files/DesignFile.h"
#include "shell/UserFile.h"

namespace vx::cli {

namespace {

namespace fs = std::filesystem;
using shell::UserFile;

// Runs the three actions of the measurements log. defineLog binds the options to a shared
// LogOptions, where they stay text, and runLog works in a fixed order: it checks the words and
// options, reads the design file where one is named, and only then opens the user file, so a
// mistyped command does not reach the log. An entry is tied to its design by the key that
// readLoggedDesign derives. Results go to `out` and messages to `err`, with one exit code for
// usage errors and another for failures.
struct LogOptions {
    std::string dir = ".";
    std::vector<std::string> words;  // the action and its operand
    std::string date, turns, resonance, bandwidth, bandwidthKind, swr, note;
    bool noteGiven = false;
    bool csv = false;
};

// Hands back the exit code, so a caller reports and returns in one statement.
int usage(std::ostream& err, std::string_view problem) {
    err << "vxcalc log: " << problem << "\n";
    return kExitUsage;
}

// For a command line that is in order but cannot be carried out: a missing folder, an unreadable
// design, an ID not in the log.
int failure(std::ostream& err, std::string_view problem) {
    err << "vxcalc log: " << problem << "\n";
    return kExitFailure;
}

// A figure of the command line: an exact decimal, or none when not given.
bool figure(const std::string& text, std::string_view option, std::optional<Decimal>& value,
            std::ostream& err) {
    // Empty text succeeds and leaves `value` unset, so a figure that is required has to be checked
    // for by the caller first.
    if (text.empty()) return true;
    value = Decimal::fromText(text);
    if (!value) {
        // The message is written here and the code dropped; the caller returns kExitUsage without
        // a second message.
        usage(err,
              std::string(option) + " '" + text + "': give a decimal number (digits and an optional '.')");
        return false;
    }
    return true;
}

// An absent figure becomes an empty CSV field, so the fields after it keep their columns.
std::string shown(const std::optional<Decimal>& value) {
    return value ? value->toPlainText() : std::string();
}

// The CSV fields follow the order of csvHeader, and `withDesign` has to be the value the header
// was made with, or the columns no longer match. The plain form instead leaves out a bandwidth,
// SWR or note that is absent.
void printEntry(const shell::LoggedMeasurement& row, bool withDesign, bool csv, std::ostream& out) {
    const shell::Measurement& m = row.entry;
    if (csv) {
        std::vector<std::string> fields = {std::to_string(m.id)};
        if (withDesign) {
            fields.emplace_back(shell::unitsName(row.design.units));
            fields.push_back(row.design.entries);
        }
        // The elements of an initializer list are const, so each is copied into `field` and the
        // copy is moved into the row.
        for (std::string field :
             {m.date, m.turns.toPlainText(), m.resonanceMHz.toPlainText(), shown(m.bandwidthKHz),
              std::string(shell::bandwidthKindName(m.bandwidthKind)), shown(m.swr), m.note})
            fields.push_back(std::move(field));
        out << csv::line(fields);
        return;
    }
    // Turns and SWR get two decimals here for reading (27.5 turns as 27.50); the CSV form uses
    // their plain text.
    out << m.id << "  " << m.date << "  " << m.turns.toFixed(2) << " turns  " << m.resonanceMHz.toPlainText()
        << " MHz";
    if (m.bandwidthKHz)
        out << "  " << m.bandwidthKHz->toPlainText() << " kHz (" << shell::bandwidthKindWords(m.bandwidthKind)
            << ")";
    if (m.swr) out << "  SWR " << m.swr->toFixed(2);
    if (!m.note.empty()) out << "  " << m.note;
    if (withDesign) out << "  [" << shell::unitsName(row.design.units) << " " << row.design.entries << "]";
    out << "\n";
}

int runLog(const LogOptions& o, std::ostream& out, std::ostream& err) {
    const std::vector<std::string>& words = o.words;
    if (words.empty()) return usage(err, "ACTION is missing: add, list or remove");
    const std::string& action = words[0];
    if (action != "add" && action != "list" && action != "remove")
        return usage(err, "unknown action '" + action + "': add, list or remove");
    // Both counts include the action itself: `list` takes one or two words, `add` and `remove`
    // exactly two.
    const std::size_t most = 2;
    const std::size_t least = action == "list" ? 1 : 2;
    // Only `add` and `remove` can fail here, since `list` needs no more than its own word; hence
    // just two wordings.
    if (words.size() < least)
        return usage(err, "'" + action + "' needs " + (action == "add" ? "FILE.ini" : "ID"));
    // words[2] is the first word too many: `remove 3 4` is refused naming '4'.
    if (words.size() > most)
        return usage(err, "unexpected argument '" + words[most] + "' after '" + action + "'");

    // Each option belongs to an action.
    const bool entryOptions = !o.date.empty() || !o.turns.empty() || !o.resonance.empty() ||
                              !o.bandwidth.empty() || !o.bandwidthKind.empty() || !o.swr.empty() ||
                              o.noteGiven;
    // --dir is not among these options, as it applies to all three actions.
    if (action != "add" && entryOptions)
        return usage(err, "--turns, --resonance and the like belong to 'add'");
    if (action != "list" && o.csv) return usage(err, "--csv belongs to 'list'");

    // Each is filled in the branch of its own action, `entry` for `add` and `id` for `remove`. The
    // same action tests guard their use further down, so the two places have to change together.
    shell::Measurement entry;
    std::optional<std::int64_t> id;
    if (action == "add") {
        // This has to come before figure(), which accepts empty text; it is what makes `*turns`
        // and `*resonance` valid below.
        if (o.turns.empty() || o.resonance.empty())
            return usage(err, "give the turns wound with --turns N and the resonance with --resonance MHZ");
        std::optional<Decimal> turns, resonance;
        // The chain stops at the first figure that does not read, so one message is printed, not
        // several. Bandwidth and SWR are optional and go straight into the entry, staying unset
        // when not given.
        if (!figure(o.turns, "--turns", turns, err) || !figure(o.resonance, "--resonance", resonance, err) ||
            !figure(o.bandwidth, "--bandwidth", entry.bandwidthKHz, err) ||
            !figure(o.swr, "--swr", entry.swr, err))
            return kExitUsage;
        entry.turns = *turns;
        entry.resonanceMHz = *resonance;
        if (!o.bandwidthKind.empty()) {
            const auto kind = shell::bandwidthKindByName(o.bandwidthKind);
            if (!kind) return usage(err, "--bandwidth-kind '" + o.bandwidthKind + "': give swr2 or 3db");
            entry.bandwidthKind = *kind;
        }
        // The same antenna has a different width between its 2:1 SWR points than between its 3 dB
        // points, so a bandwidth without its kind could not be compared with another.
        if (entry.bandwidthKHz && entry.bandwidthKind == shell::BandwidthKind::None)
            return usage(err, "say how the bandwidth was measured with --bandwidth-kind swr2|3db");
        entry.date = o.date.empty() ? shell::todayIsoDate() : o.date;
        entry.note = o.note;
        // The note is not echoed: it may hold the very characters that are refused.
        if (Status checked = shell::checkMeasurement(entry); !checked) return usage(err, checked.reason());
    }
    if (action == "remove") {
        const std::string& text = words[1];
        // The limit of 18 digits keeps std::stoll from throwing: 999999999999999999 is still below
        // the 64-bit maximum of about 9.22e18. Testing the characters also refuses a sign, a
        // leading space or trailing letters, which stoll would let pass.
        const bool digits =
            !text.empty() && text.size() <= 18 &&
            std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (!digits) return usage(err, "ID '" + text + "': give the number that 'list' shows");
        id = std::stoll(text);
    }

    // Stays empty for `list` without a file, which the rest of the function takes to mean every
    // design: it then reads allMeasurements() and shows the design's columns. For `add` it is set
    // by the time it is dereferenced.
    std::optional<shell::DesignKey> design;
    if (action == "add" || (action == "list" && words.size() == 2)) {
        const auto read = readLoggedDesign(words[1]);
        if (!read) return failure(err, read.reason());
        design = read->key;
    }

    const fs::path dir = o.dir;
    std::error_code ec;
    // With an error_code these calls return false instead of throwing, so a path that cannot be
    // examined ends in the same message as a missing one.
    if (!fs::is_directory(dir, ec)) return failure(err, dir.string() + ": no such folder");
    // Listing a folder without a user file shows nothing and leaves no file behind.
    if (action == "list" && !fs::exists(UserFile::pathIn(dir), ec)) {
        // The header is printed even with no entries, so a script reading the CSV finds its
        // columns in either case.
        if (o.csv) out << csv::line(csvHeader(!design));
        return kExitOk;
    }
    const auto opened = UserFile::open(dir);
    if (!opened) return failure(err, opened.reason());
    // `file` refers to what `opened` holds, so `opened` has to stay in scope as long as it is
    // used.
    UserFile& file = **opened;

    if (action == "add") {
        const auto added = file.addMeasurement(*design, entry);
        if (!added) return failure(err, added.reason());
        out << "ID=" << *added << "\n";
        return kExitOk;
    }
    if (action == "remove") {
        const Status removed = file.removeMeasurement(*id);
        // Told apart from other failures so that the message can name both the ID and the file
        // searched.
        if (removed.kind() == StatusKind::NotFound)
            return failure(err, "no measurement " + std::to_string(*id) + " in " + file.path().string());
        return removed ? kExitOk : failure(err, removed.reason());
    }
    const auto list = design ? file.measurements(*design) : file.allMeasurements();
    if (!list) return failure(err, list.reason());
    if (o.csv) out << csv::line(csvHeader(!design));
    for (const auto& row : list->entries) printEntry(row, !design, o.csv, out);
    // The note goes to `err`, which keeps the CSV on `out` free of other text, and the listing
    // still counts as a success.
    if (list->unreadable > 0)
        err << "vxcalc log: note: " << list->unreadable
            << " rows of the log do not read as measurements (another program's?) and are left as they are\n";
    return kExitOk;
}

}  // namespace

// The file is tested first, so a missing path or a folder gets a plain message before any parsing.
// readDesign then fills the record and returns the unit key, and the units are settled before the
// design key because designKeyOf takes both: the same entries in inches and in millimetres are
// different designs.
Result<LoggedDesign> readLoggedDesign(const std::string& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec))
        return Status::failure(StatusKind::NotFound,
                               "\"" + file + "\" is not a design file that can be read");
    LoggedDesign design;
    const Result<int> unitKey = files::readDesign(file, design.record);
    if (!unitKey) return unitKey.status();
    // A flag of 1 means millimetres; any other value is taken as inches.
    design.units = files::unitFlagOf(*unitKey) == 1 ? UnitSystem::Metric : UnitSystem::Imperial;
    design.key = shell::designKeyOf(design.record, design.units);
    return design;
}

// Has to match printEntry field for field: 8 columns, or 10 with the units and the design's
// entries after the ID.
std::vector<std::string> csvHeader(bool withDesign) {
    std::vector<std::string> header = {"id"};
    if (withDesign) header.insert(header.end(), {"units", "design"});
    header.insert(header.end(),
                  {"date", "turns", "resonance_mhz", "bandwidth_khz", "bandwidth_kind", "swr", "note"});
    return header;
}

Run defineLog(CommandLine& line) {
    // The returned function shares ownership of the options, so they outlive this call; their
    // values are read when it runs, not here.
    auto options = std::make_shared<LogOptions>();
    line.describe(
        "The measurements log in the user file of DIR: what was measured on an antenna built to a\n"
        "design, kept by the design's unit system and entries, so that the design file FILE.ini\n"
        "(and the window that opens it) finds its entries.\n"
        "  add FILE.ini --turns N --resonance MHZ [--date YYYY-MM-DD] [--bandwidth KHZ\n"
        "      --bandwidth-kind swr2|3db] [--swr S] [--note TEXT]\n"
        "                 adds an entry (date: today) and prints ID= its number\n"
        "  list [FILE.ini] [--csv]\n"
        "                 the entries of the design, or of every design, oldest first\n"
        "  remove ID      removes the entry",
        "Example: vxcalc log add 726.ini --turns 27.5 --resonance 7.12 --swr 1.3 --note \"pruned\"");
    line.value("--dir", options->dir, "DIR", "a folder",
               "the folder of the user file (default: the current one)");
    line.value("--date", options->date, "YYYY-MM-DD", "a date", "the day it was measured (default: today)");
    line.value("--turns", options->turns, "N", "a number of turns", "the turns wound, after pruning");
    line.value("--resonance", options->resonance, "MHZ", "a frequency", "the resonance measured, in MHz");
    line.value("--bandwidth", options->bandwidth, "KHZ", "a bandwidth", "the bandwidth measured, in kHz");
    line.value("--bandwidth-kind", options->bandwidthKind, "swr2|3db", "swr2 or 3db",
               "how: between the 2:1 SWR points, or the 3 dB points");
    line.value("--swr", options->swr, "S", "an SWR", "the SWR at resonance");
    line.value("--note", options->note, "TEXT", "a text", "a note of up to 200 characters");
    line.flag("--csv", options->csv, "list as comma-separated lines with a header");
    line.wordChoices({"add", "list", "remove"});
    line.words("ACTION", options->words, "add FILE.ini, list [FILE.ini] or remove ID");
    return [options](std::ostream& out, std::ostream& err) {
        // An empty --note= is a note given empty, which is no note.
        options->noteGiven = !options->note.empty();
        return runLog(*options, out, err);
    };
}

}  // namespace vx::cli
