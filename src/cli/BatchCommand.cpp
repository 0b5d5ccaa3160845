// SPDX-License-Identifier: GPL-3.0-or-later
// vxcalc batch: many designs at once, from comma-separated entries.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "base/FdOutput.h"
#include "cli/Batch.h"
#include "cli/Command.h"
#include "cli/CommandLine.h"
#include "cli/CommandOutput.h"
#include "platform/files/AtomicFile.h"

namespace vx::cli {

namespace {

struct BatchCommandOptions {
    bool metric = false;
    bool stopOnError = false;
    std::string jobs = "1";
    std::string out;
    std::vector<std::string> input;
};

// The bytes of an open file, as the reader takes them.
csv::Reader::Source fileSource(int fd, std::string name) {
    return [fd, name = std::move(name)](char* buffer, std::size_t size) -> Result<std::size_t> {
        for (;;) {
            const ssize_t n = ::read(fd, buffer, size);
            if (n >= 0) return static_cast<std::size_t>(n);
            if (errno == EINTR) continue;
            return Status::systemFailure(errno, "cannot read " + name + ": " + std::strerror(errno));
        }
    };
}

// Where the lines go: standard output, or what --out names (see platform::OutputFile): a
// device or pipe written straight through, or a file replaced only once the batch has run to
// its end.
class Output {
public:
    static Result<std::unique_ptr<Output>> open(const std::string& path, std::ostream& standard) {
        auto output = std::unique_ptr<Output>(new Output(standard));
        if (path.empty() || path == kStandardOutput) return output;
        Result<platform::OutputFile> file = platform::OutputFile::open(path);
        if (!file) return file.status();
        output->file_.emplace(std::move(file).value());
        return output;
    }

    Status write(std::string_view bytes) {
        if (file_) return file_->write(bytes);
        standard_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!standard_) return standardFailure();
        return Status::ok();
    }
    Status finish() {
        if (file_) return file_->commit();
        standard_.flush();
        if (!standard_) return standardFailure();
        return Status::ok();
    }

private:
    explicit Output(std::ostream& standard) : standard_(standard) {}
    Status standardFailure() const {
        const std::string reason = FdOutput::reasonOf(standard_);
        return Status::failure(StatusKind::Io,
                               "cannot write to the standard output" + (reason.empty() ? "" : ": " + reason));
    }

    std::ostream& standard_;
    std::optional<platform::OutputFile> file_;
};

int runBatchCommand(const BatchCommandOptions& options, std::ostream& out, std::ostream& err) {
    const std::optional<int> jobs = wholeNumber(options.jobs, 1, static_cast<int>(kMaxJobs));
    if (!jobs) {
        err << "vxcalc batch: --jobs '" << options.jobs << "': give a whole number from 1 to " << kMaxJobs
            << "\n";
        return kExitUsage;
    }
    if (options.input.size() > 1) {
        err << "vxcalc batch: unexpected argument '" << options.input[1] << "' after IN.csv\n";
        return kExitUsage;
    }
    const std::string in = options.input.empty() ? "-" : options.input.front();
    int fd = STDIN_FILENO;
    if (in != "-") {
        fd = ::open(in.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            err << "vxcalc batch: cannot read " << in << ": " << std::strerror(errno) << "\n";
            return kExitFailure;
        }
    }
    struct CloseInput {
        int fd;
        ~CloseInput() {
            if (fd != STDIN_FILENO) ::close(fd);
        }
    } closeInput{fd};

    Result<std::unique_ptr<Output>> output = Output::open(options.out, out);
    if (!output) {
        err << "vxcalc batch: " << output.reason() << "\n";
        return kExitFailure;
    }
    csv::Reader reader(fileSource(fd, in == "-" ? "the standard input" : in));
    BatchOptions batch;
    batch.units = options.metric ? UnitSystem::Metric : UnitSystem::Imperial;
    batch.jobs = static_cast<unsigned>(*jobs);
    batch.stopOnError = options.stopOnError;
    const BatchOutcome outcome = runBatch(
        reader, [&output](std::string_view bytes) { return (*output)->write(bytes); },
        [&err](std::string_view bytes) {
            err.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            return Status::ok();
        },
        batch);
    if (!outcome.failure) {
        // An --out file is left as it was.
        err << "vxcalc batch: " << outcome.failure.reason() << "\n";
        return kExitFailure;
    }
    if (Status finished = (*output)->finish(); !finished) {
        err << "vxcalc batch: " << finished.reason() << "\n";
        return kExitFailure;
    }
    if (outcome.stopped) {
        err << "vxcalc batch: stopped at the first bad row (--stop-on-error)\n";
        return kExitFailure;
    }
    if (outcome.bad > 0) {
        err << "vxcalc batch: " << outcome.bad << " of " << outcome.rows << " rows were bad\n";
        return kExitFailure;
    }
    return kExitOk;
}

}  // namespace

Run defineBatch(CommandLine& line) {
    auto options = std::make_shared<BatchCommandOptions>();
    line.describe(
        "Reads designs from comma-separated text (RFC 4180: fields in double quotes may hold commas,\n"
        "double quotes written twice and line ends; lines end in CR LF or LF; a UTF-8 byte order\n"
        "mark is skipped). Its first line names the columns: design keys such as F, CD, LD, WD, SP,\n"
        "CCD, FAC, MBW, PCCD, SCD or DPS, in any order and letter case. Each further line is one\n"
        "design: its values are stored into an empty design, which is recalculated once, in inches\n"
        "or, with --metric, millimetres. An empty value leaves its field at zero; a blank line is\n"
        "skipped.\n"
        "\n"
        "Writes a header line, then one line per design in input order: row (the design's line\n"
        "number after the header), the design file's keys, WR and NAME, each as calc prints them.\n"
        "A bad line gets no output line but a message on standard error with its row number and\n"
        "the reason, and the batch goes on; the exit status is then 1. A header that names an\n"
        "unknown key, or a key twice, ends the batch before any line. Memory stays the same for\n"
        "any length of input.",
        "Example: printf 'F,CD,LD,WD,SP,CCD\\n7.1,2,6,0.04,0.04,1.5\\n' | vxcalc batch");
    line.flag("--metric", options->metric, "compute in millimetres (default: inches)");
    line.value("--jobs", options->jobs, "N", "a number of threads",
               "work on N threads, 1 to " + std::to_string(kMaxJobs) +
                   " (default 1); the output keeps the input's order");
    line.value("--out", options->out, "OUT.csv", "a file",
               "write the lines into OUT.csv (default, or -: standard output); a file is replaced\n"
               "once the batch has run to its end, a pipe or a device written straight through");
    line.flag("--stop-on-error", options->stopOnError, "stop at the first bad line");
    line.words("IN.csv", options->input, "the designs to read; - or none: standard input");
    return [options](std::ostream& out, std::ostream& err) { return runBatchCommand(*options, out, err); };
}

}  // namespace vx::cli
