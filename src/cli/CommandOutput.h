// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a command's option sends its output (--svg, --png, --pdf, --deck, --sweep, --out):
// "-" is the command's standard output; a FIFO or a character device is written straight
// through; a file is replaced only once the whole output was written (platform::OutputFile).

#include <iosfwd>
#include <string>
#include <string_view>

#include "base/Status.h"

namespace vx::cli {

inline constexpr std::string_view kStandardOutput = "-";

// The whole of `bytes` to `target`; a write that failed gives the system's reason.
Status writeCommandOutput(const std::string& target, std::string_view bytes, std::ostream& out);

// The line a command prints for an output it wrote: the absolute path of a file, nothing for
// the standard output.
std::string writtenLine(const std::string& target);

}  // namespace vx::cli
