// SPDX-License-Identifier: GPL-3.0-or-later
// vxcalc users: the designer profiles in the user file of a folder.

#include <algorithm>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "cli/CommandLine.h"
#include "shell/CaseFold.h"
#include "shell/UserFile.h"

namespace vx::cli {

namespace {

using shell::UserFile;

int usage(std::ostream& err, std::string_view problem) {
    err << "vxcalc users: " << problem << "\n";
    return kExitUsage;
}

int failure(std::ostream& err, std::string_view message) {
    err << "vxcalc users: " << message << "\n";
    return kExitFailure;
}

struct UsersOptions {
    std::string dir = ".";
    std::vector<std::string> words;  // the action and its names
};

struct Action {
    std::string_view name;
    std::size_t names;
    std::string_view operands;  // as the usage names them
};

constexpr Action kActions[] = {
    {"list", 0, ""}, {"add", 1, "NAME"}, {"rename", 2, "OLD NEW"}, {"remove", 1, "NAME"}};

bool isBlank(std::string_view name) {
    return shell::trimmedName(name).empty();
}

void noteCut(std::string_view name, std::ostream& err) {
    const std::string trimmed = shell::trimmedName(name);
    if (shell::paddedUser(trimmed).size() < trimmed.size())
        err << "vxcalc users: note: the name is cut to " << shell::kUserWidth << " characters: \""
            << shell::trimmedUser(shell::paddedUser(trimmed)) << "\"\n";
}

int runUsers(const UsersOptions& options, std::ostream& out, std::ostream& err) {
    const std::vector<std::string>& words = options.words;
    if (words.empty()) return usage(err, "ACTION is missing: list, add, rename or remove");
    const std::string& action = words[0];
    const auto known = std::ranges::find(kActions, action, &Action::name);
    if (known == std::end(kActions)) return usage(err, "unknown action '" + action + "'");
    const std::string operands(known->operands);
    if (words.size() < known->names + 1) return usage(err, "'" + action + "' needs " + operands);
    if (words.size() > known->names + 1) {
        return usage(err, "unexpected argument '" + words[known->names + 1] + "' after '" + action +
                              (operands.empty() ? "" : " " + operands) + "'");
    }
    if (action == "add" && isBlank(words[1])) return usage(err, "NAME '" + words[1] + "' is blank");
    // The name is not echoed: it may hold the very characters that are refused.
    std::string_view newName;
    if (action == "add") newName = words[1];
    if (action == "rename") newName = words[2];
    if (Status name = shell::checkDesignerName(newName); !name) return usage(err, name.reason());
    const std::filesystem::path dir = options.dir;

    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return failure(err, dir.string() + ": no such folder");
    // Listing a folder without a user file shows nothing and leaves no file behind.
    if (action == "list" && !std::filesystem::exists(UserFile::pathIn(dir), ec)) return kExitOk;

    const auto opened = UserFile::open(dir);
    if (!opened) return failure(err, opened.reason());
    UserFile& file = **opened;

    if (action == "list") {
        const auto records = file.listing();
        if (!records) return failure(err, records.reason());
        for (const auto& record : *records) {
            const std::string name = shell::trimmedUser(record.user);
            if (record.sameNameAs.empty()) {
                out << name << "\n";
            } else {
                err << "vxcalc users: note: \"" << name << "\" is the same name as \"" << record.sameNameAs
                    << "\" (letter case, accents and invisible characters aside); it is kept but not listed "
                       "or "
                       "printed: rename or remove it\n";
            }
        }
        return kExitOk;
    }
    if (action == "add") {
        noteCut(words[1], err);
        const auto added = file.insert(words[1]);
        return added ? kExitOk : failure(err, added.reason());
    }

    const auto found = file.findByKey(words[1]);
    if (!found) return failure(err, found.reason());
    if (!*found) return failure(err, "no designer profile \"" + words[1] + "\" in " + file.path().string());
    Status done = Status::ok();
    if (action == "rename") {
        // A blank new name is what erasing a name in the browse does: the record stays, unlisted.
        noteCut(words[2], err);
        done = file.update((*found)->id, words[2]);
    } else {
        done = file.remove((*found)->id);
    }
    return done ? kExitOk : failure(err, done.reason());
}

}  // namespace

Run defineUsers(CommandLine& line) {
    auto options = std::make_shared<UsersOptions>();
    line.describe(
        "The designer profiles in the user file of DIR, listed in key order. Names are compared\n"
        "ignoring letter case and cut to 40 characters; adding or renaming to a name already\n"
        "taken is refused with exit status 1. A name that starts with '-' goes after '--'.",
        "Example: vxcalc users --dir designs add \"Amy Adams K1AA\"");
    line.value("--dir", options->dir, "DIR", "a folder",
               "the folder of the user file (default: the current one)");
    std::vector<std::string> actions;
    for (const Action& action : kActions) actions.emplace_back(action.name);
    line.wordChoices(std::move(actions));
    line.words("ACTION", options->words,
               "list, add NAME, rename OLD NEW (a blank NEW keeps the profile,\n"
               "unlisted) or remove NAME");
    return [options](std::ostream& out, std::ostream& err) { return runUsers(*options, out, err); };
}

}  // namespace vx::cli
