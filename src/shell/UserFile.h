// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The user file VX1: the designer profiles, one 40-character text each, in an SQLite file of the
// working folder. Opens are counted per file: everyone who opens the same file shares one
// connection, which the last holder closes. Each operation is its own short transaction, so
// another program can use the file in between.
//
// The key usr_key: names are one name when they are equal once blanks of every kind and
// invisible (default-ignorable) code points at their ends are trimmed, invisible code points
// inside are left out, and what remains is in Unicode normalization form C and folded under
// simple case folding ("José" typed with é or with e and a combining accent, "Anna" with a
// no-break space or a zero-width space after it); blank names stay outside it. Names are stored
// as typed, trimmed at both ends. The file is ordinary SQLite that any
// program can read and write: the column usr_key holds each record's folded name, which this
// program computes (SQLite cannot fold beyond A to Z), and the unique index usr_key stands on it.
// A record written by another program without it, or with one that no longer fits its USER, is
// keyed again the next time this program opens the file or writes to it. When two records then
// turn out to hold one name (they may come from a file of the earlier schema, which folded A to
// Z only), both are kept: the earlier one holds the name in the key, the later one is left out of
// the key (its usr_key carries a tab and its id) until it is renamed or deleted.
//
// Beside the profiles, the table measurements holds the measurements log (MeasurementLog.h), one
// row an entry with its figures as plain decimal text; files of the earlier schemas get it when
// they are opened, every profile kept.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Status.h"
#include "shell/MeasurementLog.h"

struct sqlite3;

namespace vx::shell {

struct KeyedRow;  // a record with its key, as UserFile.cpp works with it

inline constexpr std::size_t kUserWidth = 40;  // characters of USER
inline constexpr std::string_view kUserFileName = "VX1.db";

struct UserRecord {
    std::int64_t id = 0;
    std::string user;  // blank-padded to kUserWidth characters
    // For a record left out of the key because an earlier record holds the same name: that
    // record's USER without its padding. Empty for every other record.
    std::string sameNameAs;
};

class UserFile {
public:
    UserFile(const UserFile&) = delete;
    UserFile& operator=(const UserFile&) = delete;
    ~UserFile() = default;

    static std::filesystem::path pathIn(const std::filesystem::path& folder);
    // Counted open of the user file in folder, created empty when missing, checked (a damaged
    // file fails as Damaged and is not written) and brought to the current schema. A failure
    // names the file and gives the system's text.
    static Result<std::shared_ptr<UserFile>> open(const std::filesystem::path& folder);
    // Whether some holder still has the user file of folder open (for tests and diagnostics).
    static bool isOpen(const std::filesystem::path& folder);

    // The records of the key: non-blank names, one record per name, in the order of names
    // (folded, accented letters beside their base letters).
    Result<std::vector<UserRecord>> byKey() const;
    // The same, each followed by the records left out of the key for holding its name again.
    Result<std::vector<UserRecord>> listing() const;
    // Every record, blank ones too, in the order they were added.
    Result<std::vector<UserRecord>> inStoredOrder() const;
    // The record whose name equals user (folded, without trailing blanks): one left out of the key
    // when its name is exactly user, else the one of the key; none for a blank name.
    Result<std::optional<UserRecord>> findByKey(std::string_view user) const;

    // user is trimmed (trimmedName) and cut to kUserWidth characters. A name already in the key
    // fails as AlreadyExists with the duplicate-key message quoting the name that holds it, a
    // name that checkDesignerName refuses as Invalid, a record that is gone as NotFound. insert
    // gives the new id.
    Result<std::int64_t> insert(std::string_view user);
    Status update(std::int64_t id, std::string_view user);
    Status remove(std::int64_t id);

    // The measurements log, oldest first (by date, then as entered): of one design, or all of it.
    // Rows that another program wrote and that do not read as an entry are left out and counted.
    struct MeasurementList {
        std::vector<LoggedMeasurement> entries;
        int unreadable = 0;
    };
    Result<MeasurementList> measurements(const DesignKey& design) const;
    Result<MeasurementList> allMeasurements() const;
    Result<std::optional<LoggedMeasurement>> findMeasurement(std::int64_t id) const;
    // Each change one transaction. An entry that checkMeasurement refuses fails as Invalid and
    // changes nothing; an entry that is gone as NotFound. addMeasurement gives the new id;
    // updateMeasurement changes the entry of `entry.id`, keeping its design.
    Result<std::int64_t> addMeasurement(const DesignKey& design, const Measurement& entry);
    Status updateMeasurement(const Measurement& entry);
    Status removeMeasurement(std::int64_t id);

    const std::filesystem::path& path() const { return path_; }

private:
    struct SchemaState;
    // Closes the connection however the file's life ends.
    struct CloseDatabase {
        void operator()(sqlite3* db) const;
    };
    using Database = std::unique_ptr<sqlite3, CloseDatabase>;

    UserFile(std::filesystem::path path, Database db);
    Status failure(std::string_view doing) const;
    Status check();
    Status prepare();
    Status duplicate(const std::string& key) const;
    Result<SchemaState> inspect() const;
    Status upgrade();
    Result<std::vector<KeyedRow>> rows() const;
    Result<MeasurementList> measurementRows(const DesignKey* design, std::optional<std::int64_t> id) const;
    Status rekey();
    // One transaction: the records keyed again (another program may have written some), then work.
    template <typename Work>
    Status write(std::string_view doing, Work&& work);

    std::filesystem::path path_;
    Database db_;
    bool hasKeyColumn_ = false;
    bool hasMeasurements_ = false;
    // Why the file cannot be written (read-only and of the earlier schema), or ok.
    Status writable_ = Status::ok();
};

// USER cut to kUserWidth characters (never inside a UTF-8 sequence) and blank-padded to it.
std::string paddedUser(std::string_view user);
// USER without its padding (trailing blanks removed).
std::string trimmedUser(std::string_view user);
// The value of usr_key for a USER: its comparableName; empty for a blank name.
std::string userKeyOf(std::string_view user);
// The duplicate-key message naming the key and quoting the stored USER that holds the name.
std::string duplicateKeyMessage(std::string_view stored);
// Ok for a name that can be stored; Invalid, saying why, for one that holds bytes that are not
// UTF-8 or control characters (line breaks, tabs), which would break the lines of vx.csv.
Status checkDesignerName(std::string_view user);
// The same check for any text the file keeps (`what` names it in the message: "A note").
Status checkStoredText(std::string_view text, std::string_view what);

}  // namespace vx::shell
