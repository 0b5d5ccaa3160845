// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The 8-bit text of Windows metafiles.

#include <string>
#include <string_view>

namespace vx::platform {

// UTF-8 to Windows code page 1252. Characters the code page lacks, control characters and
// malformed UTF-8 sequences become '?', one for each character or bad byte.
std::string toWindows1252(std::string_view utf8);

}  // namespace vx::platform
