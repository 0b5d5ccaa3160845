// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/SharedFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <string>

#include "platform/files/FileFaults.h"
#include "platform/files/NewFile.h"

namespace vx::platform {

namespace {

Status folderFailure(const std::filesystem::path& folder, int error) {
    return Status::systemFailure(error,
                                 "Cannot write in \"" + folder.string() + "\": " + std::strerror(error));
}

// The shared folder's exclusive lock while one of these lives. A file system that takes no
// locks (some network ones) leaves it not held: then nothing that needs it is done.
class FolderLock {
public:
    explicit FolderLock(int fd) : fd_(fd) {
        int result = 0;
        while ((result = ::flock(fd_, LOCK_EX)) != 0 && errno == EINTR) {
        }
        held_ = result == 0;
    }
    ~FolderLock() {
        if (held_) ::flock(fd_, LOCK_UN);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool held() const { return held_; }

private:
    int fd_;
    bool held_ = false;
};

std::string randomName() {
    thread_local std::mt19937_64 generator{std::random_device{}()};
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string name(SharedFolder::kWorkPrefix);
    for (int i = 0; i < 10; ++i) name += kDigits[generator() % (sizeof kDigits - 1)];
    return name;
}

// Calls `each` with the name of every entry of the folder `fd` (not "." and "..").
template <typename Each>
void forEachEntry(int fd, Each each) {
    const int copy = ::dup(fd);
    if (copy < 0) return;
    DIR* dir = ::fdopendir(copy);
    if (dir == nullptr) {
        ::close(copy);
        return;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(dir);
    for (const std::string& name : names) each(name);
}

bool isFolder(int dirFd, const std::string& name) {
    struct stat info {};
    return ::fstatat(dirFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
}

// Removes what is in a private folder: files and links (a link goes, not what it points to).
void clear(int fd) {
    forEachEntry(fd, [fd](const std::string& name) { ::unlinkat(fd, name.c_str(), 0); });
}

// A private folder whose lock no run holds belongs to a run that ended without removing it.
void removeIfLeft(int sharedFd, const std::string& name) {
    const int fd = ::openat(sharedFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        clear(fd);
        ::close(fd);
        ::unlinkat(sharedFd, name.c_str(), AT_REMOVEDIR);
        return;
    }
    ::close(fd);
}

}  // namespace

Result<std::unique_ptr<SharedFolder>> SharedFolder::open(const std::filesystem::path& folder,
                                                         const StaleName& stale) {
    if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) return folderFailure(folder, errno);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return folderFailure(folder, errno);
    std::unique_ptr<SharedFolder> shared(new SharedFolder(folder, fd));

    const FolderLock lock(fd);
    if (lock.held()) {
        forEachEntry(fd, [&](const std::string& name) {
            if (name.starts_with(kWorkPrefix)) {
                if (isFolder(fd, name)) removeIfLeft(fd, name);
            } else if (stale && stale(name) && !isFolder(fd, name)) {
                ::unlinkat(fd, name.c_str(), 0);
            }
        });
    }
    // Made and locked under the folder's lock, so that no other run takes it for a left one.
    std::string name;
    for (int attempt = 0;; ++attempt) {
        name = randomName();
        if (::mkdirat(fd, name.c_str(), 0700) == 0) break;
        if (errno != EEXIST || attempt == 20) return folderFailure(folder, errno);
    }
    shared->work_ = folder / name;
    shared->workFd_ = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (shared->workFd_ < 0) {
        const int error = errno;
        ::unlinkat(fd, name.c_str(), AT_REMOVEDIR);
        shared->work_.clear();
        return folderFailure(folder, error);
    }
    ::flock(shared->workFd_, LOCK_EX);
    return shared;
}

SharedFolder::~SharedFolder() {
    if (workFd_ >= 0) {
        clear(workFd_);
        ::unlinkat(fd_, work_.filename().c_str(), AT_REMOVEDIR);
        ::close(workFd_);
    }
    ::close(fd_);
}

Status SharedFolder::publish(const std::vector<std::pair<std::string, std::filesystem::path>>& moves) {
    const FolderLock lock(fd_);
    for (const auto& [name, target] : moves) {
        if (FileFaults::shouldFail(FileStep::Rename) ||
            ::renameat(workFd_, name.c_str(), AT_FDCWD, target.c_str()) != 0)
            return writeFailure(target, errno);
    }
    ::fsync(fd_);
    return Status::ok();
}

}  // namespace vx::platform
