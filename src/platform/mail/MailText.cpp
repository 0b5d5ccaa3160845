// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/mail/MailText.h"

#include <glib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdint>

#include "base/Text.h"

namespace vx::platform {

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    std::ranges::transform(out, out.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

void appendUtf8(std::string& out, std::uint32_t cp) {
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes the reference starting at html[i] == '&' into out; returns the characters used,
// or 0 when it is no reference (the '&' then stands for itself).
std::size_t decodeReference(std::string_view html, std::size_t i, std::string& out) {
    const auto semi = html.find(';', i);
    if (semi == std::string_view::npos || semi - i > 10) return 0;
    const std::string_view name = html.substr(i + 1, semi - i - 1);
    if (!name.empty() && name[0] == '#') {
        std::uint32_t cp = 0;
        const bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
        const std::string_view digits = name.substr(hex ? 2 : 1);
        const auto [end, ec] =
            std::from_chars(digits.data(), digits.data() + digits.size(), cp, hex ? 16 : 10);
        if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) return 0;
        appendUtf8(out, cp);
        return semi - i + 1;
    }
    static constexpr std::array<std::pair<std::string_view, std::uint32_t>, 6> kNamed{
        {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}, {"nbsp", ' '}}};
    for (const auto& [n, cp] : kNamed) {
        if (lower(name) == n) {
            appendUtf8(out, cp);
            return semi - i + 1;
        }
    }
    return 0;
}

bool breaksLine(const std::string& tag) {
    static constexpr std::array<std::string_view, 14> kBlocks{
        "br", "p", "div", "tr", "li", "h1", "h2", "h3", "h4", "h5", "h6", "table", "hr", "blockquote"};
    return std::ranges::find(kBlocks, tag) != kBlocks.end();
}

}  // namespace

std::string htmlToPlainText(std::string_view html) {
    std::string text;
    bool pendingSpace = false;
    std::size_t i = 0;
    while (i < html.size()) {
        const char c = html[i];
        if (c == '<') {
            if (html.substr(i, 4) == "<!--") {
                const auto end = html.find("-->", i + 4);
                i = end == std::string_view::npos ? html.size() : end + 3;
                continue;
            }
            const auto close = html.find('>', i);
            if (close == std::string_view::npos) break;
            std::string_view inner = html.substr(i + 1, close - i - 1);
            const bool closing = !inner.empty() && inner[0] == '/';
            if (closing) inner.remove_prefix(1);
            const auto nameEnd = inner.find_first_of(" \t\r\n/>");
            const std::string tag = lower(inner.substr(0, nameEnd));
            i = close + 1;
            if (!closing && (tag == "head" || tag == "script" || tag == "style" || tag == "title")) {
                // Nothing inside these is shown.
                const std::string endTag = "</" + tag;
                std::size_t j = i;
                while (j < html.size() && lower(html.substr(j, endTag.size())) != endTag) ++j;
                const auto after = html.find('>', j);
                i = after == std::string_view::npos ? html.size() : after + 1;
            } else if (breaksLine(tag)) {
                text += '\n';
                pendingSpace = false;
            }
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            pendingSpace = !text.empty() && text.back() != '\n';
            ++i;
            continue;
        }
        if (pendingSpace) text += ' ';
        pendingSpace = false;
        if (c == '&') {
            if (const std::size_t used = decodeReference(html, i, text)) {
                i += used;
                continue;
            }
        }
        text += c;
        ++i;
    }
    // Blanks at line ends go, and no more than one empty line in a row stays.
    std::string out;
    std::size_t newlines = 0;
    for (char c : text) {
        if (c == '\n') {
            out.resize(rtrim(out).size());
            ++newlines;
            continue;
        }
        if (!out.empty()) out.append(std::min<std::size_t>(newlines, 2), '\n');
        newlines = 0;
        if (c == ' ' && (out.empty() || out.back() == '\n')) continue;
        out += c;
    }
    out.resize(rtrim(out).size());
    return out;
}

std::string ensureUtf8(std::string_view text) {
    if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return std::string(text);
    std::string out;
    for (char c : text) appendUtf8(out, static_cast<unsigned char>(c));
    return out;
}

}  // namespace vx::platform
