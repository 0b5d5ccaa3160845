// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The designer profiles of a folder's user file, set up and read back through a connection of
// the test's own.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "shell/UserFile.h"
#include "support/TestFiles.h"

namespace vx::testing {

// Adds the names, in the order given (a fatal failure when the file cannot take one).
inline void addDesigners(const std::filesystem::path& folder, std::initializer_list<const char*> names) {
    const auto file = shell::UserFile::open(folder);
    ASSERT_TRUE(file) << file.reason();
    for (const char* name : names) ASSERT_TRUE((*file)->insert(name)) << name;
}

// Every record of the file in stored order, blank ones too, without their padding.
inline std::vector<std::string> storedDesigners(const std::filesystem::path& folder) {
    const auto file = shell::UserFile::open(folder);
    EXPECT_TRUE(file) << file.reason();
    std::vector<std::string> names;
    if (!file) return names;
    const auto records = (*file)->inStoredOrder();
    EXPECT_TRUE(records) << records.reason();
    if (!records) return names;
    for (const auto& record : *records) names.push_back(shell::trimmedUser(record.user));
    return names;
}

// A user file as the program wrote it before names were folded in every script: the key an index
// on rtrim(USER) COLLATE NOCASE, which folds A to Z only, so "JÜRGEN" and "Jürgen" could both go in.
// Names are stored padded, as that program stored them.
inline void writeEarlierUserFile(const std::filesystem::path& folder,
                                 std::initializer_list<const char*> names) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(shell::UserFile::pathIn(folder).c_str(), &db), SQLITE_OK);
    const char* schema =
        "CREATE TABLE VX1 (id INTEGER PRIMARY KEY AUTOINCREMENT, USER TEXT NOT NULL);"
        "CREATE UNIQUE INDEX usr_key ON VX1 (rtrim(USER) COLLATE NOCASE) WHERE rtrim(USER) <> '';";
    EXPECT_EQ(sqlite3_exec(db, schema, nullptr, nullptr, nullptr), SQLITE_OK);
    for (const char* name : names) {
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO VX1 (USER) VALUES (?1)", -1, &insert, nullptr);
        const std::string padded = shell::paddedUser(name);
        sqlite3_bind_text(insert, 1, padded.c_str(), -1, SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE) << name;
        sqlite3_finalize(insert);
    }
    sqlite3_close(db);
}

// Overwrites the second page of the user file of folder, past its header, as a failing disk or a
// careless copy would leave it; gives the file's bytes after.
inline std::string damageUserFile(const std::filesystem::path& folder) {
    const auto path = shell::UserFile::pathIn(folder);
    std::string bytes = slurp(path);
    EXPECT_GE(bytes.size(), 2 * 4096u);
    if (bytes.size() < 2 * 4096u) return bytes;
    std::fill(bytes.begin() + 4096 + 8, bytes.begin() + 2 * 4096, '\x5A');
    spit(path, bytes);
    return bytes;
}

// Runs SQL on the user file of folder through a connection of another program (no collation or
// function of ours); the SQLite result code.
inline int otherProgram(const std::filesystem::path& folder, const std::string& sql) {
    sqlite3* db = nullptr;
    int code = sqlite3_open_v2(shell::UserFile::pathIn(folder).c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (code == SQLITE_OK) {
        sqlite3_busy_timeout(db, 5000);
        code = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
    return code;
}

}  // namespace vx::testing
