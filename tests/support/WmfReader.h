// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A strict reader of the metafiles the writer makes, for the tests: walks every record to
// EOF, keeps the object table as readers do and collects what was drawn.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vx::testing {

struct WmfRecord {
    std::uint32_t words = 0;
    std::uint16_t function = 0;
    std::vector<std::uint8_t> params;
    std::int16_t i16(std::size_t word) const {
        return static_cast<std::int16_t>(params.at(2 * word) | (params.at(2 * word + 1) << 8));
    }
    std::uint16_t u16(std::size_t word) const { return static_cast<std::uint16_t>(i16(word)); }
    std::uint32_t u32(std::size_t word) const { return u16(word) | (std::uint32_t{u16(word + 1)} << 16); }
};

struct WmfText {
    int x = 0, y = 0;
    std::string bytes;
    std::vector<int> dx;
    int fontHeight = 0, fontWeight = 0, fontCharset = -1;
    std::string face;
};

struct WmfContents {
    std::vector<std::string> errors;  // empty when the file is sound
    // Placeable header.
    std::uint32_t key = 0;
    int left = 0, top = 0, right = 0, bottom = 0, unitsPerInch = 0;
    std::uint16_t checksum = 0, expectedChecksum = 0;
    // META_HEADER.
    int type = 0, headerWords = 0, version = 0, objects = 0;
    std::uint32_t fileWords = 0, maxRecord = 0;
    // Found by walking.
    std::uint32_t walkedWords = 0, largestRecord = 0;
    int objectsNeeded = 0;
    std::vector<WmfRecord> records;
    std::vector<WmfText> texts;
    std::map<std::uint16_t, int> counts;  // records per function
};

WmfContents readWmf(const std::string& bytes);

}  // namespace vx::testing
