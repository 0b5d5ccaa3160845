// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one reader of a whole file, for every room.

#include <filesystem>
#include <optional>
#include <string>

#include "base/Status.h"

namespace vx {

// The whole content of a file. A missing file is no error (nothing): the caller says what that
// means (a file about to be written from nothing, a body that is not there). A file that is there
// but is no regular file or cannot be read is one, so that rewriting it from nothing never loses
// its other lines; a pipe in the file's place never holds the program up.
Result<std::optional<std::string>> readWholeFile(const std::filesystem::path& path);

}  // namespace vx
