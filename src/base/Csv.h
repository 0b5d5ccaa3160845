// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Comma-separated text as RFC 4180 has it, read as a stream and written field by field.
// Reading takes CR LF, LF or a lone CR as the end of a record, skips a UTF-8 byte order mark at
// the start, and holds at most one record in memory whatever the length of the input.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Status.h"

namespace vx::csv {

// One record: its fields with the quotes taken off and doubled quotes made single.
struct Record {
    std::vector<std::string_view> fields;  // valid until the next read
    std::string_view problem;              // why the record is not well formed; empty when it is
    bool blank = false;                    // an empty line: no field, not even an empty one
};

// The reasons a record is not well formed; each record has at most the first it met.
inline constexpr std::string_view kQuoteInUnquotedField =
    "a double quote inside a field that does not start with one";
inline constexpr std::string_view kTextAfterClosingQuote = "text after the closing double quote of a field";
inline constexpr std::string_view kUnclosedQuote = "a field's double quote is never closed";
inline constexpr std::string_view kRecordTooLong = "the record is longer than 1 MiB";

class Reader {
public:
    // Fills the buffer from the input: the number of bytes read, 0 at its end, or the failure.
    using Source = std::function<Result<std::size_t>(char* buffer, std::size_t size)>;

    static constexpr std::size_t kMaxRecordBytes = std::size_t{1} << 20;

    explicit Reader(Source source);

    // The next record; false at the end of the input or when reading failed (then status()).
    // A record beyond kMaxRecordBytes (every byte of it counted, separators and quotes too) is
    // read to its end but keeps no fields: memory stays the same for any record.
    bool next(Record& record);
    const Status& status() const { return status_; }

private:
    bool fill();
    void endField();

    Source source_;
    Status status_ = Status::ok();
    std::vector<char> buffer_;
    std::size_t position_ = 0;
    std::size_t length_ = 0;
    bool started_ = false;
    bool ended_ = false;
    bool afterCarriageReturn_ = false;
    std::string text_;                    // the fields of the record, back to back
    std::vector<std::size_t> fieldEnds_;  // where each field ends in text_
    bool tooLong_ = false;
};

// Appends the field, in double quotes when it holds a comma, a double quote, CR or LF (inner
// double quotes doubled), as it is otherwise.
void appendField(std::string& line, std::string_view field);

// The fields separated by commas, ended by LF.
std::string line(const std::vector<std::string>& fields);

}  // namespace vx::csv
