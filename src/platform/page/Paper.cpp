// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/page/Paper.h"

#include <langinfo.h>

#include <clocale>
#include <cstdint>

namespace vx::platform {

PaperSize paperSize(Paper paper) {
    // 210 by 297 mm is 8.268 by 11.693 in.
    return paper == Paper::Letter ? PaperSize{8500, 11000} : PaperSize{8268, 11693};
}

std::string_view paperName(Paper paper) {
    return paper == Paper::Letter ? "letter" : "a4";
}

std::string_view paperWords(Paper paper) {
    return paper == Paper::Letter ? "Letter" : "A4";
}

std::optional<Paper> paperByName(std::string_view name) {
    for (Paper paper : {Paper::A4, Paper::Letter})
        if (name == paperName(paper)) return paper;
    return std::nullopt;
}

Paper paperOfHeight(int millimetres) {
    return millimetres == 279 ? Paper::Letter : Paper::A4;
}

Paper localePaper() {
#ifdef _NL_PAPER_HEIGHT
    // glibc gives LC_PAPER's height as a number in the pointer's bits.
    const char* category = std::setlocale(LC_PAPER, nullptr);
    if (category == nullptr) return Paper::A4;
    const auto height = static_cast<int>(reinterpret_cast<std::intptr_t>(nl_langinfo(_NL_PAPER_HEIGHT)));
    return paperOfHeight(height);
#else
    return Paper::A4;
#endif
}

}  // namespace vx::platform
