// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The results file's text: its columns, its header line and a design's line. ResultsFile.h
// appends them to vx.csv; the web page downloads the same lines.

#include <array>
#include <string>
#include <string_view>

#include "calc/Record.h"

namespace vx::files {

inline constexpr std::string_view kResultsFileName = "vx.csv";
inline constexpr std::size_t kResultsFieldCount = 37;  // 36 values and MEMO

struct ResultsColumn {
    std::string_view header;
    Field field;
};

// The 36 value columns in file order; MEMO, the designer, follows them.
const std::array<ResultsColumn, 36>& resultsColumns();

// One line: every field in double quotes, inner quotes doubled, trailing blanks removed,
// separated by commas and ended by CR LF.
std::string resultsLine(const std::array<std::string, kResultsFieldCount>& fields);

// The header line: the 36 header texts and an empty field 37.
std::string resultsHeaderLine();
// The design line of a record (WR its working value) and the designer's USER text, in which a
// control character (a line break, a tab) becomes a blank.
std::string resultsDesignLine(const Record& record, std::string_view designer);

}  // namespace vx::files
