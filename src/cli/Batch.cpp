// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Batch.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "base/Text.h"
#include "calc/Record.h"
#include "files/FileText.h"

namespace vx::cli {

namespace {

constexpr std::string_view kPrefix = "vxcalc batch: ";
constexpr std::string_view kBlanks = " \t";
// A chunk is the unit of work of a thread: big enough that handing it over costs nothing,
// small enough that a few of them in flight per thread keep the memory flat.
constexpr std::size_t kChunkRows = 1024;
constexpr std::size_t kChunkBytes = std::size_t{1} << 20;
// Values shown in a message are cut here.
constexpr std::size_t kShownValue = 40;

// The output's value columns: the design file's fields, then WR (Metric and NAME are not fields).
constexpr std::size_t kValueColumns = kDesignFileFields.size() + 1;
constexpr std::array<Field, kValueColumns> kValueFields = [] {
    std::array<Field, kValueColumns> out{};
    for (std::size_t i = 0; i < kDesignFileFields.size(); ++i) out[i] = kDesignFileFields[i];
    out[kDesignFileFields.size()] = Field::WR;
    return out;
}();

struct Row {
    std::uint64_t number;
    std::uint32_t firstCell;
    std::uint32_t cells;
    std::string_view problem;  // one of the reader's texts, which live for the program
    bool blank;
};

// Rows copied out of the reader, and what working on them gave.
struct Chunk {
    std::string text;                     // the cells, back to back
    std::vector<std::uint32_t> cellEnds;  // where each cell ends in text
    std::vector<Row> rows;
    std::string out;
    std::string messages;
    std::uint64_t designs = 0;  // rows other than blank lines
    std::uint64_t bad = 0;
    bool stopped = false;
    bool done = false;

    void clear() {
        text.clear();
        cellEnds.clear();
        rows.clear();
        out.clear();
        messages.clear();
        designs = 0;
        bad = 0;
        stopped = false;
        done = false;
    }
    std::string_view cell(std::size_t index) const {
        const std::size_t start = index == 0 ? 0 : cellEnds[index - 1];
        return std::string_view(text).substr(start, cellEnds[index] - start);
    }
};

void appendNumber(std::string& out, std::uint64_t number) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    out.append(digits, end);
}

// A cell as a message shows it: cut short, with control characters made visible.
void appendShown(std::string& out, std::string_view value) {
    const bool cut = value.size() > kShownValue;
    for (char c : value.substr(0, kShownValue)) out += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
    if (cut) out += "...";
}

// Works out the rows of chunks, keeping the last texts it read and wrote: the cells of a column
// and most values change little from row to row, and converting them is the costly part.
class Designer {
public:
    Designer(const std::vector<Field>& columns, UnitSystem units)
        : columns_(columns),
          units_(units),
          unitKey_(units == UnitSystem::Metric ? '1' : '0'),
          lastCell_(columns.size()),
          lastEntry_(columns.size()) {}

    void run(Chunk& chunk, bool stopOnError) {
        for (const Row& row : chunk.rows) {
            if (row.blank) continue;
            ++chunk.designs;
            if (!design(chunk, row)) {
                ++chunk.bad;
                if (stopOnError) {
                    chunk.stopped = true;
                    return;
                }
            }
        }
    }

private:
    void startMessage(Chunk& chunk, const Row& row) {
        chunk.messages += kPrefix;
        chunk.messages += "row ";
        appendNumber(chunk.messages, row.number);
        chunk.messages += ": ";
    }

    bool fail(Chunk& chunk, const Row& row, std::string_view reason) {
        startMessage(chunk, row);
        chunk.messages += reason;
        chunk.messages += '\n';
        return false;
    }

    bool design(Chunk& chunk, const Row& row) {
        if (!row.problem.empty()) return fail(chunk, row, row.problem);
        if (row.cells != columns_.size()) {
            startMessage(chunk, row);
            appendNumber(chunk.messages, row.cells);
            chunk.messages +=
                row.cells == 1 ? " field where the header has " : " fields where the header has ";
            appendNumber(chunk.messages, columns_.size());
            chunk.messages += '\n';
            return false;
        }
        record_ = Record{};
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            const std::string_view cell = trim(chunk.cell(row.firstCell + i), kBlanks);
            if (cell.empty()) continue;
            if (cell != lastCell_[i] || !lastEntry_[i]) {
                lastEntry_[i] = Decimal::fromText(cell);
                lastCell_[i].assign(cell);
            }
            if (!lastEntry_[i]) {
                startMessage(chunk, row);
                chunk.messages += fieldDef(columns_[i]).key;
                chunk.messages += " '";
                appendShown(chunk.messages, cell);
                chunk.messages +=
                    "' is not a decimal number (digits, an optional '-' and '.', at most 32 places)\n";
                return false;
            }
            record_.set(columns_[i], *lastEntry_[i]);
        }
        fullRecalculation(record_, units_);
        write(chunk, row);
        return true;
    }

    void write(Chunk& chunk, const Row& row) {
        std::string& out = chunk.out;
        appendNumber(out, row.number);
        for (std::size_t i = 0; i < kValueColumns; ++i) {
            out += ',';
            if (i == kDesignFileFields.size()) {
                out += unitKey_;
                out += ',';
            }
            const Decimal& value = record_[kValueFields[i]];
            if (value.isZero()) {
                out += '0';
                continue;
            }
            if (!lastText_[i] || !(lastValue_[i] == value)) {
                lastValue_[i] = value;
                lastText_[i] = files::plainText(value);
            }
            out += *lastText_[i];
        }
        out += ',';
        const Decimal& f = record_[Field::F];
        const Decimal& cd = record_[Field::CD];
        const Decimal& ld = record_[Field::LD];
        if (!name_ || !(nameOf_[0] == f && nameOf_[1] == cd && nameOf_[2] == ld)) {
            nameOf_ = {f, cd, ld};
            name_ = files::designFileName(f, cd, ld, units_);
        }
        out += *name_;
        out += '\n';

        for (const FieldDef& def : fieldTable()) {
            if (!record_.saturated(def.field)) continue;
            startMessage(chunk, row);
            chunk.messages += "warning: ";
            chunk.messages += def.key;
            chunk.messages += " is beyond its capacity and was held at ";
            chunk.messages += files::plainText(record_[def.field]);
            chunk.messages += '\n';
        }
    }

    const std::vector<Field>& columns_;
    UnitSystem units_;
    char unitKey_;
    Record record_;
    std::vector<std::string> lastCell_;
    std::vector<std::optional<Decimal>> lastEntry_;
    std::array<Decimal, kValueColumns> lastValue_{};
    std::array<std::optional<std::string>, kValueColumns> lastText_{};
    std::array<Decimal, 3> nameOf_{};
    std::optional<std::string> name_;
};

// The header's keys as fields; a failure names the column at fault.
Result<std::vector<Field>> readHeader(csv::Reader& input) {
    csv::Record header;
    if (!input.next(header)) {
        if (!input.status().isOk()) return input.status();
        return Status::failure(StatusKind::Invalid,
                               "the input is empty: its first line names the design keys");
    }
    if (header.blank) return Status::failure(StatusKind::Invalid, "the first line (the header) is empty");
    if (!header.problem.empty())
        return Status::failure(StatusKind::Invalid, "the header: " + std::string(header.problem));
    std::vector<Field> columns;
    for (std::size_t i = 0; i < header.fields.size(); ++i) {
        const std::string_view key = trim(header.fields[i], kBlanks);
        const std::string column = "column " + std::to_string(i + 1);
        if (key.empty()) return Status::failure(StatusKind::Invalid, "the header: " + column + " has no key");
        const std::optional<Field> field = fieldByKey(key);
        if (!field) {
            std::string shown;
            appendShown(shown, key);
            return Status::failure(StatusKind::Invalid, "the header: unknown key '" + shown + "' in " +
                                                            column + " (see vxcalc batch --help)");
        }
        for (Field earlier : columns) {
            if (earlier == *field)
                return Status::failure(
                    StatusKind::Invalid,
                    "the header names " + std::string(fieldDef(*field).key) + " twice (" + column + ")");
        }
        columns.push_back(*field);
    }
    return columns;
}

// Copies the next rows of the input into the chunk; false once the input has ended. Only rows
// of as many fields as the header has keep their cells (any other is refused by its count), so
// a chunk holds at most that many cells a row.
bool fill(csv::Reader& input, Chunk& chunk, std::uint64_t& rowNumber, std::size_t columns) {
    csv::Record record;
    while (chunk.rows.size() < kChunkRows && chunk.text.size() < kChunkBytes) {
        if (!input.next(record)) return false;
        Row row{++rowNumber, static_cast<std::uint32_t>(chunk.cellEnds.size()),
                static_cast<std::uint32_t>(record.fields.size()), record.problem, record.blank};
        chunk.rows.push_back(row);
        if (record.fields.size() != columns) continue;
        for (std::string_view field : record.fields) {
            chunk.text += field;
            chunk.cellEnds.push_back(static_cast<std::uint32_t>(chunk.text.size()));
        }
    }
    return true;
}

// Threads that work out chunks in any order; the caller writes them out in theirs.
class Workers {
public:
    Workers(unsigned count, const std::vector<Field>& columns, const BatchOptions& options) {
        for (unsigned i = 0; i < count; ++i) {
            threads_.emplace_back([this, &columns, options] {
                Designer designer(columns, options.units);
                for (;;) {
                    Chunk* chunk = nullptr;
                    {
                        std::unique_lock lock(mutex_);
                        work_.wait(lock, [this] { return closing_ || !queue_.empty(); });
                        if (queue_.empty()) return;
                        chunk = queue_.front();
                        queue_.pop_front();
                    }
                    if (!cancelled_) designer.run(*chunk, options.stopOnError);
                    {
                        std::lock_guard lock(mutex_);
                        chunk->done = true;
                    }
                    finished_.notify_all();
                }
            });
        }
    }
    ~Workers() {
        {
            std::lock_guard lock(mutex_);
            closing_ = true;
        }
        work_.notify_all();
        for (std::thread& thread : threads_) thread.join();
    }
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    void add(Chunk& chunk) {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(&chunk);
        }
        work_.notify_one();
    }
    void waitFor(const Chunk& chunk) {
        std::unique_lock lock(mutex_);
        finished_.wait(lock, [&chunk] { return chunk.done; });
    }
    // The chunks not yet begun are left undone (their threads only mark them finished).
    void cancel() { cancelled_ = true; }

private:
    std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable finished_;
    std::deque<Chunk*> queue_;
    bool closing_ = false;
    std::atomic<bool> cancelled_{false};
    std::vector<std::thread> threads_;
};

}  // namespace

std::string batchHeader() {
    std::string header = "row";
    for (Field field : kDesignFileFields) {
        header += ',';
        header += fieldDef(field).key;
    }
    header += ",Metric,WR,NAME\n";
    return header;
}

BatchOutcome runBatch(csv::Reader& input, const BatchSink& output, const BatchSink& messages,
                      const BatchOptions& options) {
    BatchOutcome outcome;
    Result<std::vector<Field>> columns = readHeader(input);
    if (!columns) {
        outcome.failure = columns.status();
        return outcome;
    }
    if (Status written = output(batchHeader()); !written) {
        outcome.failure = written;
        return outcome;
    }

    std::uint64_t rowNumber = 0;
    // Writes a worked chunk; false when the batch is to end there.
    const auto emit = [&](Chunk& chunk) {
        outcome.rows += chunk.designs;
        outcome.bad += chunk.bad;
        if (!chunk.out.empty()) {
            if (Status written = output(chunk.out); !written) {
                outcome.failure = written;
                return false;
            }
        }
        if (!chunk.messages.empty()) {
            if (Status written = messages(chunk.messages); !written) {
                outcome.failure = written;
                return false;
            }
        }
        if (chunk.stopped) {
            outcome.stopped = true;
            return false;
        }
        return true;
    };
    const auto inputEnded = [&] {
        if (!input.status().isOk()) outcome.failure = input.status();
    };

    const unsigned jobs = std::clamp(options.jobs, 1u, kMaxJobs);
    if (jobs == 1) {
        Designer designer(*columns, options.units);
        Chunk chunk;
        for (bool more = true; more;) {
            chunk.clear();
            more = fill(input, chunk, rowNumber, columns->size());
            designer.run(chunk, options.stopOnError);
            if (!emit(chunk)) return outcome;
        }
        inputEnded();
        return outcome;
    }

    // A few chunks in flight per thread keep every thread busy while the oldest is written.
    const std::size_t inFlightLimit = 2 * std::size_t{jobs};
    std::deque<std::unique_ptr<Chunk>> inFlight;
    std::vector<std::unique_ptr<Chunk>> spare;
    Workers workers(jobs, *columns, options);
    bool going = true;
    const auto writeOldest = [&] {
        std::unique_ptr<Chunk> oldest = std::move(inFlight.front());
        inFlight.pop_front();
        workers.waitFor(*oldest);
        if (going && !emit(*oldest)) {
            going = false;
            workers.cancel();
        }
        spare.push_back(std::move(oldest));
    };
    for (bool more = true; more && going;) {
        std::unique_ptr<Chunk> chunk;
        if (spare.empty()) {
            chunk = std::make_unique<Chunk>();
        } else {
            chunk = std::move(spare.back());
            spare.pop_back();
            chunk->clear();
        }
        more = fill(input, *chunk, rowNumber, columns->size());
        workers.add(*chunk);
        inFlight.push_back(std::move(chunk));
        while (inFlight.size() >= inFlightLimit || (!more && !inFlight.empty())) writeOldest();
    }
    while (!inFlight.empty()) writeOldest();
    if (going) inputEnded();
    return outcome;
}

}  // namespace vx::cli
