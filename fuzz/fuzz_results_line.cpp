// SPDX-License-Identifier: GPL-3.0-or-later
// The results file line writer: any 37 fields (quotes, commas, blanks, control bytes) make
// one line that a CSV reader splits back into the 37 fields written, trailing blanks removed.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "files/ResultsFile.h"

namespace {

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "invariant failed: %s\n", what);
        std::abort();
    }
}

// A strict reader of one line of quoted fields.
bool parseLine(const std::string& line, std::vector<std::string>& fields) {
    if (line.size() < 2 || line.compare(line.size() - 2, 2, "\r\n") != 0) return false;
    std::size_t i = 0;
    const std::size_t end = line.size() - 2;
    while (true) {
        if (i >= end || line[i] != '"') return false;
        ++i;
        std::string field;
        while (true) {
            if (i >= end) return false;
            if (line[i] == '"') {
                if (i + 1 < end && line[i + 1] == '"') {
                    field += '"';
                    i += 2;
                    continue;
                }
                ++i;
                break;
            }
            field += line[i++];
        }
        fields.push_back(field);
        if (i == end) return true;
        if (line[i] != ',') return false;
        ++i;
    }
}

std::string withoutTrailingBlanks(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Fields are separated by 0xFF bytes in the input; missing ones are empty.
    std::array<std::string, vx::files::kResultsFieldCount> fields;
    std::size_t f = 0;
    for (std::size_t i = 0; i < size && f < fields.size(); ++i) {
        if (data[i] == 0xFF) {
            ++f;
        } else {
            fields[f] += static_cast<char>(data[i]);
        }
    }
    const std::string line = vx::files::resultsLine(fields);
    std::vector<std::string> back;
    check(parseLine(line, back), "line parses as 37 quoted fields");
    check(back.size() == fields.size(), "37 fields");
    for (std::size_t i = 0; i < fields.size(); ++i) {
        check(back[i] == withoutTrailingBlanks(fields[i]), "field reads back without its trailing blanks");
    }
    return 0;
}
