// SPDX-License-Identifier: GPL-3.0-or-later
// Comma-separated text: records read back as written, whatever line ends, quoting and block
// boundaries the input has, and every malformed record told apart from its neighbours.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/Csv.h"

namespace vx::csv {
namespace {

struct Read {
    std::vector<std::string> fields;
    std::string problem;
    bool blank = false;
    friend bool operator==(const Read&, const Read&) = default;
};

std::ostream& operator<<(std::ostream& out, const Read& r) {
    out << (r.blank ? "blank" : "[");
    for (const auto& f : r.fields) out << "<" << f << ">";
    return out << (r.blank ? "" : "]") << (r.problem.empty() ? "" : " " + r.problem);
}

// The input handed over `block` bytes at a time.
Reader::Source from(const std::string& text, std::size_t block) {
    auto at = std::make_shared<std::size_t>(0);
    return [text, block, at](char* buffer, std::size_t size) -> Result<std::size_t> {
        const std::size_t n = std::min({block, size, text.size() - *at});
        std::memcpy(buffer, text.data() + *at, n);
        *at += n;
        return n;
    };
}

std::vector<Read> readAll(const std::string& text, std::size_t block = 65536) {
    Reader reader(from(text, block));
    std::vector<Read> out;
    Record record;
    while (reader.next(record)) {
        Read r{{}, std::string(record.problem), record.blank};
        for (auto f : record.fields) r.fields.emplace_back(f);
        out.push_back(r);
    }
    EXPECT_TRUE(reader.status().isOk());
    return out;
}

Read ok(std::vector<std::string> fields) {
    return {std::move(fields), "", false};
}
Read bad(std::vector<std::string> fields, std::string_view problem) {
    return {std::move(fields), std::string(problem), false};
}
const Read kBlank{{}, "", true};

TEST(CsvTest, RecordsAsWritten) {
    struct Case {
        const char* name;
        std::string input;
        std::vector<Read> expected;
    };
    const Case cases[] = {
        {"empty input", "", {}},
        {"LF", "F,CD\n7.1,2\n", {ok({"F", "CD"}), ok({"7.1", "2"})}},
        {"CR LF", "F,CD\r\n7.1,2\r\n", {ok({"F", "CD"}), ok({"7.1", "2"})}},
        {"lone CR", "F,CD\r7.1,2\r", {ok({"F", "CD"}), ok({"7.1", "2"})}},
        {"no line end at the end", "F,CD\n7.1,2", {ok({"F", "CD"}), ok({"7.1", "2"})}},
        {"byte order mark",
         "\xEF\xBB\xBF"
         "F,CD\n",
         {ok({"F", "CD"})}},
        {"a mark later is data",
         "F\n\xEF\xBB\xBF"
         "1\n",
         {ok({"F"}), ok({"\xEF\xBB\xBF"
                         "1"})}},
        {"half a mark is data",
         "\xEF\xBB"
         "F\n",
         {ok({"\xEF\xBB"
              "F"})}},
        {"empty fields", ",\n,,x\n", {ok({"", ""}), ok({"", "", "x"})}},
        {"blank lines", "a\n\n\r\nb\n", {ok({"a"}), kBlank, kBlank, ok({"b"})}},
        {"an empty quoted field is no blank line", "\"\"\n", {ok({""})}},
        {"quoted commas", "\"7,1\",\"a,b,c\"\n", {ok({"7,1", "a,b,c"})}},
        {"doubled quotes", "\"say \"\"hi\"\"\",\"\"\"\"\n", {ok({"say \"hi\"", "\""})}},
        {"line ends inside quotes", "\"a\r\nb\",\"c\nd\"\nx\n", {ok({"a\r\nb", "c\nd"}), ok({"x"})}},
        {"blanks are data", " 7.1 , 2\n", {ok({" 7.1 ", " 2"})}},
        {"quote inside a field", "7\"1,2\nx\n", {bad({"7\"1", "2"}, kQuoteInUnquotedField), ok({"x"})}},
        {"text after a closing quote",
         "\"7\"1,2\nx\n",
         {bad({"71", "2"}, kTextAfterClosingQuote), ok({"x"})}},
        {"first problem only", "a\"b,\"c\"d\n", {bad({"a\"b", "cd"}, kQuoteInUnquotedField)}},
        {"quote never closed", "a\n\"b,c\nd\n", {ok({"a"}), bad({"b,c\nd\n"}, kUnclosedQuote)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readAll(c.input), c.expected);
        // Block boundaries anywhere, even between CR and LF, change nothing.
        for (std::size_t block : {1u, 2u, 3u, 5u}) EXPECT_EQ(readAll(c.input, block), c.expected) << block;
    }
}

TEST(CsvTest, ARecordBeyondItsLimitIsReadToItsEndAndKeepsNoFields) {
    const std::string huge(Reader::kMaxRecordBytes + 10, 'x');
    const std::string text = "a,b\n" + huge + ",y\n\"" + huge + "\n" + huge + "\"\nc,d\n";
    const auto records = readAll(text);
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0], ok({"a", "b"}));
    EXPECT_EQ(records[1], bad({}, kRecordTooLong));
    EXPECT_EQ(records[2], bad({}, kRecordTooLong));
    EXPECT_EQ(records[3], ok({"c", "d"}));
    // Exactly at the limit is still a record.
    const std::string full(Reader::kMaxRecordBytes, 'y');
    EXPECT_EQ(readAll(full + "\n"), std::vector<Read>{ok({full})});
}

TEST(CsvTest, AFailingSourceEndsTheReadWithItsReason) {
    int calls = 0;
    Reader reader([&calls](char* buffer, std::size_t) -> Result<std::size_t> {
        if (calls++ == 0) {
            std::memcpy(buffer, "a,b\nc", 5);
            return std::size_t{5};
        }
        return Status::failure(StatusKind::Io, "the disk went away");
    });
    Record record;
    ASSERT_TRUE(reader.next(record));
    EXPECT_EQ(record.fields.size(), 2u);
    EXPECT_FALSE(reader.next(record));
    EXPECT_EQ(reader.status().reason(), "the disk went away");
    EXPECT_FALSE(reader.next(record));
}

TEST(CsvTest, WrittenFieldsReadBack) {
    const std::vector<std::string> fields = {"160m", "", "a,b", "say \"hi\"", "two\nlines", "cr\r", " x "};
    EXPECT_EQ(line(fields), "160m,,\"a,b\",\"say \"\"hi\"\"\",\"two\nlines\",\"cr\r\", x \n");
    EXPECT_EQ(readAll(line(fields)), std::vector<Read>{ok(fields)});
}

}  // namespace
}  // namespace vx::csv
