// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CommandLine.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>

namespace vx::cli {

namespace {

// Help lists put their text in one column, as far right as the longest name needs, up to here.
constexpr std::size_t kMaxColumn = 18;
// Every line of a help fits a terminal of this width.
constexpr std::size_t kHelpWidth = 80;

// Columns on the screen: a UTF-8 character counts once, whatever its bytes.
std::size_t columnsOf(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

std::vector<std::string_view> wordsOf(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of(" \n", start);
        const std::size_t stop = end == std::string_view::npos ? text.size() : end;
        if (stop > start) words.push_back(text.substr(start, stop - start));
        start = stop + 1;
    }
    return words;
}

// The words in lines of at most kHelpWidth columns, the first line after `first`, the others
// after `rest`; a word longer than a line stands on a line of its own.
void fill(std::string& out, const std::string& first, const std::string& rest,
          const std::vector<std::string_view>& words) {
    std::string line = first;
    std::size_t used = columnsOf(first);
    bool empty = true;
    for (const std::string_view word : words) {
        if (!empty && used + 1 + columnsOf(word) > kHelpWidth) {
            out += line + '\n';
            line = rest;
            used = columnsOf(rest);
            empty = true;
        }
        if (!empty) {
            line += ' ';
            ++used;
        }
        line += word;
        used += columnsOf(word);
        empty = false;
    }
    out += line + '\n';
}

// The groups of a command line's synopsis: the words outside brackets and parentheses, each
// bracketed or parenthesised part whole.
std::vector<std::string> groupsOf(std::string_view text) {
    std::vector<std::string> groups;
    std::string group;
    int depth = 0;
    for (const char c : text) {
        if (c == ' ' && depth == 0) {
            if (!group.empty()) groups.push_back(std::move(group));
            group.clear();
            continue;
        }
        depth += (c == '[' || c == '(') ? 1 : (c == ']' || c == ')') ? -1 : 0;
        group += c;
    }
    if (!group.empty()) groups.push_back(std::move(group));
    return groups;
}

std::string joinedGroups(const std::vector<std::string>& groups) {
    std::string out;
    for (const std::string& group : groups) out += (out.empty() ? "" : " ") + group;
    return out;
}

// The names of an option as its help row shows them ("-h, --help").
std::string namesOf(const CLI::Option& option) {
    std::string names;
    for (const std::string& name : option.get_snames()) names += (names.empty() ? "-" : ", -") + name;
    for (const std::string& name : option.get_lnames()) names += (names.empty() ? "--" : ", --") + name;
    return names;
}

// Before "--", CLI11 would take -5 or --- for a word; they are options the command does not have.
const CLI::Validator kNoOption(
    [](const std::string& word) {
        return word.size() > 1 && word.front() == '-' ? "an option" : std::string();
    },
    "", "");

// As many words as anyone types.
constexpr int kManyWords = 1 << 24;

bool isFlagOption(const CLI::Option& option) {
    return option.get_items_expected_max() == 0;
}

}  // namespace

// CLI11 writes the help from the options it was given, in the house's layout: the usage lines,
// the description, the words, the options (its own help flag first), the closing lines; every
// line within 80 columns.
class CommandLine::Layout : public CLI::Formatter {
public:
    explicit Layout(const CommandLine& line) : line_(line) {}

    std::string make_help(const CLI::App* app, std::string, CLI::AppFormatMode) const override {
        std::vector<std::pair<std::string, std::string>> words, options;
        for (const CLI::Option* option : app->get_options()) {
            const std::string names = namesOf(*option);
            if (option->get_positional()) {
                words.emplace_back(option->get_name(true), option->get_description());
            } else {
                options.emplace_back(isFlagOption(*option) ? names : names + " " + option->get_type_name(),
                                     option->get_description());
            }
        }
        std::size_t width = 0;
        for (const auto& row : words) width = std::max(width, row.first.size() + 4);
        for (const auto& row : options) width = std::max(width, row.first.size() + 4);
        width = std::min(width, kMaxColumn);

        std::string text = line_.usage() + "\n";
        if (!app->get_description().empty()) text += fitted(app->get_description());
        if (!words.empty()) text += "\nArguments:\n";
        for (const auto& [left, help] : words) helpRow(text, left, help, width);
        text += "\nOptions:\n";
        for (const auto& [left, help] : options) helpRow(text, left, help, width);
        if (!app->get_footer().empty()) text += "\n" + fitted(app->get_footer());
        return text;
    }

private:
    const CommandLine& line_;
};

std::vector<std::string> usageForms(std::string_view name, std::string_view synopsis) {
    std::vector<std::vector<std::string>> alternatives(1);
    for (std::string& group : groupsOf(synopsis)) {
        if (group == "|") {
            alternatives.emplace_back();
        } else {
            alternatives.back().push_back(std::move(group));
        }
    }
    // An alternative without the command's name goes on from the first one's stem: the name and
    // the options before its first word.
    std::vector<std::string> stem;
    for (const std::string& group : alternatives.front()) {
        if (group != name && !group.starts_with("[-")) break;
        stem.push_back(group);
    }
    std::vector<std::string> forms;
    for (std::vector<std::string>& alternative : alternatives) {
        if (alternative.empty()) continue;
        if (alternative.front() != name) alternative.insert(alternative.begin(), stem.begin(), stem.end());
        forms.push_back(joinedGroups(alternative));
    }
    return forms;
}

std::string usageLines(std::string_view name, std::string_view synopsis, bool shortened) {
    static constexpr std::string_view kFirst = "Usage: vxcalc ", kMore = "  or:  vxcalc ";
    std::string out;
    const auto add = [&](std::string_view prefix, const std::string& form) {
        if (columnsOf(prefix) + columnsOf(form) <= kHelpWidth) {
            out += std::string(prefix) + form + '\n';
            return;
        }
        const std::vector<std::string> groups = groupsOf(form);
        std::string line(prefix);
        if (shortened) {
            // On one line, for help2man: the optional groups that do not fit become [OPTION]...
            static constexpr std::string_view kMoreOptions = " [OPTION]...";
            // The groups that are not optional stay; an optional one stays while it leaves room
            // for them and for [OPTION]...
            std::size_t required = 0;
            for (const std::string& group : groups)
                if (!group.starts_with('[')) required += 1 + columnsOf(group);
            bool dropped = false;
            for (const std::string& group : groups) {
                const bool optional = group.starts_with('[');
                if (!optional) required -= 1 + columnsOf(group);
                if (optional &&
                    (dropped ||
                     columnsOf(line) + 1 + columnsOf(group) + required + kMoreOptions.size() > kHelpWidth)) {
                    dropped = true;
                    continue;
                }
                line += (line.size() == prefix.size() ? "" : " ") + group;
            }
            out += line + (dropped ? std::string(kMoreOptions) : std::string()) + '\n';
            return;
        }
        // Wrapped between groups, the lines after the first under the command's first argument.
        const std::string indent(prefix.size() + name.size() + 1, ' ');
        for (const std::string& group : groups) {
            const bool first = line.size() == prefix.size();
            if (!first && columnsOf(line) + 1 + columnsOf(group) > kHelpWidth) {
                out += line + '\n';
                line = indent + group;
                continue;
            }
            line += (first ? "" : " ") + group;
        }
        out += line + '\n';
    };
    const std::string_view prefix = shortened ? kMore : kFirst;
    if (columnsOf(prefix) + columnsOf(synopsis) <= kHelpWidth) {
        add(prefix, std::string(synopsis));
        return out;
    }
    const std::vector<std::string> forms = usageForms(name, synopsis);
    for (std::size_t i = 0; i < forms.size(); ++i) add(i == 0 ? prefix : kMore, forms[i]);
    return out;
}

std::string fitted(std::string_view text) {
    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = text.find('\n', start);
        const std::size_t stop = end == std::string_view::npos ? text.size() : end;
        lines.push_back(text.substr(start, stop - start));
        start = stop + 1;
    }
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    std::string out;
    for (std::size_t i = 0; i < lines.size();) {
        const std::string_view line = lines[i];
        if (line.empty()) {
            out += '\n';
            ++i;
            continue;
        }
        const std::size_t leading = line.find_first_not_of(' ');
        if (leading == 0) {
            // A paragraph: the lines at the margin up to a blank or indented one, filled again.
            std::vector<std::string_view> words;
            for (; i < lines.size() && !lines[i].empty() && lines[i].front() != ' '; ++i) {
                const auto more = wordsOf(lines[i]);
                words.insert(words.end(), more.begin(), more.end());
            }
            fill(out, "", "", words);
            continue;
        }
        // An indented row: its left part stays, its text (and the lines indented under it) is
        // filled in its column.
        std::size_t column = leading;
        const std::size_t tokenEnd = line.find(' ', leading);
        if (tokenEnd != std::string_view::npos) {
            const std::size_t textStart = line.find_first_not_of(' ', tokenEnd);
            if (textStart != std::string_view::npos && textStart - tokenEnd >= 2) column = textStart;
        }
        std::vector<std::string_view> words = wordsOf(line.substr(column));
        for (++i; column > leading && i < lines.size() && lines[i].size() > column &&
                  lines[i].find_first_not_of(' ') == column;
             ++i) {
            const auto more = wordsOf(lines[i]);
            words.insert(words.end(), more.begin(), more.end());
        }
        fill(out, std::string(line.substr(0, column)), std::string(column, ' '), words);
    }
    return out;
}

CommandLine::CommandLine(const Command& command)
    : command_(command), app_(std::make_unique<CLI::App>("", "vxcalc " + std::string(command.name))) {
    // What CLI11 leaves over is refused: an option the command does not have, a word too many.
    app_->validate_positionals();
    app_->set_help_flag("-h,--help", "print this help");
    app_->option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app_->formatter(std::make_shared<Layout>(*this));
}

CommandLine::~CommandLine() = default;

void CommandLine::describe(std::string description, std::string footer) {
    app_->description(std::move(description));
    app_->footer(std::move(footer));
}

void CommandLine::flag(const std::string& name, bool& value, const std::string& help) {
    app_->add_flag(name, value, help);
}

void CommandLine::value(const std::string& name, std::string& value, const std::string& label,
                        const std::string& needs, const std::string& help) {
    app_->add_option(name, value, help)->type_name(label);
    values_.push_back({name, needs, &value});
}

void CommandLine::words(const std::string& label, std::vector<std::string>& words, const std::string& help) {
    // One word at a time, so that CLI11 takes a word written as [a,b] as typed, not as a list.
    wordsOption_ = app_->add_option(label, words, help)
                       ->expected(kManyWords)
                       ->allow_extra_args(false)
                       ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
                       ->check(kNoOption);
    manyWords_ = &words;
}

void CommandLine::word(const std::string& label, std::string& word, const std::string& help) {
    wordsOption_ = app_->add_option(label, word, help)->check(kNoOption);
    oneWord_ = &word;
}

bool CommandLine::asksForHelp(const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        if (arg == "--") return false;
        if (arg == "-h" || arg == "--help") return true;
    }
    return false;
}

const CommandLine::ValueOption* CommandLine::valueOption(std::string_view name) const {
    const auto found = std::ranges::find(values_, name, &ValueOption::name);
    return found == values_.end() ? nullptr : &*found;
}

bool CommandLine::isFlag(std::string_view name) const {
    const CLI::Option* option = app_->get_option_no_throw(std::string(name));
    return option != nullptr && isFlagOption(*option) && option != app_->get_help_ptr();
}

Status CommandLine::read(const std::vector<std::string>& args) {
    const auto dashes = std::ranges::find(args, "--");
    std::vector<std::string> options(args.begin(), dashes);
    const auto needs = [](const ValueOption& option) {
        return Status::failure(option.name + " needs " + option.needs);
    };

    // CLI11 would take a flag's --metric=0 as "not metric", and the next argument as the value
    // of an empty --dir=.
    for (const std::string& arg : options) {
        const std::size_t equals = arg.find('=');
        if (!arg.starts_with("--") || equals == std::string::npos) continue;
        const std::string_view name = std::string_view(arg).substr(0, equals);
        if (isFlag(name)) return Status::failure(std::string(name) + " takes no value ('" + arg + "')");
        const ValueOption* option = valueOption(name);
        if (option && equals + 1 == arg.size()) return needs(*option);
    }

    std::ranges::reverse(options);  // CLI11 takes its arguments from the back
    try {
        app_->parse(options);
    } catch (const CLI::ExtrasError&) {
        // An option the command does not have comes before a word too many.
        const std::vector<std::string> extras = app_->remaining();
        for (const std::string& extra : extras) {
            if (extra.size() > 1 && extra.front() == '-')
                return Status::failure("unknown option '" + extra + "'");
        }
        return unexpected(extras.front());
    } catch (const CLI::ArgumentMismatch& mismatch) {
        // A value option that ends the arguments; CLI11 names it first.
        const std::string_view what = mismatch.what();
        for (const ValueOption& option : values_) {
            if (what.starts_with(option.name + ":")) return needs(option);
        }
        return Status::failure(mismatch.what());
    } catch (const CLI::ParseError& error) {
        return Status::failure(error.what());
    }
    for (const ValueOption& option : values_) {
        if (app_->count(option.name) > 0 && option.value->empty()) return needs(option);
    }

    // The words after "--" are never options, so CLI11 does not see them.
    std::vector<std::string> after(dashes == args.end() ? dashes : dashes + 1, args.end());
    if (manyWords_ != nullptr) {
        manyWords_->insert(manyWords_->end(), after.begin(), after.end());
        return Status::ok();
    }
    if (oneWord_ != nullptr && wordsOption_->count() == 0) {
        if (after.empty()) return Status::failure(wordsOption_->get_name(true) + " is missing");
        *oneWord_ = after.front();
        after.erase(after.begin());
    }
    if (!after.empty()) return unexpected(after.front());
    return Status::ok();
}

Status CommandLine::unexpected(const std::string& word) const {
    return Status::failure("unexpected argument '" + word + "'" +
                           (oneWord_ != nullptr ? " after " + wordsOption_->get_name(true) : std::string()));
}

CommandLine::Declared CommandLine::declared() const {
    Declared out;
    for (const CLI::Option* option : app_->get_options()) {
        if (option == app_->get_help_ptr() || option->get_positional()) continue;
        if (isFlagOption(*option)) {
            out.flags.push_back(namesOf(*option));
        } else {
            out.values.emplace_back(namesOf(*option), option->get_type_name());
        }
    }
    if (wordsOption_ != nullptr) out.wordsLabel = wordsOption_->get_name(true);
    out.wordChoices = wordChoices_;
    return out;
}

std::string CommandLine::usage() const {
    std::string lines = usageLines(command_.name, command_.synopsis, false);
    lines.pop_back();  // the caller ends the line
    return lines;
}

std::string CommandLine::help() const {
    return app_->help();
}

std::optional<int> wholeNumber(std::string_view text, int lowest, int highest) {
    int number = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || result.ec != std::errc{} || result.ptr != text.data() + text.size() ||
        number < lowest || number > highest)
        return std::nullopt;
    return number;
}

void helpRow(std::string& help, std::string_view left, std::string_view text, std::size_t width) {
    std::string line = "  " + std::string(left);
    if (columnsOf(line) + 2 > width) {
        help += line + "\n";
        line.clear();
    }
    line.append(width - columnsOf(line), ' ');
    fill(help, line, std::string(width, ' '), wordsOf(text));
}

}  // namespace vx::cli
