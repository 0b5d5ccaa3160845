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

const std::array<ResultsColumn, 36>& resultsColumns() {
    static const std::array<ResultsColumn, 36> columns{{
        {"Freq", Field::F},
        {"RR", Field::RR},
        {"Cyl Diam", Field::CD},
        {"L/D", Field::LD},
        {"CylCap", Field::C},
        {"XC", Field::XC},
        {"BandWidth", Field::BW},
        {"Q", Field::Q},
        {"TotalLength", Field::TL},
        {"measured BW", Field::MBW},
        {"Variance", Field::V},
        {"WireDiameter", Field::WD},
        {"WireSpacing", Field::SP},
        {"TPI", Field::TPI},
        {"Cyl to Wire Cap", Field::EWC},
        {"Cyl to Coil Cap", Field::ECC},
        {"CoilInductance", Field::CI},
        {"No.Turns", Field::NT},
        {"CoilLength", Field::CL},
        {"LengthCoilWire", Field::LW},
        {"CylinderLength", Field::CCL},
        {"CoilDiam", Field::CCD},
        {"%WaveLength", Field::PWL},
        {"LengthPhaseWire", Field::LPW},
        {"PhCoilDiam", Field::PCCD},
        {"PhCoilTurns", Field::PCNT},
        {"Ratio", Field::RAT},
        {"Factor", Field::FAC},
        {"AntennaEfficiency", Field::AE},
        {"Wire Resistance", Field::WR},
        {"DB Loss", Field::DBL},
        {"Sc Turns", Field::SCT},
        {"Sc Length", Field::SCL},
        {"SC Inductance", Field::SCI},
        {"Sc Diam", Field::SCD},
        {"Sc Wire Length", Field::SCWL},
    }};
    return columns;
}

std::string resultsLine(const std::array<std::string, kResultsFieldCount>& fields) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        std::string_view field = fields[i];
        while (!field.empty() && field.back() == ' ') field.remove_suffix(1);
        if (i > 0) line += ',';
        line += '"';
        for (char c : field) {
            if (c == '"') line += '"';
            line += c;
        }
        line += '"';
    }
    line += "\r\n";
    return line;
}

std::string resultsHeaderLine() {
    std::array<std::string, kResultsFieldCount> fields;
    for (std::size_t i = 0; i < resultsColumns().size(); ++i) fields[i] = resultsColumns()[i].header;
    return resultsLine(fields);
}

std::string resultsDesignLine(const Record& record, std::string_view designer) {
    std::array<std::string, kResultsFieldCount> fields;
    for (std::size_t i = 0; i < resultsColumns().size(); ++i)
        fields[i] = plainText(record.get(resultsColumns()[i].field));
    // The program refuses such names, but another program may have written one into the user
    // file: a line break would split the line in many a reader.
    std::string memo(designer);
    for (char& c : memo) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    }
    fields[kResultsFieldCount - 1] = std::move(memo);
    return resultsLine(fields);
}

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
