// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pictures of a report document read back: each picture group's data, the page metafile
// after its placeable header, as bytes (libwmf reads them as they are).

#include <string>
#include <vector>

namespace vx::testing {

inline std::vector<std::string> rtfPictures(const std::string& rtf) {
    std::vector<std::string> pictures;
    const std::string identity = "\\blipuid b09f3721717b6ae0a7a87d";
    for (auto at = rtf.find(identity); at != std::string::npos; at = rtf.find(identity, at)) {
        const auto from = rtf.find("}\r\n", at);
        if (from == std::string::npos) break;
        at = rtf.find("}}", from + 3);
        if (at == std::string::npos) break;
        std::string bytes;
        for (std::size_t i = from + 3; i + 1 < at; ++i) {
            if (rtf[i] == '\r' || rtf[i] == '\n') continue;
            bytes += static_cast<char>(std::stoi(rtf.substr(i, 2), nullptr, 16));
            ++i;
        }
        pictures.push_back(std::move(bytes));
    }
    return pictures;
}

}  // namespace vx::testing
