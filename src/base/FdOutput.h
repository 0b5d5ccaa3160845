// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An output stream onto a file descriptor (a program's standard output) that keeps the system's
// reason of the first write that failed, so that the program can say why its output was lost
// (a full disk, a closed pipe, /dev/full) and end with a failure instead of success.

#include <array>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

#include "base/Status.h"

namespace vx {

class FdOutput : public std::ostream {
public:
    explicit FdOutput(int fd);
    ~FdOutput() override;
    FdOutput(const FdOutput&) = delete;
    FdOutput& operator=(const FdOutput&) = delete;

    // Writes out what is buffered and closes the descriptor: ok, or the first failure of any
    // write or of the close, as "cannot write to <name>: <the system's reason>".
    Status finish(std::string_view name);

    // The system's reason why a write to `stream` failed, when it is an FdOutput that knows it;
    // empty otherwise.
    static std::string reasonOf(const std::ostream& stream);

private:
    class Buffer : public std::streambuf {
    public:
        explicit Buffer(int fd);
        int error() const { return error_; }
        int fd() const { return fd_; }

    protected:
        int_type overflow(int_type c) override;
        int sync() override;
        std::streamsize xsputn(const char* bytes, std::streamsize count) override;

    private:
        bool drain();
        int fd_;
        int error_ = 0;
        std::array<char, 64 * 1024> space_{};
    };

    Buffer buffer_;
    bool finished_ = false;
};

}  // namespace vx
