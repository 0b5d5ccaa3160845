// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whole-file saves that either replace the file or leave the earlier one as it was.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/Status.h"

namespace vx::platform {

// Writes a temporary file in the same folder, flushes it to the disk and renames it over
// the target. A failure removes the temporary file and names the file and the reason.
// A missing folder fails and creates nothing. An existing file keeps its permissions. The
// temporary file is ".<name>.<8 random letters or digits>.tmp"; those of the same name that a
// killed save left in the folder (a minute old or more) are removed first.
Status writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// Removes from `folder` the temporary files ".<target>.<8 random letters or digits>.tmp" that
// saves killed before their rename left there, a minute old or more, for the targets that
// `ours` names: only leftovers of files the caller writes, never a file of another program.
void removeStaleTemporaries(const std::filesystem::path& folder,
                            const std::function<bool(std::string_view target)>& ours);

// Writes every byte to `fd`, each write asking the fault seam first. 0, or the system's error
// number of the write that failed (a write that makes no progress counts as a full disk).
int writeAll(int fd, std::string_view bytes);

// The same save for content written piece by piece (a stream of any length): nothing replaces
// the file before commit(), and a writer given up without it removes its temporary file.
class AtomicWriter {
public:
    static Result<AtomicWriter> open(const std::filesystem::path& path);
    AtomicWriter(AtomicWriter&& other) noexcept;
    AtomicWriter& operator=(AtomicWriter&& other) noexcept;
    ~AtomicWriter();

    // A failure gives the writer up: the earlier file stays and later calls fail.
    Status write(std::string_view bytes);
    Status commit();

private:
    AtomicWriter(std::filesystem::path requested, std::filesystem::path path, std::filesystem::path temporary,
                 int fd);
    Status abandon(int error);

    std::filesystem::path requested_;  // as the caller named it, for the messages
    std::filesystem::path path_;       // links followed
    std::filesystem::path temporary_;
    int fd_ = -1;
    bool done_ = false;
};

// Output that the user names (a command's --out, --svg, --pdf ...): a FIFO or a character device
// of that name (a terminal, /dev/null, /dev/full; a link to one is followed) is written straight
// through, as a program writing to it expects; a file, or a name not yet taken, is replaced
// atomically once the whole output is written (AtomicWriter). A folder, a block device or a
// socket is refused as Invalid: nothing that is not a file is ever removed or replaced. Every
// failed write fails with the system's reason.
class OutputFile {
public:
    static Result<OutputFile> open(const std::filesystem::path& path);
    OutputFile(OutputFile&& other) noexcept;
    OutputFile& operator=(OutputFile&& other) noexcept;
    ~OutputFile();

    Status write(std::string_view bytes);
    // The file replaced; for output written straight through, the descriptor closed.
    Status commit();
    bool straightThrough() const { return fd_ >= 0; }

private:
    OutputFile(std::filesystem::path path, int fd) : path_(std::move(path)), fd_(fd) {}
    explicit OutputFile(AtomicWriter file) : file_(std::move(file)) {}

    std::filesystem::path path_;
    int fd_ = -1;  // a FIFO or a device
    std::optional<AtomicWriter> file_;
};

// The whole of `bytes` as the output `path` (see OutputFile).
Status writeOutputFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace vx::platform
