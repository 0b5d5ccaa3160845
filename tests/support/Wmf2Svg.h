// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An independent reader of metafiles: libwmf's wmf2svg, run on a file.

#include <filesystem>
#include <string>

#include "support/ProgramRun.h"
#include "support/TestFiles.h"

namespace vx::testing {

struct SvgOfMetafile {
    ProgramRun run;   // the reader's exit status and messages
    std::string svg;  // empty when it wrote none
};

// Reads wmf, writing the SVG beside it.
inline SvgOfMetafile wmf2svg(const std::filesystem::path& wmf) {
    std::filesystem::path svg = wmf;
    svg.replace_extension(".svg");
    SvgOfMetafile result{runTool("wmf2svg", {"-o", svg.string(), wmf.string()}), {}};
    result.svg = slurp(svg);
    return result;
}

// The characters an SVG text stands for: its entities read back.
inline std::string xmlText(const std::string& text) {
    static const std::pair<const char*, char> kEntities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        bool replaced = false;
        if (text[i] == '&') {
            for (const auto& [entity, character] : kEntities) {
                if (text.compare(i, std::char_traits<char>::length(entity), entity) == 0) {
                    out += character;
                    i += std::char_traits<char>::length(entity);
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) out += text[i++];
    }
    return out;
}

// The texts of an SVG the reader wrote, run together in file order: it writes every character
// placed by its own advance as a text element of its own, so their contents in order give back
// the page's texts.
inline std::string svgTexts(const std::string& svg) {
    std::string text;
    for (auto at = svg.find("<text"); at != std::string::npos; at = svg.find("<text", at + 1)) {
        const auto open = svg.find('>', at);
        const auto close = svg.find("</text>", open);
        if (open == std::string::npos || close == std::string::npos) break;
        text += xmlText(svg.substr(open + 1, close - open - 1));
    }
    return text;
}

}  // namespace vx::testing
