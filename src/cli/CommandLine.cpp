// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CommandLine.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>

namespace vx::cli {

namespace {

// Help lists put their text in one column, as far right as the longest name needs, up to here.
constexpr std::size_t kMaxColumn = 18;

}  // namespace

CommandLine::CommandLine(const Command& command)
    : command_(command), app_(std::make_unique<CLI::App>("", "vxcalc " + std::string(command.name))) {
    // The words are taken from what CLI11 leaves: it would split a word written as [a,b] into
    // a list and take -5 for a number, where a design file or a name must arrive as typed.
    app_->allow_extras();
    app_->set_help_flag();
    app_->option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

CommandLine::~CommandLine() = default;

void CommandLine::describe(std::string description, std::string footer) {
    description_ = std::move(description);
    footer_ = std::move(footer);
}

void CommandLine::flag(const std::string& name, bool& value, const std::string& help) {
    app_->add_flag(name, value, help);
    flags_.push_back(name);
    optionRows_.emplace_back(name, help);
}

void CommandLine::value(const std::string& name, std::string& value, const std::string& label,
                        const std::string& needs, const std::string& help) {
    app_->add_option(name, value, help);
    values_.push_back({name, needs, &value});
    optionRows_.emplace_back(name + " " + label, help);
}

void CommandLine::words(const std::string& label, std::vector<std::string>& words, const std::string& help) {
    words_ = {label, help, &words, nullptr};
    hasWords_ = true;
}

void CommandLine::word(const std::string& label, std::string& word, const std::string& help) {
    words_ = {label, help, nullptr, &word};
    hasWords_ = true;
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
    return std::ranges::find(flags_, name) != flags_.end();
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

    std::vector<std::string> words;
    for (const std::string& extra : app_->remaining()) {
        if (extra.size() > 1 && extra.front() == '-')
            return Status::failure("unknown option '" + extra + "'");
        words.push_back(extra);
    }
    if (dashes != args.end()) words.insert(words.end(), dashes + 1, args.end());
    return takeWords(std::move(words));
}

Status CommandLine::takeWords(std::vector<std::string> words) {
    if (!hasWords_) {
        if (!words.empty()) return Status::failure("unexpected argument '" + words.front() + "'");
        return Status::ok();
    }
    if (words_.many) {
        *words_.many = std::move(words);
        return Status::ok();
    }
    if (words.empty()) return Status::failure(words_.label + " is missing");
    if (words.size() > 1)
        return Status::failure("unexpected argument '" + words[1] + "' after " + words_.label);
    *words_.one = std::move(words.front());
    return Status::ok();
}

std::string CommandLine::usage() const {
    return "Usage: vxcalc " + std::string(command_.synopsis);
}

std::string CommandLine::help() const {
    std::vector<std::pair<std::string, std::string>> options = {{"-h, --help", "print this help"}};
    options.insert(options.end(), optionRows_.begin(), optionRows_.end());
    std::size_t width = 0;
    for (const auto& option : options) width = std::max(width, option.first.size() + 4);
    if (hasWords_) width = std::max(width, words_.label.size() + 4);
    width = std::min(width, kMaxColumn);

    std::string text = usage() + "\n";
    if (!description_.empty()) text += description_ + "\n";
    if (hasWords_) {
        text += "\nArguments:\n";
        helpRow(text, words_.label, words_.help, width);
    }
    text += "\nOptions:\n";
    for (const auto& [left, line] : options) helpRow(text, left, line, width);
    if (!footer_.empty()) text += "\n" + footer_ + "\n";
    return text;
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
    if (line.size() + 2 > width) {
        help += line + "\n";
        line.clear();
    }
    line.resize(width, ' ');
    help += line;
    for (char c : text) {
        help += c;
        if (c == '\n') help.append(width, ' ');
    }
    help += '\n';
}

}  // namespace vx::cli
