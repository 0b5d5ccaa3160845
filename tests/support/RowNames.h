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
