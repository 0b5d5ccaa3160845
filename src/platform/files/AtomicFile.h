// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whole-file saves that either replace the file or leave the earlier one as it was.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/Status.h"

namespace vx::platform {

// Writes a temporary file in the same folder, flushes it to the disk and renames it over
// the target. A failure removes the temporary file and names the file and the reason.
// A missing folder fails and creates nothing. An existing file keeps its permissions. The
// temporary file is ".<name>.<8 random letters or digits>.tmp"; those that a killed save left in
// the folder (a minute old or more) are removed first.
Status writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);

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

// The whole content of a file about to be rewritten. A missing file is no error (nothing); a
// file that is there but cannot be read is, since rewriting it from nothing would lose its
// other lines.
Result<std::optional<std::string>> readWholeFile(const std::filesystem::path& path);

}  // namespace vx::platform
