// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/ProfileFile.h"

#include <cstring>

#include "base/Text.h"
#include "base/WholeFile.h"

namespace vx::platform {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// Blanks around names and values: tab, LF, VT, FF, CR, space and Ctrl-Z.
constexpr std::string_view kBlanks = " \t\n\v\f\r\x1A";

std::string_view trimLeft(std::string_view s) {
    return ltrim(s, kBlanks);
}

std::string_view trimRight(std::string_view s) {
    return rtrim(s, kBlanks);
}

std::string_view trim(std::string_view s) {
    return vx::trim(s, kBlanks);
}

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Walks the lines of a profile: CR, LF or any run of them ends a line. The next CR and
// next LF are remembered so a file of long lines or many lines is walked once.
class LineWalker {
public:
    struct Line {
        std::size_t begin = 0;
        std::size_t end = 0;    // end of the text, where the line end starts
        std::size_t after = 0;  // just after the first line end (CR LF, CR or LF), or end at EOF
        std::string_view text;
    };

    explicit LineWalker(std::string_view bytes) : bytes_(bytes) {
        if (bytes_.substr(0, kBom.size()) == kBom) pos_ = kBom.size();
    }

    bool next(Line& line) {
        skipLineEnds();
        if (pos_ >= bytes_.size()) return false;
        std::size_t end = std::min(nextOf('\r', nextCr_), nextOf('\n', nextLf_));
        line.begin = pos_;
        line.end = end;
        line.text = bytes_.substr(pos_, end - pos_);
        if (end >= bytes_.size()) {
            line.after = end;
        } else if (bytes_[end] == '\r' && end + 1 < bytes_.size() && bytes_[end + 1] == '\n') {
            line.after = end + 2;
        } else {
            line.after = end + 1;
        }
        pos_ = end;
        return true;
    }

private:
    void skipLineEnds() {
        while (pos_ < bytes_.size() && (bytes_[pos_] == '\r' || bytes_[pos_] == '\n')) ++pos_;
    }

    std::size_t nextOf(char c, std::size_t& cached) {
        if (cached != kUnknown && cached >= pos_) return cached;
        const void* hit = std::memchr(bytes_.data() + pos_, c, bytes_.size() - pos_);
        cached =
            hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - bytes_.data()) : bytes_.size();
        return cached;
    }

    static constexpr std::size_t kUnknown = static_cast<std::size_t>(-1);
    std::string_view bytes_;
    std::size_t pos_ = 0;
    std::size_t nextCr_ = kUnknown;
    std::size_t nextLf_ = kUnknown;
};

enum class Kind { Blank, Section, Key, Other };

struct Parsed {
    Kind kind = Kind::Other;
    std::string_view name;    // section or key name, trimmed
    std::string_view value;   // key value, trimmed
    std::size_t nameEnd = 0;  // offset in the line just after the key name
};

Parsed parse(std::string_view text) {
    Parsed p;
    std::string_view body = trim(text);
    if (body.empty()) {
        p.kind = Kind::Blank;
        return p;
    }
    if (body.front() == '[') {
        std::size_t close = body.rfind(']');
        if (close != std::string_view::npos) {
            p.kind = Kind::Section;
            p.name = trim(body.substr(1, close - 1));
            return p;
        }
        // An unclosed "[VX" is no section line; it reads like any other line.
    }
    std::size_t eq = text.find('=');
    if (eq == std::string_view::npos) return p;  // "F" without "=" is no key
    p.kind = Kind::Key;
    p.name = trim(text.substr(0, eq));
    p.value = trim(text.substr(eq + 1));
    p.nameEnd = static_cast<std::size_t>(p.name.data() + p.name.size() - text.data());
    return p;
}

// Where a section and a key of it stand in the bytes.
struct Found {
    bool section = false;
    LineWalker::Line lastLine;  // last non-blank line of the section (its header at least)
    bool key = false;
    LineWalker::Line keyLine;
    Parsed keyParsed;
};

Found find(std::string_view bytes, std::string_view section, std::string_view key) {
    section = trim(section);
    key = trim(key);
    Found found;
    LineWalker walker(bytes);
    LineWalker::Line line;
    bool inside = false;
    while (walker.next(line)) {
        Parsed p = parse(line.text);
        if (p.kind == Kind::Section) {
            if (inside) break;  // only the first section of a name counts
            if (sameName(p.name, section)) {
                inside = true;
                found.section = true;
                found.lastLine = line;
            }
            continue;
        }
        if (!inside || p.kind == Kind::Blank) continue;
        found.lastLine = line;
        if (!found.key && p.kind == Kind::Key && sameName(p.name, key)) {
            found.key = true;
            found.keyLine = line;
            found.keyParsed = p;
        }
    }
    return found;
}

std::string_view unquoted(std::string_view value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

}  // namespace

ProfileFile::ProfileFile(std::string bytes) : bytes_(std::move(bytes)) {}

bool ProfileFile::hasSection(std::string_view section) const {
    return find(bytes_, section, {}).section;
}

ProfileFile ProfileFile::read(const std::filesystem::path& path) {
    Result<std::optional<std::string>> bytes = readWholeFile(path);
    if (!bytes || !*bytes) return ProfileFile();
    return ProfileFile(std::move(**bytes));
}

std::optional<std::string> ProfileFile::value(std::string_view section, std::string_view key) const {
    Found found = find(bytes_, section, key);
    if (!found.key) return std::nullopt;
    return std::string(unquoted(found.keyParsed.value));
}

std::string ProfileFile::get(std::string_view section, std::string_view key, std::string_view def) const {
    if (auto v = value(section, key)) return *v;
    return std::string(trimRight(def));
}

bool ProfileFile::set(std::string_view section, std::string_view key, std::string_view value) {
    section = trim(section);
    key = trim(key);
    value = trimLeft(value);
    Found found = find(bytes_, section, key);
    const std::string keyLine = std::string(key) + "=" + std::string(value);

    if (found.key) {
        if (found.keyParsed.value == value) return false;
        // The line keeps its indentation and the file's spelling of the key.
        const auto& line = found.keyLine;
        std::string replaced(bytes_, line.begin, found.keyParsed.nameEnd);
        replaced += "=";
        replaced += value;
        bytes_.replace(line.begin, line.end - line.begin, replaced);
        return true;
    }
    if (found.section) {
        const auto& last = found.lastLine;
        if (last.after == last.end) {  // the section's last line is the file's, without a line end
            bytes_.insert(last.end, "\r\n" + keyLine + "\r\n");
        } else {
            bytes_.insert(last.after, keyLine + "\r\n");
        }
        return true;
    }
    const std::size_t start = bytes_.substr(0, kBom.size()) == kBom ? kBom.size() : 0;
    if (bytes_.size() > start && bytes_.back() != '\r' && bytes_.back() != '\n') bytes_ += "\r\n";
    bytes_ += "[" + std::string(section) + "]\r\n" + keyLine + "\r\n";
    return true;
}

}  // namespace vx::platform
