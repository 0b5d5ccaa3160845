// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/NewFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <utility>

#include "platform/files/AtomicFile.h"
#include "platform/files/FileFaults.h"

namespace vx::platform {

namespace {
constexpr std::size_t kBuffer = 64 * 1024;
}  // namespace

Status writeFailure(const std::filesystem::path& path, int error) {
    return Status::systemFailure(error, "Cannot write \"" + path.string() + "\": " + std::strerror(error));
}

Result<NewFile> NewFile::create(const std::filesystem::path& path, bool replace) {
    return createAt(AT_FDCWD, path.string(), path, replace);
}

Result<NewFile> NewFile::createAt(int folder, const std::string& name, std::filesystem::path shown,
                                  bool replace) {
    for (int attempt = 0;; ++attempt) {
        const int fd =
            ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) return NewFile(std::move(shown), fd);
        const int error = errno;
        // Someone may put the name back between the removal and the creation: try a few times.
        if (error != EEXIST || !replace || attempt == 3) return writeFailure(shown, error);
        struct stat taken {};
        if (::fstatat(folder, name.c_str(), &taken, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(taken.st_mode) &&
            !S_ISLNK(taken.st_mode)) {
            return Status::failure(StatusKind::Invalid,
                                   "Cannot write \"" + shown.string() + "\": it is not a file");
        }
        if (::unlinkat(folder, name.c_str(), 0) != 0 && errno != ENOENT) return writeFailure(shown, errno);
    }
}

Result<NewFile> NewFile::createBeside(const std::filesystem::path& target) {
    thread_local std::mt19937_64 generator{std::random_device{}()};
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    for (int attempt = 0;; ++attempt) {
        std::string suffix;
        for (int i = 0; i < 8; ++i) suffix += kDigits[generator() % (sizeof kDigits - 1)];
        Result<NewFile> made =
            create(folder / ("." + target.filename().string() + "." + suffix + ".tmp"), false);
        if (made || made.status().systemError() != EEXIST || attempt == 20) return made;
    }
}

NewFile::NewFile(NewFile&& other) noexcept
    : path_(std::move(other.path_)),
      fd_(std::exchange(other.fd_, -1)),
      buffer_(std::move(other.buffer_)),
      status_(std::move(other.status_)) {}

NewFile& NewFile::operator=(NewFile&& other) noexcept {
    if (this != &other) {
        close();
        path_ = std::move(other.path_);
        fd_ = std::exchange(other.fd_, -1);
        buffer_ = std::move(other.buffer_);
        status_ = std::move(other.status_);
    }
    return *this;
}

NewFile::~NewFile() {
    close();
}

void NewFile::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void NewFile::fail(int error) {
    if (status_) status_ = writeFailure(path_, error);
    buffer_.clear();
}

void NewFile::write(std::string_view bytes) {
    if (!status_) return;
    buffer_.append(bytes);
    if (buffer_.size() >= kBuffer) flush();
}

const Status& NewFile::flush() {
    if (status_ && !buffer_.empty()) {
        if (fd_ < 0) {
            fail(EBADF);
        } else if (const int error = writeAll(fd_, buffer_); error != 0) {
            fail(error);
        }
        buffer_.clear();
    }
    return status_;
}

Status NewFile::commit() {
    flush();
    if (status_ && (FileFaults::shouldFail(FileStep::Sync) || ::fsync(fd_) != 0)) fail(errno);
    if (fd_ >= 0) {
        const bool closeFailed = FileFaults::shouldFail(FileStep::Close);
        const int closeError = errno;
        const bool closed = ::close(fd_) == 0;
        const int error = closeFailed ? closeError : errno;
        fd_ = -1;
        if (closeFailed || !closed) fail(error);
    }
    return status_;
}

}  // namespace vx::platform
