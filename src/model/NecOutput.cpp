// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/NecOutput.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace vx::model {

namespace {

// Numbers one after the other, however they are spaced: nec2c's E-format columns may touch.
std::vector<double> numbersOf(std::string_view line) {
    std::vector<double> numbers;
    const std::string text(line);
    const char* at = text.c_str();
    while (*at != '\0') {
        char* end = nullptr;
        errno = 0;
        const double value = std::strtod(at, &end);
        if (end == at) {
            if (*at != ' ' && *at != '\t' && *at != '\r') return {};
            ++at;
            continue;
        }
        if (errno == ERANGE || !std::isfinite(value)) return {};
        numbers.push_back(value);
        at = end;
    }
    return numbers;
}

std::optional<double> frequencyOf(std::string_view line) {
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const auto numbers = numbersOf(line.substr(colon + 1, line.find("MHz") - colon - 1));
    if (numbers.size() != 1) return std::nullopt;
    return numbers.front();
}

// A source's line: tag and segment, then voltage, current, impedance, admittance (each real and
// imaginary) and the power.
std::optional<std::complex<double>> impedanceOf(std::string_view line) {
    const auto numbers = numbersOf(line);
    if (numbers.size() < 8 || numbers[0] != std::floor(numbers[0]) || numbers[1] != std::floor(numbers[1]))
        return std::nullopt;
    return std::complex<double>(numbers[6], numbers[7]);
}

}  // namespace

Status forEachLine(const std::filesystem::path& file,
                   const std::function<bool(std::string_view line)>& line) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Status::systemFailure(
            errno, file.filename().string() + " could not be read: " + std::strerror(errno));
    std::vector<char> block(64 * 1024);
    std::string pending;  // the line so far, cut at kLongestLine
    bool cut = false;
    const auto take = [&](std::string_view piece) {
        if (cut) return;
        const std::size_t room = kLongestLine - pending.size();
        pending.append(piece.substr(0, room));
        cut = piece.size() > room;
    };
    Status status = Status::ok();
    bool going = true;
    while (going) {
        const ssize_t got = ::read(fd, block.data(), block.size());
        if (got < 0) {
            if (errno == EINTR) continue;
            status = Status::systemFailure(
                errno, file.filename().string() + " could not be read: " + std::strerror(errno));
            break;
        }
        if (got == 0) {
            if (!pending.empty() || cut) line(pending);
            break;
        }
        std::string_view data(block.data(), static_cast<std::size_t>(got));
        while (going && !data.empty()) {
            const std::size_t end = data.find('\n');
            if (end == std::string_view::npos) {
                take(data);
                break;
            }
            take(data.substr(0, end));
            going = line(pending);
            pending.clear();
            cut = false;
            data.remove_prefix(end + 1);
        }
    }
    ::close(fd);
    return status;
}

bool InputImpedanceReader::read(std::string_view line) {
    if (damaged_) return false;
    const auto damaged = [this](std::string text) {
        damaged_ = Status::failure(StatusKind::Damaged, std::move(text));
        return false;
    };
    if (headerLines_ > 0) {
        --headerLines_;
        return true;
    }
    if (headerLines_ == 0) {
        headerLines_ = -1;
        const auto impedance = impedanceOf(line);
        if (!impedance || !frequency_)
            return damaged("nec2c's output has an input impedance that cannot be read.");
        if (found_.size() == most_)
            return damaged("nec2c's output has more input impedances than it was given frequencies.");
        found_.push_back({*frequency_, *impedance});
        return true;
    }
    if (line.find("FREQUENCY :") != std::string_view::npos ||
        line.find("FREQUENCY:") != std::string_view::npos) {
        frequency_ = frequencyOf(line);
    } else if (line.find("ANTENNA INPUT PARAMETERS") != std::string_view::npos) {
        headerLines_ = 2;
    }
    return true;
}

Result<std::vector<InputImpedance>> InputImpedanceReader::finish() {
    if (damaged_) return *damaged_;
    if (headerLines_ >= 0)
        return Status::failure(StatusKind::Damaged, "nec2c's output ends inside its input parameters.");
    return std::move(found_);
}

Result<std::vector<InputImpedance>> readInputImpedances(std::string_view output) {
    InputImpedanceReader reader;
    std::size_t start = 0;
    while (start < output.size()) {
        std::size_t end = output.find('\n', start);
        if (end == std::string_view::npos) end = output.size();
        if (!reader.read(output.substr(start, std::min(end - start, kLongestLine)))) break;
        start = end + 1;
    }
    return reader.finish();
}

Result<std::vector<InputImpedance>> readInputImpedanceFile(const std::filesystem::path& file,
                                                           std::size_t most) {
    InputImpedanceReader reader(most);
    if (Status read = forEachLine(file, [&](std::string_view line) { return reader.read(line); }); !read)
        return read;
    return reader.finish();
}

}  // namespace vx::model
