// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A folder that several programs write into at the same time, such as the report documents'
// folder. Each run works in a private folder of its own inside it, marked as alive by a lock
// the run holds; finished files move into the shared folder by rename, one run at a time under
// the shared folder's exclusive lock. Every file of a run is made, read, renamed and removed
// through the open descriptors of the two folders, never by path: a private folder that someone
// swaps for a link or another folder once the run has it open changes nothing, and one swapped
// before is not taken. Nothing is ever written through a link: files are made new, and a rename
// replaces a link at the target's name instead of following it. Nothing that is not a file or a
// link (a folder, a device, a pipe) is ever removed or replaced.

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/Status.h"
#include "platform/files/NewFile.h"

namespace vx::platform {

// An open file descriptor, closed with its holder.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor();
    int get() const { return fd_; }

private:
    int fd_ = -1;
};

class SharedFolder {
public:
    // Opens `folder`, making it (not its parents) when missing; a failure gives the system's
    // reason. Under the folder's lock it first removes what runs that ended without clearing up
    // (killed, or out of power) left: the private folders no live run holds, and the kept folders
    // (see keep) that are a day old and that no live program holds. Nothing else in the folder
    // is touched. Then it makes this run's private folder.
    static Result<std::unique_ptr<SharedFolder>> open(const std::filesystem::path& folder);
    ~SharedFolder();  // removes the private folder with whatever is left in it
    SharedFolder(const SharedFolder&) = delete;
    SharedFolder& operator=(const SharedFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The run's own folder inside the shared one, as it was named when made: for messages. Its
    // files are reached only through the methods below.
    const std::filesystem::path& workFolder() const { return work_; }

    // A file made new in the private folder under the plain name `name` (see NewFile::create).
    Result<NewFile> create(const std::string& name) const;
    // A file of the private folder, open for reading; a link is not followed.
    Result<FileDescriptor> openForReading(const std::string& name) const;
    // Removes a file of the private folder (a missing one is no failure).
    void remove(const std::string& name) const;

    // Moves files of the private folder to names in the shared folder, each replacing a file or
    // a link of the target's name, in the order given, all under the shared folder's exclusive
    // lock; then syncs the shared folder. Stops at the first that fails (a target that is a
    // folder, a device or a pipe fails as Invalid). The files are expected synced already
    // (NewFile::commit).
    Status publish(const std::vector<std::pair<std::string, std::string>>& moves) const;

    // A copy of the private folder's file `name`, synced, as `as` in a folder of its own in the
    // shared folder (`<kKeptPrefix><random>/as`), for a program that reads it after this run
    // (a mail program attaches it when its user sends the mail): no later run touches it. This
    // program holds the folder for as long as it runs; a later run removes it once it is
    // kKeptFor old and no live program holds it. The path of the copy.
    Result<std::filesystem::path> keep(const std::string& name, const std::string& as) const;
    // Removes a copy that keep made, with its folder, when it is not to be read after all.
    void discard(const std::filesystem::path& copy) const;

    // The beginning of the names of the private folders and of the kept folders.
    static constexpr std::string_view kWorkPrefix = ".vx-run-";
    static constexpr std::string_view kKeptPrefix = ".vx-mail-";
    static constexpr std::chrono::hours kKeptFor{24};

private:
    SharedFolder(std::filesystem::path path, int fd) : path_(std::move(path)), fd_(fd) {}

    std::filesystem::path path_;
    std::filesystem::path work_;
    int fd_ = -1;      // the shared folder, for its lock
    int workFd_ = -1;  // the private folder, locked while the run lives
};

}  // namespace vx::platform
