// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/ResultsFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "files/FileText.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/FileFaults.h"

namespace vx::files {

namespace {

namespace fs = std::filesystem;
using platform::FileFaults;
using platform::FileStep;

Status failure(const fs::path& file, int error) {
    return Status::systemFailure(error, "Cannot write \"" + file.string() + "\": " + std::strerror(error));
}

// Another writer holds the file (a second VX saving in the same folder): wait a moment for it.
bool lockForWriting(int fd) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (::fcntl(fd, F_SETLK, &lock) == 0) return true;
        if (errno != EACCES && errno != EAGAIN) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    errno = EAGAIN;
    return false;
}

}  // namespace

Status appendResults(const fs::path& folder, const Record& record, std::string_view designer) {
    const fs::path file = folder / kResultsFileName;
    const std::string line = resultsDesignLine(record, designer);

    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return failure(file, errno);
    if (!lockForWriting(fd)) {
        const int error = errno;
        ::close(fd);
        if (error == EAGAIN || error == EACCES) {
            return Status::failure(StatusKind::Busy,
                                   "Cannot write \"" + file.string() + "\": another program is writing it");
        }
        return failure(file, error);
    }
    struct stat before {};
    if (::fstat(fd, &before) != 0) {
        const int error = errno;
        ::close(fd);
        return failure(file, error);
    }
    const bool regular = S_ISREG(before.st_mode);
    // A new (or emptied) file starts with the header line. A file whose last line has no line
    // end (edited by hand or by a spreadsheet) gets one first, so the design line is a line of
    // its own.
    std::string text = before.st_size == 0 ? resultsHeaderLine() + line : line;
    if (before.st_size > 0 && regular) {
        char last = 0;
        if (::pread(fd, &last, 1, before.st_size - 1) != 1) {
            const int error = errno;
            ::close(fd);
            return failure(file, error);
        }
        if (last != '\n' && last != '\r') text.insert(0, "\r\n");
    }

    int error = ::lseek(fd, 0, SEEK_END) >= 0 ? platform::writeAll(fd, text) : errno;
    if (error == 0 && (FileFaults::shouldFail(FileStep::Sync) || (regular && ::fsync(fd) != 0)))
        error = errno;
    if (error == 0 && FileFaults::shouldFail(FileStep::Close)) error = errno;
    if (error != 0) {
        // Whole lines only: cut a partly written line away again, still under the lock.
        if (regular && ::ftruncate(fd, before.st_size) != 0) {
            ::close(fd);
            return Status::systemFailure(error, "Cannot write \"" + file.string() +
                                                    "\": " + std::strerror(error) +
                                                    "; its last line may be incomplete");
        }
        ::close(fd);
        return failure(file, error);
    }
    if (::close(fd) != 0) return failure(file, errno);
    return Status::ok();
}

}  // namespace vx::files
