// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Names for the rows of a table test, so that each row is a test of its own: it runs alone
// (--gtest_filter='*/its_name') and a failure names it.
//
//     INSTANTIATE_TEST_SUITE_P(Rows, SomeTest, ::testing::ValuesIn(kRows), rowNames(kRows, &Row::name));

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vx::testing {

// The words of `text` joined by '_', every run of other characters one '_' (a test's name takes
// letters, digits and '_' only); "empty" for a text with no word.
inline std::string testName(std::string_view text) {
    std::string name;
    bool gap = false;
    for (const char ch : text) {
        if (std::isalnum(static_cast<unsigned char>(ch))) {
            if (gap && !name.empty()) name += '_';
            name += ch;
            gap = false;
        } else {
            gap = true;
        }
    }
    return name.empty() ? std::string("empty") : name;
}

// A name for a command line, its marks spelt out so that lines that differ in them differ in
// their names: "save --dir= F=1" is save_dir_is_F_is_1, "users add ' '" users_add_blank,
// "calc F=-7.1" calc_F_is_minus_7_point_1, "load a.ini" load_a_ini, "working-copy" working_copy;
// an empty word is "empty", an option's "--" is dropped.
inline std::string commandLineName(const std::vector<std::string>& words) {
    const auto digit = [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)) != 0; };
    const auto alpha = [](char ch) { return std::isalpha(static_cast<unsigned char>(ch)) != 0; };
    std::string spelt;
    for (const std::string& word : words) {
        if (word.empty()) spelt += " empty ";
        const std::size_t first = word.starts_with("--") ? 2 : 0;
        for (std::size_t i = first; i < word.size(); ++i) {
            const char next = i + 1 < word.size() ? word[i + 1] : ' ';
            switch (word[i]) {
                case '=':
                    spelt += " is ";
                    break;
                case ',':
                    spelt += " comma ";
                    break;
                case ' ':
                    spelt += " blank ";
                    break;
                case '.':
                    spelt += digit(next) || (i > 0 && digit(word[i - 1])) ? " point " : " ";
                    break;
                case '-':
                    spelt += i > first && alpha(word[i - 1]) && alpha(next) ? " " : " minus ";
                    break;
                default:
                    spelt += word[i];
            }
        }
        spelt += ' ';
    }
    return testName(spelt);
}

// A name generator for the rows of `rows`: each row's name by `nameOf` as testName makes it; a row
// whose name an earlier row already has gets its count after it ("_2nd", "_3rd").
template <typename Row, std::size_t N, typename NameOf>
auto rowNames(const Row (&rows)[N], NameOf nameOf) {
    return [&rows, nameOf](const ::testing::TestParamInfo<Row>& info) {
        const auto nameAt = [&](std::size_t i) {
            return testName(std::string(std::invoke(nameOf, rows[i])));
        };
        const std::string name = nameAt(info.index);
        int same = 1;
        for (std::size_t i = 0; i < info.index; ++i) same += nameAt(i) == name;
        if (same == 1) return name;
        const char* suffix = same == 2 ? "nd" : same == 3 ? "rd" : "th";
        return name + "_" + std::to_string(same) + suffix;
    };
}

}  // namespace vx::testing
