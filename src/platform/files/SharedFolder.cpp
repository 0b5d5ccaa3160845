// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/SharedFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <random>
#include <string>

#include "platform/files/FileFaults.h"

namespace vx::platform {

namespace {

Status folderFailure(const std::filesystem::path& folder, int error) {
    return Status::systemFailure(error,
                                 "Cannot write in \"" + folder.string() + "\": " + std::strerror(error));
}

Status readFailure(const std::filesystem::path& path, int error) {
    return Status::systemFailure(error, "Cannot read \"" + path.string() + "\": " + std::strerror(error));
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

std::string randomName(std::string_view prefix) {
    thread_local std::mt19937_64 generator{std::random_device{}()};
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string name(prefix);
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
    ::rewinddir(dir);
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(dir);
    for (const std::string& name : names) each(name);
}

bool isEmpty(int fd) {
    bool empty = true;
    forEachEntry(fd, [&](const std::string&) { empty = false; });
    return empty;
}

// Removes what is in a folder of ours: files and links (a link goes, not what it points to).
void clear(int fd) {
    forEachEntry(fd, [fd](const std::string& name) { ::unlinkat(fd, name.c_str(), 0); });
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes the folder `name` of `parentFd` when it is still the one open as `fd`.
void removeFolder(int parentFd, const std::string& name, int fd) {
    struct stat open {};
    struct stat named {};
    if (::fstat(fd, &open) == 0 && ::fstatat(parentFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        sameFile(open, named))
        ::unlinkat(parentFd, name.c_str(), AT_REMOVEDIR);
}

// A folder of ours left by a run that ended: its lock is free (and, for a kept folder, it is old
// enough). It is emptied and removed.
void removeIfLeft(int sharedFd, const std::string& name, bool kept) {
    const int fd = ::openat(sharedFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    struct stat info {};
    const bool ours = ::fstat(fd, &info) == 0 && info.st_uid == ::geteuid();
    const bool old =
        !kept || std::chrono::system_clock::now() - std::chrono::system_clock::from_time_t(info.st_mtime) >=
                     SharedFolder::kKeptFor;
    if (ours && old && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        clear(fd);
        removeFolder(sharedFd, name, fd);
    }
    ::close(fd);
}

// Makes a new folder `<prefix><random>` of mode 0700 in `sharedFd` and opens it, checking that
// what was opened is the folder just made: a folder, not a link, ours, closed to others and
// empty. Someone who swapped it in between gets it back unused and another name is tried.
Result<FileDescriptor> makeOwnFolder(int sharedFd, const std::filesystem::path& shared,
                                     std::string_view prefix, std::string& name) {
    for (int attempt = 0; attempt < 20; ++attempt) {
        name = randomName(prefix);
        if (::mkdirat(sharedFd, name.c_str(), 0700) != 0) {
            if (errno == EEXIST) continue;
            return folderFailure(shared, errno);
        }
        FileDescriptor fd(::openat(sharedFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (fd.get() < 0) continue;
        struct stat info {};
        if (::fstat(fd.get(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
            (info.st_mode & 077) == 0 && isEmpty(fd.get()))
            return fd;
    }
    // Only someone who swaps every folder made here at once gets this far.
    return Status::failure(StatusKind::Busy,
                           "Cannot write in \"" + shared.string() +
                               "\": the folder this run made in it was replaced by another, time after time");
}

// The kept folders this program holds, for as long as it runs.
std::mutex gHeldLock;
std::vector<FileDescriptor>& held() {
    static auto* folders = new std::vector<FileDescriptor>();  // never destroyed: held to the end
    return *folders;
}

void holdForLife(FileDescriptor fd) {
    const std::lock_guard guard(gHeldLock);
    held().push_back(std::move(fd));
}

}  // namespace

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

FileDescriptor::~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
}

Result<std::unique_ptr<SharedFolder>> SharedFolder::open(const std::filesystem::path& folder) {
    if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) return folderFailure(folder, errno);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return folderFailure(folder, errno);
    std::unique_ptr<SharedFolder> shared(new SharedFolder(folder, fd));

    const FolderLock lock(fd);
    if (lock.held()) {
        forEachEntry(fd, [&](const std::string& name) {
            if (name.starts_with(kWorkPrefix)) removeIfLeft(fd, name, false);
            if (name.starts_with(kKeptPrefix)) removeIfLeft(fd, name, true);
        });
    }
    // Made and locked under the folder's lock, so that no other run takes it for a left one.
    std::string name;
    Result<FileDescriptor> work = makeOwnFolder(fd, folder, kWorkPrefix, name);
    if (!work) return work.status();
    shared->work_ = folder / name;
    shared->workFd_ = ::dup(work->get());
    if (shared->workFd_ < 0) {
        const int error = errno;
        removeFolder(fd, name, work->get());
        shared->work_.clear();
        return folderFailure(folder, error);
    }
    ::flock(shared->workFd_, LOCK_EX);
    return shared;
}

SharedFolder::~SharedFolder() {
    if (workFd_ >= 0) {
        clear(workFd_);
        removeFolder(fd_, work_.filename().string(), workFd_);
        ::close(workFd_);
    }
    ::close(fd_);
}

Result<NewFile> SharedFolder::create(const std::string& name) const {
    return NewFile::createAt(workFd_, name, work_ / name);
}

Result<FileDescriptor> SharedFolder::openForReading(const std::string& name) const {
    FileDescriptor fd(::openat(workFd_, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0) return readFailure(work_ / name, errno);
    return fd;
}

void SharedFolder::remove(const std::string& name) const {
    ::unlinkat(workFd_, name.c_str(), 0);
}

Status SharedFolder::publish(const std::vector<std::pair<std::string, std::string>>& moves) const {
    const FolderLock lock(fd_);
    for (const auto& [name, target] : moves) {
        const std::filesystem::path shown = path_ / target;
        struct stat taken {};
        if (::fstatat(fd_, target.c_str(), &taken, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(taken.st_mode) &&
            !S_ISLNK(taken.st_mode)) {
            return Status::failure(StatusKind::Invalid,
                                   "Cannot write \"" + shown.string() + "\": it is not a file");
        }
        if (FileFaults::shouldFail(FileStep::Rename) ||
            ::renameat(workFd_, name.c_str(), fd_, target.c_str()) != 0)
            return writeFailure(shown, errno);
    }
    ::fsync(fd_);
    return Status::ok();
}

Result<std::filesystem::path> SharedFolder::keep(const std::string& name, const std::string& as) const {
    Result<FileDescriptor> source = openForReading(name);
    if (!source) return source.status();
    std::string folderName;
    Result<FileDescriptor> kept = [&] {
        const FolderLock lock(fd_);  // not taken for a left one while it is empty
        Result<FileDescriptor> made = makeOwnFolder(fd_, path_, kKeptPrefix, folderName);
        if (made) ::flock(made->get(), LOCK_EX);
        return made;
    }();
    if (!kept) return kept.status();
    const std::filesystem::path copyPath = path_ / folderName / as;
    Status copied = [&]() -> Status {
        Result<NewFile> copy = NewFile::createAt(kept->get(), as, copyPath);
        if (!copy) return copy.status();
        std::array<char, 65536> buffer{};
        for (;;) {
            const ssize_t n = ::read(source->get(), buffer.data(), buffer.size());
            if (n == 0) break;
            if (n < 0) {
                if (errno == EINTR) continue;
                return readFailure(work_ / name, errno);
            }
            copy->write(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
        }
        return copy->commit();
    }();
    if (copied && ::fsync(kept->get()) != 0) copied = writeFailure(copyPath, errno);
    if (!copied) {
        clear(kept->get());
        removeFolder(fd_, folderName, kept->get());
        return copied;
    }
    holdForLife(std::move(kept).value());
    return copyPath;
}

void SharedFolder::discard(const std::filesystem::path& copy) const {
    const std::string folderName = copy.parent_path().filename().string();
    if (copy.parent_path().parent_path() != path_ || !folderName.starts_with(kKeptPrefix)) return;
    struct stat named {};
    if (::fstatat(fd_, folderName.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) return;
    const std::lock_guard guard(gHeldLock);
    auto& folders = held();
    for (auto it = folders.begin(); it != folders.end(); ++it) {
        struct stat open {};
        if (::fstat(it->get(), &open) == 0 && sameFile(open, named)) {
            clear(it->get());
            removeFolder(fd_, folderName, it->get());
            folders.erase(it);
            return;
        }
    }
}

}  // namespace vx::platform
