// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two paper sizes a page printed at its true size is laid out for, and which one the
// system's locale uses.

#include <cstdint>
#include <optional>
#include <string_view>

namespace vx::platform {

enum class Paper : std::uint8_t { A4, Letter };

// In thousandths of an inch, as a page's width and height: A4 210 by 297 mm, Letter 8.5 by 11 in.
struct PaperSize {
    int width = 0;
    int height = 0;
};
PaperSize paperSize(Paper paper);

// "a4" and "letter", as the command line takes them; "A4" and "Letter" as a window says them.
std::string_view paperName(Paper paper);
std::string_view paperWords(Paper paper);
std::optional<Paper> paperByName(std::string_view name);

// The paper of the locale's LC_PAPER (the program sets its locale from the environment, as every
// Qt program does): Letter where its height is 279 mm, A4 everywhere else.
Paper localePaper();
// The paper for a height in millimetres as the locale gives it.
Paper paperOfHeight(int millimetres);

}  // namespace vx::platform
