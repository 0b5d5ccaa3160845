// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The results file vx.csv: one quoted line per saved design, a header line first.

#include <filesystem>
#include <string>
#include <string_view>

#include "base/Status.h"
#include "calc/Record.h"
#include "files/ResultsText.h"

namespace vx::files {

// Appends the design line to vx.csv in the folder, writing the header line first when the
// file is new (or empty), and a CR LF first when its last byte is not a line end. Holds an exclusive write
// lock for the append only, never truncates earlier lines, and on a failure puts the file back to its earlier
// length and says why.
Status appendResults(const std::filesystem::path& folder, const Record& record, std::string_view designer);

}  // namespace vx::files
