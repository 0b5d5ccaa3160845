// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line of one vxcalc command: its definition declares the options (--dir DIR or
// --dir=DIR) and the words to CLI11, which reads them, refuses what the command does not take
// and writes the help; the messages name the argument at fault.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/Status.h"
#include "cli/Command.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace vx::cli {

class CommandLine {
public:
    explicit CommandLine(const Command& command);
    ~CommandLine();
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    // The text of `vxcalc NAME --help` after its usage line, and the lines closing it.
    void describe(std::string description, std::string footer = {});

    // --NAME alone; --NAME=VALUE is refused.
    void flag(const std::string& name, bool& value, const std::string& help);
    // --NAME VALUE or --NAME=VALUE, never empty, the last one given counting. `label` stands for
    // the value in the help ("DIR"), `needs` says what it is when missing ("a folder").
    void value(const std::string& name, std::string& value, const std::string& label,
               const std::string& needs, const std::string& help);
    // The words: the arguments that are not options, and all after "--". Either any number of
    // them, or exactly one.
    void words(const std::string& label, std::vector<std::string>& words, const std::string& help);
    void word(const std::string& label, std::string& word, const std::string& help);

    // True when the arguments ask for the help (-h or --help before any "--").
    static bool asksForHelp(const std::vector<std::string>& args);
    // Reads the arguments after the command name into the bound values; a wrong command line
    // fails with a message naming the argument at fault.
    Status read(const std::vector<std::string>& args);

    // The first words the command takes, when they are a few names (users: list, add, ...).
    void wordChoices(std::vector<std::string> choices) { wordChoices_ = std::move(choices); }

    std::string help() const;
    // "Usage: vxcalc SYNOPSIS", in lines of 80 columns (usageLines), without the last line end.
    std::string usage() const;
    const Command& command() const { return command_; }

    // What the command takes, as it declared it (for the shell's completion).
    struct Declared {
        std::vector<std::string> flags;
        std::vector<std::pair<std::string, std::string>> values;  // name, label ("--dir", "DIR")
        std::string wordsLabel;                                   // empty: no words
        std::vector<std::string> wordChoices;
    };
    Declared declared() const;

private:
    struct ValueOption {
        std::string name;
        std::string needs;
        std::string* value;
    };
    const ValueOption* valueOption(std::string_view name) const;
    bool isFlag(std::string_view name) const;
    // A word where none belongs, or one too many.
    Status unexpected(const std::string& word) const;

    class Layout;  // the help's layout, CLI11's formatter

    const Command& command_;
    std::unique_ptr<CLI::App> app_;             // only CommandLine.cpp sees CLI11; it holds the options
    std::vector<ValueOption> values_;           // what each value option needs, for the messages
    const CLI::Option* wordsOption_ = nullptr;  // the words, as CLI11 takes them
    std::vector<std::string>* manyWords_ = nullptr;
    std::string* oneWord_ = nullptr;
    std::vector<std::string> wordChoices_;
};

// A whole number from `lowest` to `highest` written as plain digits; nullopt for anything else.
std::optional<int> wholeNumber(std::string_view text, int lowest, int highest);

// One row of a help list: `left` in a column of `width`, then `text` filled to 80 columns, the
// lines after its first indented to the column.
void helpRow(std::string& help, std::string_view left, std::string_view text, std::size_t width);

// A synopsis's forms: its alternatives at the top level (" | " outside brackets), each a whole
// command line; one that does not start with the command's name goes on from the first one's
// stem (the name and the options before its first word): "log [--dir DIR] list".
std::vector<std::string> usageForms(std::string_view name, std::string_view synopsis);

// The usage lines of a synopsis in at most 80 columns: "Usage: vxcalc SYNOPSIS" when it fits,
// else a line for each form ("Usage: vxcalc FORM", then "  or:  vxcalc FORM"), a long one wrapped
// between its groups under its first argument. `shortened` makes "  or:" lines only, one per
// form, for the overview that help2man reads: there the optional groups that do not fit
// become "[OPTION]...".
std::string usageLines(std::string_view name, std::string_view synopsis, bool shortened);

// Help text in lines of at most 80 columns: each paragraph (lines at the margin up to a blank
// or an indented line) filled again, each indented row ("  NAME=  what it is", with the lines
// indented under its text) filled in its own column.
std::string fitted(std::string_view text);

}  // namespace vx::cli
