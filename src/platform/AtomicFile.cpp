#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <string>

#include "platform/FileFaults.h"

namespace vx::platform {

namespace {

Status failure(const std::filesystem::path& path, int error) {
    return Status::failure("Cannot write \"" + path.string() + "\": " + std::strerror(error));
}

std::string randomSuffix() {
    static std::mt19937_64 generator{std::random_device{}()};
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string suffix;
    for (int i = 0; i < 8; ++i) suffix += kDigits[generator() % (sizeof kDigits - 1)];
    return suffix;
}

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

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        if (FileFaults::shouldFail(FileStep::Write)) return false;
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

Status writeFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
    if (path.filename().empty())
        return Status::failure("Cannot write \"" + path.string() + "\": no file name");
    std::filesystem::path temporary;
    int fd = openTemporary(path, temporary);
    if (fd < 0) return failure(path, errno);

    auto abandon = [&](int error) {
        if (fd >= 0) ::close(fd);
        ::unlink(temporary.c_str());
        return failure(path, error);
    };

    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
        ::fchmod(fd, existing.st_mode & 07777);
    }
    if (!writeAll(fd, bytes)) return abandon(errno);
    if (FileFaults::shouldFail(FileStep::Sync) || ::fsync(fd) != 0) return abandon(errno);
    const bool closeFailed = FileFaults::shouldFail(FileStep::Close);
    const int closeError = errno;
    if (::close(fd) != 0 || closeFailed) {
        fd = -1;
        return abandon(closeFailed ? closeError : errno);
    }
    fd = -1;
    if (FileFaults::shouldFail(FileStep::Rename) || ::rename(temporary.c_str(), path.c_str()) != 0) {
        return abandon(errno);
    }
    // Make the rename itself durable; the file is already in place, so a failure here is no failure of the
    // save.
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return Status::ok();
}

}  // namespace vx::platform
