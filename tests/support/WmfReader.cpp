// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/WmfReader.h"

#include <algorithm>
#include <optional>
#include <sstream>

namespace vx::testing {

namespace {

std::uint16_t word(const std::string& b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[at]) |
                                      (static_cast<std::uint8_t>(b[at + 1]) << 8));
}

struct Object {
    std::uint16_t kind = 0;  // creating function
    WmfRecord record;
};

}  // namespace

WmfContents readWmf(const std::string& b) {
    WmfContents c;
    auto error = [&](const std::string& e) { c.errors.push_back(e); };
    if (b.size() < 22 + 18) {
        error("too short");
        return c;
    }
    c.key = word(b, 0) | (std::uint32_t{word(b, 2)} << 16);
    c.left = static_cast<std::int16_t>(word(b, 6));
    c.top = static_cast<std::int16_t>(word(b, 8));
    c.right = static_cast<std::int16_t>(word(b, 10));
    c.bottom = static_cast<std::int16_t>(word(b, 12));
    c.unitsPerInch = word(b, 14);
    for (std::size_t i = 0; i < 10; ++i) c.expectedChecksum ^= word(b, 2 * i);
    c.checksum = word(b, 20);
    c.type = word(b, 22);
    c.headerWords = word(b, 24);
    c.version = word(b, 26);
    c.fileWords = word(b, 28) | (std::uint32_t{word(b, 30)} << 16);
    c.objects = word(b, 32);
    c.maxRecord = word(b, 34) | (std::uint32_t{word(b, 36)} << 16);
    if (b.size() % 2 != 0) error("odd file size");

    std::vector<std::optional<Object>> table;
    std::optional<Object> font;
    std::size_t at = 22 + 18;
    c.walkedWords = 9;
    bool sawEof = false;
    while (at < b.size()) {
        if (at + 6 > b.size()) {
            error("truncated record header");
            break;
        }
        WmfRecord r;
        r.words = word(b, at) | (std::uint32_t{word(b, at + 2)} << 16);
        r.function = word(b, at + 4);
        if (r.words < 3 || at + 2 * std::size_t{r.words} > b.size()) {
            std::ostringstream s;
            s << "bad record size " << r.words << " at " << at;
            error(s.str());
            break;
        }
        r.params.assign(b.begin() + static_cast<std::ptrdiff_t>(at + 6),
                        b.begin() + static_cast<std::ptrdiff_t>(at + 2 * std::size_t{r.words}));
        at += 2 * std::size_t{r.words};
        c.walkedWords += r.words;
        c.largestRecord = std::max(c.largestRecord, r.words);
        ++c.counts[r.function];
        c.records.push_back(r);
        const std::uint16_t f = r.function;
        if (f == 0x0000) {
            sawEof = true;
            if (r.words != 3) error("EOF size");
            break;
        }
        if (f == 0x02FA || f == 0x02FB || f == 0x02FC) {
            auto free =
                std::find_if(table.begin(), table.end(), [](const auto& o) { return !o.has_value(); });
            if (free == table.end()) free = table.insert(table.end(), std::nullopt);
            *free = Object{f, r};
            c.objectsNeeded = std::max(c.objectsNeeded, static_cast<int>(table.size()));
        } else if (f == 0x012D || f == 0x01F0) {
            const std::size_t index = r.u16(0);
            if (index >= table.size() || !table[index]) {
                error("object " + std::to_string(index) + " is not alive");
                continue;
            }
            if (f == 0x01F0) {
                table[index].reset();
            } else if (table[index]->kind == 0x02FB) {
                font = table[index];
            }
        } else if (f == 0x0A32) {
            WmfText t;
            t.y = r.i16(0);
            t.x = r.i16(1);
            const int length = r.i16(2);
            const int options = r.u16(3);
            std::size_t offset = 8 + ((options & 0x0006) != 0 ? 8 : 0);
            t.bytes.assign(
                r.params.begin() + static_cast<std::ptrdiff_t>(offset),
                r.params.begin() + static_cast<std::ptrdiff_t>(offset + static_cast<std::size_t>(length)));
            const std::size_t dxWord = (offset + static_cast<std::size_t>(length) + 1) / 2;
            if (r.params.size() / 2 >= dxWord + static_cast<std::size_t>(length)) {
                for (int i = 0; i < length; ++i) t.dx.push_back(r.i16(dxWord + static_cast<std::size_t>(i)));
            }
            if (font) {
                const WmfRecord& fr = font->record;
                t.fontHeight = fr.i16(0);
                t.fontWeight = fr.i16(4);
                t.fontCharset = fr.params.at(13);
                for (std::size_t i = 18; i < fr.params.size() && fr.params[i] != 0; ++i)
                    t.face += char(fr.params[i]);
            } else {
                error("text without a font");
            }
            c.texts.push_back(t);
        }
    }
    if (!sawEof) error("no EOF record");
    if (at != b.size()) error("bytes after EOF");
    return c;
}

}  // namespace vx::testing
