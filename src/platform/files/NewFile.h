// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A file made new for writing, in a folder others may write into too: whatever carried its name
// before (a file, a symbolic link, a hard link to a file elsewhere) is never written through.

#include <filesystem>
#include <string>
#include <string_view>

#include "base/Status.h"

namespace vx::platform {

class NewFile {
public:
    // Creates `path` (O_CREAT | O_EXCL | O_NOFOLLOW). With `replace`, a file or a link that has
    // the name is removed first (a link goes, not what it points to); without, a taken name
    // fails. A folder, a device or a pipe of the name is never removed: it fails as Invalid.
    static Result<NewFile> create(const std::filesystem::path& path, bool replace = true);
    // The same for the plain name `name` in the folder open as `folder`; `shown` is the path
    // that messages name.
    static Result<NewFile> createAt(int folder, const std::string& name, std::filesystem::path shown,
                                    bool replace = true);

    // A new file of a name no one else uses, beside `target` in its folder, to be renamed over
    // it once written: ".<target's name>.<random>.tmp".
    static Result<NewFile> createBeside(const std::filesystem::path& target);

    NewFile(NewFile&& other) noexcept;
    NewFile& operator=(NewFile&& other) noexcept;
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;
    ~NewFile();  // closes the file; what was written stays

    // Appends, buffered. After the first failure nothing more is written; status() tells it.
    void write(std::string_view bytes);
    // Writes out what is buffered; the first failure so far.
    const Status& flush();
    const Status& status() const { return status_; }

    // Writes out, syncs to the disk and closes: the first failure of any write, the sync or the
    // close, naming the file and the system's reason.
    Status commit();

    const std::filesystem::path& path() const { return path_; }

private:
    NewFile(std::filesystem::path path, int fd) : path_(std::move(path)), fd_(fd) {}
    void fail(int error);
    void close();

    std::filesystem::path path_;
    int fd_ = -1;
    std::string buffer_;
    Status status_ = Status::ok();
};

// The failure of a write to `path` for the system's error number, as NewFile reports it.
Status writeFailure(const std::filesystem::path& path, int error);

}  // namespace vx::platform
