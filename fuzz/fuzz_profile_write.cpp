// SPDX-License-Identifier: GPL-3.0-or-later
// The profile writer: any file plus any sequence of writes. Every written key reads back its
// value, every line that no write touched is still there byte for byte and in order, and
// writing the same value twice changes nothing.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/files/ProfileFile.h"

namespace {

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "invariant failed: %s\n", what);
        std::abort();
    }
}

// Lines with their ends, as they stand in the bytes.
std::vector<std::string> lines(const std::string& bytes) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n'))) {
            out.push_back(bytes.substr(start, i + 1 - start));
            start = i + 1;
        }
    }
    if (start < bytes.size()) out.push_back(bytes.substr(start));
    return out;
}

// The reader's blanks: tab, space, CR, LF, VT, FF and Ctrl-Z.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == '\x1A';
}

std::string strip(std::string line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    return line;
}

// Names and values a program writes: a small alphabet so that names collide often, and
// values without line ends, leading blanks or enclosing quotes (which a read cannot keep).
std::string name(const std::uint8_t*& p, const std::uint8_t* end, const char* alphabet, std::size_t n) {
    std::string out;
    std::size_t length = p < end ? 1 + *p++ % 3 : 1;
    for (std::size_t i = 0; i < length && p < end; ++i) out += alphabet[*p++ % n];
    if (out.empty()) out = "K";
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The input is the file's bytes, a 0x00 byte, then the writes.
    std::size_t split = 0;
    while (split < size && data[split] != 0) ++split;
    std::string original(reinterpret_cast<const char*>(data), split);
    const std::uint8_t* p = data + (split < size ? split + 1 : split);
    const std::uint8_t* end = data + size;

    vx::platform::ProfileFile profile(original);
    std::map<std::pair<std::string, std::string>, std::string> written;
    std::vector<std::pair<std::string, std::string>> order;
    while (p < end && order.size() < 16) {
        std::string section = name(p, end, "VXvx", 4);
        std::string key = name(p, end, "FCDfcd", 6);
        std::string value;
        std::size_t length = p < end ? *p++ % 8 : 0;
        for (std::size_t i = 0; i < length && p < end; ++i) {
            char c = static_cast<char>(*p++ % 95 + 32);
            value += c;
        }
        while (!value.empty() && value.front() == ' ') value.erase(0, 1);
        while (true) {
            while (!value.empty() && value.back() == ' ') value.pop_back();
            if (value.size() < 2 || value.front() != '"' || value.back() != '"') break;
            value.pop_back();
        }

        std::string upperSection = section, upperKey = key;
        for (auto& c : upperSection) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        for (auto& c : upperKey) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

        profile.set(section, key, value);
        const std::string after = profile.bytes();
        check(profile.value(section, key).value_or("\x01") == value, "a written key reads back its value");
        check(!profile.set(section, key, value), "the same value again changes nothing");
        check(profile.bytes() == after, "the bytes stay as they were");
        written[{upperSection, upperKey}] = value;
        order.emplace_back(upperSection, upperKey);
    }

    // Every earlier write still reads back (a later write to another key leaves it alone).
    for (const auto& [where, value] : written) {
        check(profile.value(where.first, where.second).value_or("\x01") == value, "earlier writes kept");
    }

    // Lines of the original that hold none of the written keys are all still there, in order.
    // A byte order mark stays at the start; the lines are compared after it.
    const std::string bom = "\xEF\xBB\xBF";
    std::string rest = profile.bytes();
    if (original.compare(0, bom.size(), bom) == 0) {
        check(rest.compare(0, bom.size(), bom) == 0, "the byte order mark is kept");
        original.erase(0, bom.size());
        rest.erase(0, bom.size());
    }
    const auto before = lines(original);
    const auto now = lines(rest);
    std::size_t j = 0;
    for (const auto& line : before) {
        std::string text = strip(line);
        std::size_t eq = text.find('=');
        bool mayChange = false;
        if (eq != std::string::npos) {
            std::string key = text.substr(0, eq);
            while (!key.empty() && isBlank(key.back())) key.pop_back();
            std::size_t k = 0;
            while (k < key.size() && isBlank(key[k])) ++k;
            key = key.substr(k);
            for (auto& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            for (const auto& w : order) mayChange = mayChange || w.second == key;
        }
        if (mayChange) continue;
        while (j < now.size() && strip(now[j]) != text) ++j;
        check(j < now.size(), "an untouched line is kept");
        ++j;
    }
    return 0;
}
