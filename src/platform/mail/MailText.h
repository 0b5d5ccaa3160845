// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text helpers for handing mails to programs that take plain UTF-8 text.

#include <string>
#include <string_view>

namespace vx::platform {

// The readable text of an HTML body: tags dropped, line breaks where the HTML breaks lines,
// runs of blanks made one, the common character references decoded. An empty page gives "".
std::string htmlToPlainText(std::string_view html);

// `text` itself when it is valid UTF-8, else read as ISO-8859-1 (the HTML page's own charset).
std::string ensureUtf8(std::string_view text);

}  // namespace vx::platform
