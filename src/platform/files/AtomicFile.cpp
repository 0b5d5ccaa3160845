// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>
#include <string>
#include <utility>

#include "platform/files/FileFaults.h"

namespace vx::platform {

namespace {

Status failure(const std::filesystem::path& path, int error) {
    return Status::systemFailure(error, "Cannot write \"" + path.string() + "\": " + std::strerror(error));
}

constexpr char kSuffixDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr std::size_t kSuffixLength = 8;

std::string randomSuffix() {
    static std::mt19937_64 generator{std::random_device{}()};
    std::string suffix;
    for (std::size_t i = 0; i < kSuffixLength; ++i)
        suffix += kSuffixDigits[generator() % (sizeof kSuffixDigits - 1)];
    return suffix;
}

// ".<name>.<8 of kSuffixDigits>.tmp": the name of the file it was to replace, or empty when it
// is no temporary file of this kind.
std::string_view targetOfTemporary(std::string_view name) {
    constexpr std::string_view kEnd = ".tmp";
    if (name.size() < 1 + 1 + 1 + kSuffixLength + kEnd.size() || name.front() != '.' || !name.ends_with(kEnd))
        return {};
    name.remove_suffix(kEnd.size());
    const std::string_view suffix = name.substr(name.size() - kSuffixLength);
    if (suffix.find_first_not_of(std::string_view(kSuffixDigits, sizeof kSuffixDigits - 1)) !=
        std::string_view::npos)
        return {};
    if (name[name.size() - kSuffixLength - 1] != '.') return {};
    return name.substr(1, name.size() - kSuffixLength - 2);
}

}  // namespace

// A save that was killed between writing its temporary file and renaming it leaves the file
// behind; a later save removes those that are a minute old. A save in progress renames or
// removes its own long before.
void removeStaleTemporaries(const std::filesystem::path& folder,
                            const std::function<bool(std::string_view target)>& ours) {
    std::error_code ec;
    const auto now = std::filesystem::file_time_type::clock::now();
    for (auto it = std::filesystem::directory_iterator(folder, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::filesystem::path& path = it->path();
        const std::string name = path.filename().string();
        const std::string_view target = targetOfTemporary(name);
        if (target.empty() || !ours(target)) continue;
        std::error_code entry;
        if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(path, entry))) continue;
        const auto written = std::filesystem::last_write_time(path, entry);
        if (!entry && now - written > std::chrono::minutes(1)) std::filesystem::remove(path, entry);
    }
}

namespace {

// Opens a new temporary file beside the target; mode 0666 goes through the umask as any new file.
int openTemporary(const std::filesystem::path& path, std::filesystem::path& temporary) {
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = folder / ("." + path.filename().string() + "." + randomSuffix() + ".tmp");
        int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// A link is followed, so the file it points to is replaced and the link stays.
std::filesystem::path resolveLinks(std::filesystem::path path) {
    std::error_code ec;
    for (int hop = 0; hop < 40 && std::filesystem::is_symlink(std::filesystem::symlink_status(path, ec));
         ++hop) {
        const std::filesystem::path link = std::filesystem::read_symlink(path, ec);
        if (ec) break;
        path = link.is_absolute() ? link : path.parent_path() / link;
    }
    return path;
}

}  // namespace

int writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        if (FileFaults::shouldFail(FileStep::Write)) return errno;
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return ENOSPC;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

Result<AtomicWriter> AtomicWriter::open(const std::filesystem::path& requested) {
    if (requested.filename().empty()) {
        return Status::failure(StatusKind::Invalid,
                               "Cannot write \"" + requested.string() + "\": no file name");
    }
    std::filesystem::path path = resolveLinks(requested);
    struct stat existing {};
    const bool exists = ::stat(path.c_str(), &existing) == 0;
    // Only a file is replaced: never a folder, a device or a pipe that carries the name.
    if (exists && !S_ISREG(existing.st_mode)) {
        return Status::failure(StatusKind::Invalid,
                               "Cannot write \"" + requested.string() + "\": it is not a file");
    }
    // A file the user made read-only stays as it is, as a write into it would fail; the
    // rename alone would need only the folder's permission.
    if (exists && ::access(path.c_str(), W_OK) != 0) return failure(requested, errno);
    const std::string name = path.filename().string();
    removeStaleTemporaries(path.has_parent_path() ? path.parent_path() : ".",
                           [&name](std::string_view target) { return target == name; });
    std::filesystem::path temporary;
    const int fd = openTemporary(path, temporary);
    if (fd < 0) return failure(requested, errno);
    if (exists) ::fchmod(fd, existing.st_mode & 07777);
    return AtomicWriter(requested, std::move(path), std::move(temporary), fd);
}

AtomicWriter::AtomicWriter(std::filesystem::path requested, std::filesystem::path path,
                           std::filesystem::path temporary, int fd)
    : requested_(std::move(requested)), path_(std::move(path)), temporary_(std::move(temporary)), fd_(fd) {}

AtomicWriter::AtomicWriter(AtomicWriter&& other) noexcept
    : requested_(std::move(other.requested_)),
      path_(std::move(other.path_)),
      temporary_(std::move(other.temporary_)),
      fd_(std::exchange(other.fd_, -1)),
      done_(std::exchange(other.done_, true)) {}

AtomicWriter& AtomicWriter::operator=(AtomicWriter&& other) noexcept {
    if (this != &other) {
        if (!done_) (void)abandon(0);
        requested_ = std::move(other.requested_);
        path_ = std::move(other.path_);
        temporary_ = std::move(other.temporary_);
        fd_ = std::exchange(other.fd_, -1);
        done_ = std::exchange(other.done_, true);
    }
    return *this;
}

AtomicWriter::~AtomicWriter() {
    if (!done_) (void)abandon(0);
}

Status AtomicWriter::abandon(int error) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!done_) ::unlink(temporary_.c_str());
    done_ = true;
    return failure(requested_, error);
}

Status AtomicWriter::write(std::string_view bytes) {
    if (done_) return failure(requested_, EBADF);
    if (const int error = writeAll(fd_, bytes); error != 0) return abandon(error);
    return Status::ok();
}

Status AtomicWriter::commit() {
    if (done_) return failure(requested_, EBADF);
    if (FileFaults::shouldFail(FileStep::Sync) || ::fsync(fd_) != 0) return abandon(errno);
    const bool closeFailed = FileFaults::shouldFail(FileStep::Close);
    const int closeError = errno;
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    if (closeFailed || !closed) return abandon(closeFailed ? closeError : errno);
    if (FileFaults::shouldFail(FileStep::Rename) || ::rename(temporary_.c_str(), path_.c_str()) != 0) {
        return abandon(errno);
    }
    done_ = true;
    // Make the rename itself durable; the file is in place already, so a failure here fails nothing.
    const std::filesystem::path folder = path_.has_parent_path() ? path_.parent_path() : ".";
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return Status::ok();
}

Status writeFileAtomically(const std::filesystem::path& requested, std::string_view bytes) {
    Result<AtomicWriter> writer = AtomicWriter::open(requested);
    if (!writer) return writer.status();
    if (Status written = writer->write(bytes); !written) return written;
    return writer->commit();
}

Result<OutputFile> OutputFile::open(const std::filesystem::path& path) {
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0 && (S_ISFIFO(existing.st_mode) || S_ISCHR(existing.st_mode))) {
        // A pipe waits here for its reader, as any program writing into one does.
        int fd = -1;
        while ((fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY)) < 0 && errno == EINTR) {
        }
        if (fd < 0) return failure(path, errno);
        return OutputFile(path, fd);
    }
    Result<AtomicWriter> file = AtomicWriter::open(path);
    if (!file) return file.status();
    return OutputFile(std::move(file).value());
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : path_(std::move(other.path_)), fd_(std::exchange(other.fd_, -1)), file_(std::move(other.file_)) {
    other.file_.reset();
}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        path_ = std::move(other.path_);
        fd_ = std::exchange(other.fd_, -1);
        file_ = std::move(other.file_);
        other.file_.reset();
    }
    return *this;
}

OutputFile::~OutputFile() {
    if (fd_ >= 0) ::close(fd_);
}

Status OutputFile::write(std::string_view bytes) {
    if (file_) return file_->write(bytes);
    if (fd_ < 0) return failure(path_, EBADF);
    if (const int error = writeAll(fd_, bytes); error != 0) return failure(path_, error);
    return Status::ok();
}

Status OutputFile::commit() {
    if (file_) return file_->commit();
    if (fd_ < 0) return failure(path_, EBADF);
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0) return failure(path_, errno);
    return Status::ok();
}

Status writeOutputFile(const std::filesystem::path& path, std::string_view bytes) {
    Result<OutputFile> output = OutputFile::open(path);
    if (!output) return output.status();
    if (Status written = output->write(bytes); !written) return written;
    return output->commit();
}

}  // namespace vx::platform
