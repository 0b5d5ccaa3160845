// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vx {

namespace {

// Loads a regular file's bytes into one string through a single descriptor, which each path closes
// once it is open. The outcome is the content, nothing when the path does not exist, or a failure
// status whose text names the path. System errors get their message built here, while an object of
// another kind is refused as invalid.
Status readFailure(const std::filesystem::path& path, int error) {
    return Status::systemFailure(error, "Cannot read \"" + path.string() + "\": " + std::strerror(error));
}

}  // namespace

Result<std::optional<std::string>> readWholeFile(const std::filesystem::path& path) {
    // Non-blocking, so a pipe in the file's place cannot hold the program up.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) return std::optional<std::string>();
        return readFailure(path, errno);
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        // Saved before the close, which may set errno itself and so hide why fstat failed.
        const int error = errno;
        ::close(fd);
        return readFailure(path, error);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return Status::failure(StatusKind::Invalid,
                               "Cannot read \"" + path.string() + "\": it is not a file");
    }
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            // A signal interrupted the read before it delivered bytes; nothing is lost, so it is
            // tried again.
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            return readFailure(path, error);
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return std::optional<std::string>(std::move(bytes));
}

}  // namespace vx
