// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/Csv.h"

#include <utility>

namespace vx::csv {

namespace {

constexpr std::size_t kBlockSize = 64 * 1024;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

Reader::Reader(Source source) : source_(std::move(source)), buffer_(kBlockSize) {}

// Reads more input behind what is left in the buffer; false at the end or on a failure.
bool Reader::fill() {
    if (position_ == length_) position_ = length_ = 0;
    if (length_ == buffer_.size()) return true;
    Result<std::size_t> read = source_(buffer_.data() + length_, buffer_.size() - length_);
    if (!read) {
        status_ = read.status();
        return false;
    }
    if (*read == 0) return false;
    length_ += *read;
    return true;
}

void Reader::endField() {
    if (!tooLong_) fieldEnds_.push_back(text_.size());
}

bool Reader::next(Record& record) {
    record.fields.clear();
    record.problem = {};
    record.blank = false;
    if (ended_) return false;
    if (!started_) {
        started_ = true;
        while (length_ < kByteOrderMark.size() && fill()) {
        }
        if (!status_.isOk()) {
            ended_ = true;
            return false;
        }
        if (std::string_view(buffer_.data(), length_).starts_with(kByteOrderMark))
            position_ = kByteOrderMark.size();
    }

    text_.clear();
    fieldEnds_.clear();
    tooLong_ = false;
    enum class State { FieldStart, Unquoted, Quoted, QuoteSeen } state = State::FieldStart;
    bool any = false;  // a byte of the record other than its line end
    const auto problem = [&record](std::string_view reason) {
        if (record.problem.empty()) record.problem = reason;
    };
    const auto store = [this](char c) {
        if (!tooLong_) text_.push_back(c);
    };
    // Every byte of the record counts towards its limit, separators and quotes too: a record of
    // nothing but commas is as long as its commas.
    std::size_t recordBytes = 0;
    const auto finish = [&] {
        if (!any) {
            record.blank = true;
            return true;
        }
        endField();
        if (tooLong_) {
            record.problem = kRecordTooLong;
            return true;
        }
        std::size_t start = 0;
        for (std::size_t end : fieldEnds_) {
            record.fields.emplace_back(text_.data() + start, end - start);
            start = end;
        }
        return true;
    };

    for (;;) {
        if (position_ == length_ && !fill()) {
            ended_ = true;
            if (!status_.isOk() || !any) return false;
            if (state == State::Quoted) problem(kUnclosedQuote);
            return finish();
        }
        const char c = buffer_[position_++];
        if (afterCarriageReturn_) {
            afterCarriageReturn_ = false;
            if (c == '\n') continue;
        }
        const bool recordEnd = state != State::Quoted && (c == '\n' || c == '\r');
        if (!recordEnd && ++recordBytes > kMaxRecordBytes && !tooLong_) {
            tooLong_ = true;
            fieldEnds_.clear();
            text_.clear();
        }
        switch (state) {
            case State::Quoted:
                if (c == '"') {
                    state = State::QuoteSeen;
                } else {
                    store(c);
                }
                continue;
            case State::QuoteSeen:
                if (c == '"') {
                    store('"');
                    state = State::Quoted;
                    continue;
                }
                if (c != ',' && c != '\n' && c != '\r') {
                    problem(kTextAfterClosingQuote);
                    store(c);
                    state = State::Unquoted;
                    continue;
                }
                break;
            case State::FieldStart:
                if (c == '"') {
                    any = true;
                    state = State::Quoted;
                    continue;
                }
                break;
            case State::Unquoted:
                break;
        }
        // Outside quotes: the end of a field or of the record, or one more byte of the field.
        if (c == ',') {
            any = true;
            endField();
            state = State::FieldStart;
        } else if (c == '\n' || c == '\r') {
            afterCarriageReturn_ = c == '\r';
            return finish();
        } else {
            if (c == '"') problem(kQuoteInUnquotedField);
            any = true;
            store(c);
            state = State::Unquoted;
        }
    }
}

void appendField(std::string& line, std::string_view field) {
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        line += field;
        return;
    }
    line += '"';
    for (char c : field) {
        if (c == '"') line += '"';
        line += c;
    }
    line += '"';
}

std::string line(const std::vector<std::string>& fields) {
    std::string text;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) text += ',';
        appendField(text, fields[i]);
    }
    text += '\n';
    return text;
}

}  // namespace vx::csv
