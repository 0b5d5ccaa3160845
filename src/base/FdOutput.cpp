// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/FdOutput.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

namespace vx {

// Collects a stream's bytes in a 64 KiB array and writes them to a descriptor, remembering the
// first error number. overflow(), sync() and xsputn() empty the array through drain(), and what
// they return on failure turns the stream bad. error_ is not reset once set, so finish() can still
// report a write that failed long before it.
FdOutput::Buffer::Buffer(int fd) : fd_(fd) {
    setp(space_.data(), space_.data() + space_.size());
}

// Writes what is buffered; false once a write failed (then nothing more is written).
bool FdOutput::Buffer::drain() {
    const char* from = pbase();
    const char* const to = pptr();
    while (error_ == 0 && from < to) {
        const ssize_t n = ::write(fd_, from, static_cast<std::size_t>(to - from));
        if (n < 0) {
            if (errno == EINTR) continue;
            error_ = errno;
        } else if (n == 0) {
            // A write that takes nothing and reports no error would otherwise be repeated forever.
            error_ = ENOSPC;
        } else {
            from += n;
        }
    }
    // This happens after a failure too: the bytes not yet written are discarded.
    setp(space_.data(), space_.data() + space_.size());
    return error_ == 0;
}

FdOutput::Buffer::int_type FdOutput::Buffer::overflow(int_type c) {
    if (!drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

int FdOutput::Buffer::sync() {
    return drain() ? 0 : -1;
}

std::streamsize FdOutput::Buffer::xsputn(const char* bytes, std::streamsize count) {
    std::streamsize done = 0;
    while (done < count) {
        if (pptr() == epptr() && !drain()) return done;
        const std::streamsize room = std::min<std::streamsize>(epptr() - pptr(), count - done);
        std::memcpy(pptr(), bytes + done, static_cast<std::size_t>(room));
        pbump(static_cast<int>(room));
        done += room;
    }
    return done;
}

// The base is built before buffer_, so it starts without a buffer. rdbuf() then attaches the real
// one and clears the bad state that the null pointer set.
FdOutput::FdOutput(int fd) : std::ostream(nullptr), buffer_(fd) {
    rdbuf(&buffer_);
}

FdOutput::~FdOutput() {
    // After finish() the descriptor is closed, and its number may already belong to another file.
    if (!finished_) flush();
}

std::string FdOutput::reasonOf(const std::ostream& stream) {
    const auto* output = dynamic_cast<const FdOutput*>(&stream);
    const int error = output != nullptr ? output->buffer_.error() : 0;
    return error != 0 ? std::strerror(error) : "";
}

Status FdOutput::finish(std::string_view name) {
    flush();
    finished_ = true;
    int error = buffer_.error();
    // The descriptor is closed even after a failed write, whose error takes precedence over that
    // of the close.
    if (::close(buffer_.fd()) != 0 && error == 0) error = errno;
    // EBADF: there was no standard output to begin with, and nothing was written to it.
    if (error == EBADF && !bad()) error = 0;
    if (error == 0) return Status::ok();
    return Status::systemFailure(error, "cannot write to " + std::string(name) + ": " + std::strerror(error));
}

}  // namespace vx
