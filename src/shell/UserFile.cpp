// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/UserFile.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>
#include <utility>

#include "base/Text.h"
#include "shell/CaseFold.h"
#include "shell/UserFileVfs.h"

namespace vx::shell {

namespace {

// Another program may be in the middle of a write: wait a moment for it, but not so long that
// the window seems to hang; then the caller says that the file is busy.
constexpr int kBusyTimeoutMs = 1000;

// 1: usr_key is a column of folded names with the unique index on it. Files of the earlier
// schema (0) had the index on rtrim(USER) COLLATE NOCASE, which folds A to Z only.
// 2: the table measurements, the measurements log.
constexpr int kSchemaVersion = 2;
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS VX1 (id INTEGER PRIMARY KEY AUTOINCREMENT, USER TEXT NOT NULL, usr_key TEXT)";
constexpr const char* kCreateKey = "CREATE UNIQUE INDEX usr_key ON VX1 (usr_key) WHERE usr_key <> ''";
// Figures as plain decimal text, so that what was typed is what is read back.
constexpr const char* kCreateMeasurements =
    "CREATE TABLE IF NOT EXISTS measurements (id INTEGER PRIMARY KEY AUTOINCREMENT, units TEXT NOT NULL, "
    "design TEXT NOT NULL, measured_on TEXT NOT NULL, turns TEXT NOT NULL, resonance_mhz TEXT NOT NULL, "
    "bandwidth_khz TEXT, bandwidth_kind TEXT, swr TEXT, note TEXT NOT NULL DEFAULT '')";
constexpr const char* kCreateMeasurementsIndex =
    "CREATE INDEX IF NOT EXISTS measurements_design ON measurements (units, design)";

struct Registry {
    std::mutex mutex;
    std::map<std::filesystem::path, std::weak_ptr<UserFile>> open;
};

Registry& registry() {
    static Registry r;
    return r;
}

std::filesystem::path registryKey(const std::filesystem::path& file) {
    std::error_code ec;
    auto absolute = std::filesystem::absolute(file, ec);
    if (ec) absolute = file;
    auto canonical = std::filesystem::weakly_canonical(absolute, ec);
    return ec ? absolute.lexically_normal() : canonical;
}

// The system's text for the connection's last error, with the operating system's reason when
// there is one ("unable to open database file (Not a directory)").
std::string systemText(sqlite3* db, int code) {
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    int systemErrno = db ? sqlite3_system_errno(db) : 0;
    if (systemErrno != 0) {
        std::string reason = std::strerror(systemErrno);
        if (text.find(reason) == std::string::npos) text += " (" + reason + ")";
    }
    return text;
}

std::string errorMessage(const std::filesystem::path& path, std::string_view doing, const std::string& text) {
    return "Error " + std::string(doing) + " the file " + path.string() + ": " + text;
}

StatusKind kindOf(sqlite3* db, int code) {
    switch (code & 0xFF) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return StatusKind::Busy;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return StatusKind::Damaged;
        case SQLITE_FULL:
            return StatusKind::NoSpace;
        case SQLITE_PERM:
        case SQLITE_READONLY:
            return StatusKind::PermissionDenied;
        case SQLITE_CANTOPEN:
            if (db && sqlite3_system_errno(db) != 0)
                return Status::kindOfSystemError(sqlite3_system_errno(db));
            return StatusKind::Io;
        default:
            return StatusKind::Io;
    }
}

class Statement {
public:
    Statement(sqlite3* db, const char* sql) { code_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    int code() const { return code_; }
    sqlite3_stmt* get() const { return stmt_; }
    void bindText(int index, const std::string& text) {
        if (code_ == SQLITE_OK)
            code_ =
                sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    void bindNull(int index) {
        if (code_ == SQLITE_OK) code_ = sqlite3_bind_null(stmt_, index);
    }
    void bindId(int index, std::int64_t id) {
        if (code_ == SQLITE_OK) code_ = sqlite3_bind_int64(stmt_, index, id);
    }
    int step() {
        if (code_ != SQLITE_OK && code_ != SQLITE_ROW) return code_;
        code_ = sqlite3_step(stmt_);
        return code_;
    }
    std::string text(int column) const {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        const int size = sqlite3_column_bytes(stmt_, column);
        return bytes ? std::string(bytes, static_cast<std::size_t>(size)) : std::string();
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int code_ = SQLITE_OK;
};

int exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

bool isContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The usr_key of a record left out of the key: its name, a tab (which no name can hold) and its
// id, so that it stays unique, sorts beside the record that holds the name and names itself.
std::string leftOutKey(const std::string& key, std::int64_t id) {
    return key + '\t' + std::to_string(id);
}

}  // namespace

struct KeyedRow {
    UserRecord record;
    std::optional<std::string> storedKey;  // usr_key as the file holds it
    std::string key;                       // the folded name
    std::string wantedKey;                 // what usr_key should hold: key, a left-out key or ''

    bool inKey() const { return !key.empty() && wantedKey == key; }
};

struct UserFile::SchemaState {
    bool table = false;
    bool column = false;
    bool index = false;
    bool measurements = false;
    int version = 0;
};

namespace {

// Decides for every row (in stored order) what usr_key should hold. Of the rows that share a
// name, the one that holds it in the file already keeps it, else the earliest.
void assignKeys(std::vector<KeyedRow>& rows) {
    std::map<std::string, const KeyedRow*> holders;
    for (const KeyedRow& row : rows) {
        if (!row.key.empty() && row.storedKey == row.key) holders.emplace(row.key, &row);
    }
    for (const KeyedRow& row : rows) {
        if (!row.key.empty()) holders.emplace(row.key, &row);
    }
    for (KeyedRow& row : rows) {
        if (row.key.empty()) {
            row.wantedKey.clear();
            continue;
        }
        const KeyedRow* holder = holders.at(row.key);
        if (holder == &row) {
            row.wantedKey = row.key;
        } else {
            row.wantedKey = leftOutKey(row.key, row.record.id);
            row.record.sameNameAs = trimmedUser(holder->record.user);
        }
    }
}

// The records of the key in the order of names.
std::vector<const KeyedRow*> inNameOrder(const std::vector<KeyedRow>& rows) {
    std::vector<std::pair<std::string, const KeyedRow*>> keyed;
    for (const KeyedRow& row : rows) {
        if (row.inKey()) keyed.emplace_back(sortKey(trimmedName(row.record.user)), &row);
    }
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        return std::tie(a.first, a.second->key, a.second->record.id) <
               std::tie(b.first, b.second->key, b.second->record.id);
    });
    std::vector<const KeyedRow*> ordered;
    for (const auto& entry : keyed) ordered.push_back(entry.second);
    return ordered;
}

}  // namespace

std::string paddedUser(std::string_view user) {
    std::size_t characters = 0;
    std::size_t end = 0;
    while (end < user.size()) {
        if (!isContinuationByte(user[end])) {
            if (characters == kUserWidth) break;
            ++characters;
        }
        ++end;
    }
    std::string padded(user.substr(0, end));
    padded.append(kUserWidth - characters, ' ');
    return padded;
}

std::string trimmedUser(std::string_view user) {
    return std::string(rtrim(user));
}

std::string userKeyOf(std::string_view user) {
    return comparableName(user);
}

std::string duplicateKeyMessage(std::string_view stored) {
    // In the user's words: the key is the list of names, and this one is on it.
    return "The designer profiles already hold the name \"" + trimmedUser(stored) +
           "\" (names are compared without regard to letter case, to how their accents are typed and to "
           "invisible characters).";
}

Status checkDesignerName(std::string_view user) {
    return checkStoredText(user, "A designer name");
}

Status checkStoredText(std::string_view user, std::string_view what) {
    if (!isValidUtf8(user)) {
        return Status::failure(
            StatusKind::Invalid,
            std::string(what) + " must be text (UTF-8); this one holds bytes that are not.");
    }
    bool control = false;
    forEachCodePoint(
        user,
        [&](char32_t c) {
            control = control || c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
        },
        [](char) {});
    if (control) {
        return Status::failure(
            StatusKind::Invalid,
            std::string(what) + " cannot hold line breaks, tabs or other control characters.");
    }
    return Status::ok();
}

std::filesystem::path UserFile::pathIn(const std::filesystem::path& folder) {
    return folder / kUserFileName;
}

void UserFile::CloseDatabase::operator()(sqlite3* db) const {
    // A statement left open cannot keep the connection: it closes once the last one is done.
    sqlite3_close_v2(db);
}

UserFile::UserFile(std::filesystem::path path, Database db) : path_(std::move(path)), db_(std::move(db)) {}

Result<std::shared_ptr<UserFile>> UserFile::open(const std::filesystem::path& folder) {
    auto path = pathIn(folder);
    auto key = registryKey(path);
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    if (auto it = r.open.find(key); it != r.open.end()) {
        if (auto shared = it->second.lock()) return shared;
        r.open.erase(it);
    }

    sqlite3* opened = nullptr;
    const int code =
        sqlite3_open_v2(path.c_str(), &opened, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, userFileVfs());
    Database db(opened);  // even a failed open leaves a connection to close
    if (code != SQLITE_OK)
        return Status::failure(kindOf(db.get(), code),
                               errorMessage(path, "opening", systemText(db.get(), code)));
    sqlite3_extended_result_codes(db.get(), 1);
    sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
    std::shared_ptr<UserFile> file(new UserFile(path, std::move(db)));
    if (Status checked = file->check(); !checked) return checked;
    if (Status prepared = file->prepare(); !prepared) {
        // A read-only file of the earlier schema can still be read; only a write fails, saying why.
        const auto state = file->inspect();
        if (prepared.kind() != StatusKind::PermissionDenied || !state || !state->table) return prepared;
        file->writable_ = prepared;
    }
    r.open[key] = file;
    return file;
}

bool UserFile::isOpen(const std::filesystem::path& folder) {
    auto key = registryKey(pathIn(folder));
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.open.find(key);
    return it != r.open.end() && !it->second.expired();
}

Status UserFile::failure(std::string_view doing) const {
    const int code = sqlite3_extended_errcode(db_.get());
    return Status::failure(kindOf(db_.get(), code), errorMessage(path_, doing, systemText(db_.get(), code)));
}

// A damaged file is reported, and left as it is rather than written further.
Status UserFile::check() {
    Statement stmt(db_.get(), "PRAGMA quick_check");
    std::vector<std::string> findings;
    int code;
    while ((code = stmt.step()) == SQLITE_ROW) findings.push_back(stmt.text(0));
    if (code != SQLITE_DONE) return failure("checking");
    if (findings.size() == 1 && findings.front() == "ok") return Status::ok();
    return Status::failure(StatusKind::Damaged,
                           errorMessage(path_, "checking",
                                        "the file is damaged (" + (findings.empty() ? "" : findings.front()) +
                                            "); it is left as it is"));
}

Result<UserFile::SchemaState> UserFile::inspect() const {
    SchemaState state;
    {
        Statement stmt(
            db_.get(),
            "SELECT type, sql, name FROM sqlite_master WHERE name IN ('VX1', 'usr_key', 'measurements')");
        int code;
        while ((code = stmt.step()) == SQLITE_ROW) {
            const std::string type = stmt.text(0);
            if (type == "table" && stmt.text(2) == "measurements") {
                state.measurements = true;
            } else if (type == "table") {
                state.table = true;
            }
            if (type == "index") state.index = stmt.text(1) == kCreateKey;
        }
        if (code != SQLITE_DONE) return failure("opening");
    }
    if (state.table) {
        Statement stmt(db_.get(), "PRAGMA table_info(VX1)");
        int code;
        while ((code = stmt.step()) == SQLITE_ROW) state.column = state.column || stmt.text(1) == "usr_key";
        if (code != SQLITE_DONE) return failure("opening");
    }
    Statement stmt(db_.get(), "PRAGMA user_version");
    if (stmt.step() != SQLITE_ROW) return failure("opening");
    state.version = sqlite3_column_int(stmt.get(), 0);
    return state;
}

Status UserFile::prepare() {
    const auto state = inspect();
    if (!state) return state.status();
    hasKeyColumn_ = state->column;
    hasMeasurements_ = state->measurements;
    bool keyed = state->table && state->column && state->index && state->measurements &&
                 state->version >= kSchemaVersion;
    if (keyed) {
        const auto current = rows();
        if (!current) return current.status();
        keyed = std::all_of(current->begin(), current->end(),
                            [](const KeyedRow& row) { return row.storedKey == row.wantedKey; });
    }
    if (keyed) return Status::ok();
    // A new file, a file of the earlier schema, or records that another program wrote.
    if (exec(db_.get(), "BEGIN IMMEDIATE") != SQLITE_OK) return failure("opening");
    Status done = upgrade();
    if (done && exec(db_.get(), "COMMIT") != SQLITE_OK) done = failure("opening");
    if (!done) {
        exec(db_.get(), "ROLLBACK");
        hasKeyColumn_ = state->column;
        hasMeasurements_ = state->measurements;
    }
    return done;
}

// Inside the transaction: every profile is kept; names that turn out to be one are reported by
// listing() and left out of the key but the first.
Status UserFile::upgrade() {
    const auto state = inspect();
    if (!state) return state.status();
    if (exec(db_.get(), kCreateTable) != SQLITE_OK) return failure("opening");
    if (!state->column && state->table) {
        if (exec(db_.get(), "ALTER TABLE VX1 ADD COLUMN usr_key TEXT") != SQLITE_OK)
            return failure("upgrading");
    }
    hasKeyColumn_ = true;
    if (!state->index && exec(db_.get(), "DROP INDEX IF EXISTS usr_key") != SQLITE_OK)
        return failure("upgrading");
    if (Status keyed = rekey(); !keyed) return keyed;
    if (!state->index && exec(db_.get(), kCreateKey) != SQLITE_OK) return failure("upgrading");
    if (exec(db_.get(), kCreateMeasurements) != SQLITE_OK ||
        exec(db_.get(), kCreateMeasurementsIndex) != SQLITE_OK)
        return failure("upgrading");
    hasMeasurements_ = true;
    const std::string version = "PRAGMA user_version = " + std::to_string(kSchemaVersion);
    if (state->version < kSchemaVersion && exec(db_.get(), version.c_str()) != SQLITE_OK)
        return failure("upgrading");
    return Status::ok();
}

Result<std::vector<KeyedRow>> UserFile::rows() const {
    Statement stmt(db_.get(), hasKeyColumn_ ? "SELECT id, USER, usr_key FROM VX1 ORDER BY id"
                                            : "SELECT id, USER, NULL FROM VX1 ORDER BY id");
    std::vector<KeyedRow> rows;
    int code;
    while ((code = stmt.step()) == SQLITE_ROW) {
        KeyedRow row;
        row.record.id = sqlite3_column_int64(stmt.get(), 0);
        row.record.user = paddedUser(stmt.text(1));
        if (sqlite3_column_type(stmt.get(), 2) != SQLITE_NULL) row.storedKey = stmt.text(2);
        row.key = userKeyOf(row.record.user);
        rows.push_back(std::move(row));
    }
    if (code != SQLITE_DONE) return failure("reading");
    assignKeys(rows);
    return rows;
}

// Inside a transaction: usr_key set right wherever it is missing or out of date.
Status UserFile::rekey() {
    const auto current = rows();
    if (!current) return current.status();
    std::vector<const KeyedRow*> changed;
    for (const KeyedRow& row : *current) {
        if (row.storedKey != row.wantedKey) changed.push_back(&row);
    }
    // Out of the way first, so that no two records hold one key in between.
    for (bool clearing : {true, false}) {
        for (const KeyedRow* row : changed) {
            Statement stmt(db_.get(), "UPDATE VX1 SET usr_key = ?1 WHERE id = ?2");
            if (clearing) {
                stmt.bindNull(1);
            } else {
                stmt.bindText(1, row->wantedKey);
            }
            stmt.bindId(2, row->record.id);
            if (stmt.step() != SQLITE_DONE) return failure("writing");
        }
    }
    return Status::ok();
}

template <typename Work>
Status UserFile::write(std::string_view doing, Work&& work) {
    if (!writable_) return writable_;
    if (exec(db_.get(), "BEGIN IMMEDIATE") != SQLITE_OK) return failure(doing);
    Status done = rekey();
    if (done) done = work();
    if (done && exec(db_.get(), "COMMIT") != SQLITE_OK) done = failure(doing);
    if (!done) exec(db_.get(), "ROLLBACK");
    return done;
}

Result<std::vector<UserRecord>> UserFile::byKey() const {
    const auto current = rows();
    if (!current) return current.status();
    std::vector<UserRecord> records;
    for (const KeyedRow* row : inNameOrder(*current)) records.push_back(row->record);
    return records;
}

Result<std::vector<UserRecord>> UserFile::listing() const {
    const auto current = rows();
    if (!current) return current.status();
    std::vector<UserRecord> records;
    for (const KeyedRow* holder : inNameOrder(*current)) {
        records.push_back(holder->record);
        for (const KeyedRow& row : *current) {
            if (row.key == holder->key && &row != holder) records.push_back(row.record);
        }
    }
    return records;
}

Result<std::vector<UserRecord>> UserFile::inStoredOrder() const {
    const auto current = rows();
    if (!current) return current.status();
    std::vector<UserRecord> records;
    for (const KeyedRow& row : *current) records.push_back(row.record);
    return records;
}

Result<std::optional<UserRecord>> UserFile::findByKey(std::string_view user) const {
    const std::string key = userKeyOf(paddedUser(user));
    if (key.empty()) return std::optional<UserRecord>();
    const auto current = rows();
    if (!current) return current.status();
    const std::string exact = trimmedUser(paddedUser(trimmedName(user)));
    std::optional<UserRecord> holder;
    for (const KeyedRow& row : *current) {
        if (row.key != key) continue;
        if (trimmedUser(row.record.user) == exact) return std::optional<UserRecord>(row.record);
        if (row.inKey()) holder = row.record;
    }
    return holder;
}

Result<std::int64_t> UserFile::insert(std::string_view user) {
    if (Status name = checkDesignerName(user); !name) return name;
    const std::string padded = paddedUser(trimmedName(user));
    std::int64_t id = 0;
    Status done = write("writing", [&] {
        Statement stmt(db_.get(), "INSERT INTO VX1 (USER, usr_key) VALUES (?1, ?2)");
        stmt.bindText(1, padded);
        stmt.bindText(2, userKeyOf(padded));
        const int code = stmt.step();
        if (code == SQLITE_CONSTRAINT_UNIQUE) return duplicate(userKeyOf(padded));
        if (code != SQLITE_DONE) return failure("writing");
        id = static_cast<std::int64_t>(sqlite3_last_insert_rowid(db_.get()));
        return Status::ok();
    });
    if (!done) return done;
    return id;
}

Status UserFile::update(std::int64_t id, std::string_view user) {
    if (Status name = checkDesignerName(user); !name) return name;
    const std::string padded = paddedUser(trimmedName(user));
    return write("writing", [&] {
        Statement stmt(db_.get(), "UPDATE VX1 SET USER = ?1, usr_key = ?2 WHERE id = ?3");
        stmt.bindText(1, padded);
        stmt.bindText(2, userKeyOf(padded));
        stmt.bindId(3, id);
        const int code = stmt.step();
        if (code == SQLITE_CONSTRAINT_UNIQUE) return duplicate(userKeyOf(padded));
        if (code != SQLITE_DONE) return failure("writing");
        if (sqlite3_changes(db_.get()) == 0)
            return Status::failure(StatusKind::NotFound,
                                   errorMessage(path_, "writing", "the record is no longer there"));
        return Status::ok();
    });
}

// Inside a transaction: the refusal of a name whose key `key` a record holds already, quoting
// that record's name.
Status UserFile::duplicate(const std::string& key) const {
    Statement stmt(db_.get(), "SELECT USER FROM VX1 WHERE usr_key = ?1");
    stmt.bindText(1, key);
    const std::string stored = stmt.step() == SQLITE_ROW ? stmt.text(0) : std::string();
    return Status::failure(StatusKind::AlreadyExists, duplicateKeyMessage(stored));
}

Status UserFile::remove(std::int64_t id) {
    return write("deleting from", [&] {
        Statement stmt(db_.get(), "DELETE FROM VX1 WHERE id = ?1");
        stmt.bindId(1, id);
        if (stmt.step() != SQLITE_DONE) return failure("deleting from");
        if (sqlite3_changes(db_.get()) == 0)
            return Status::failure(StatusKind::NotFound,
                                   errorMessage(path_, "deleting from", "the record is no longer there"));
        return Status::ok();
    });
}

// ---------------------------------------------------------------------------------------------
// The measurements log

namespace {

constexpr const char* kMeasurementColumns =
    "SELECT id, units, design, measured_on, turns, resonance_mhz, bandwidth_khz, bandwidth_kind, swr, note "
    "FROM measurements";

std::optional<Decimal> storedFigure(const Statement& stmt, int column) {
    if (sqlite3_column_type(stmt.get(), column) == SQLITE_NULL) return std::nullopt;
    return Decimal::fromText(stmt.text(column));
}

// A row as an entry; none for one that does not read as one (another program's).
std::optional<LoggedMeasurement> storedMeasurement(const Statement& stmt) {
    LoggedMeasurement row;
    row.entry.id = sqlite3_column_int64(stmt.get(), 0);
    const std::string units = stmt.text(1);
    if (units != unitsName(UnitSystem::Imperial) && units != unitsName(UnitSystem::Metric))
        return std::nullopt;
    row.design.units = units == unitsName(UnitSystem::Metric) ? UnitSystem::Metric : UnitSystem::Imperial;
    row.design.entries = stmt.text(2);
    row.entry.date = stmt.text(3);
    const auto turns = storedFigure(stmt, 4);
    const auto resonance = storedFigure(stmt, 5);
    if (!turns || !resonance) return std::nullopt;
    row.entry.turns = *turns;
    row.entry.resonanceMHz = *resonance;
    if (sqlite3_column_type(stmt.get(), 6) != SQLITE_NULL) {
        row.entry.bandwidthKHz = storedFigure(stmt, 6);
        const auto kind = bandwidthKindByName(stmt.text(7));
        if (!row.entry.bandwidthKHz || !kind) return std::nullopt;
        row.entry.bandwidthKind = *kind;
    } else if (sqlite3_column_type(stmt.get(), 7) != SQLITE_NULL) {
        return std::nullopt;
    }
    if (sqlite3_column_type(stmt.get(), 8) != SQLITE_NULL) {
        row.entry.swr = storedFigure(stmt, 8);
        if (!row.entry.swr) return std::nullopt;
    }
    row.entry.note = stmt.text(9);
    if (!checkMeasurement(row.entry)) return std::nullopt;
    return row;
}

// The entry's figures bound from `first` on, in the order of the columns after the design.
void bindMeasurement(Statement& stmt, int first, const Measurement& e) {
    stmt.bindText(first, e.date);
    stmt.bindText(first + 1, e.turns.toPlainText());
    stmt.bindText(first + 2, e.resonanceMHz.toPlainText());
    if (e.bandwidthKHz) {
        stmt.bindText(first + 3, e.bandwidthKHz->toPlainText());
        stmt.bindText(first + 4, std::string(bandwidthKindName(e.bandwidthKind)));
    } else {
        stmt.bindNull(first + 3);
        stmt.bindNull(first + 4);
    }
    if (e.swr) {
        stmt.bindText(first + 5, e.swr->toPlainText());
    } else {
        stmt.bindNull(first + 5);
    }
    stmt.bindText(first + 6, e.note);
}

}  // namespace

Result<UserFile::MeasurementList> UserFile::measurementRows(const DesignKey* design,
                                                            std::optional<std::int64_t> id) const {
    MeasurementList list;
    // A read-only file of an earlier schema has no log yet.
    if (!hasMeasurements_) return list;
    std::string sql = kMeasurementColumns;
    if (design) sql += " WHERE units = ?1 AND design = ?2";
    if (id) sql += " WHERE id = ?1";
    sql += " ORDER BY measured_on, id";
    Statement stmt(db_.get(), sql.c_str());
    if (design) {
        stmt.bindText(1, std::string(unitsName(design->units)));
        stmt.bindText(2, design->entries);
    }
    if (id) stmt.bindId(1, *id);
    int code;
    while ((code = stmt.step()) == SQLITE_ROW) {
        if (auto row = storedMeasurement(stmt)) {
            list.entries.push_back(std::move(*row));
        } else {
            ++list.unreadable;
        }
    }
    if (code != SQLITE_DONE) return failure("reading");
    return list;
}

Result<UserFile::MeasurementList> UserFile::measurements(const DesignKey& design) const {
    return measurementRows(&design, std::nullopt);
}

Result<UserFile::MeasurementList> UserFile::allMeasurements() const {
    return measurementRows(nullptr, std::nullopt);
}

Result<std::optional<LoggedMeasurement>> UserFile::findMeasurement(std::int64_t id) const {
    auto rows = measurementRows(nullptr, id);
    if (!rows) return rows.status();
    if (rows->entries.empty()) return std::optional<LoggedMeasurement>();
    return std::optional<LoggedMeasurement>(std::move(rows->entries.front()));
}

Result<std::int64_t> UserFile::addMeasurement(const DesignKey& design, const Measurement& entry) {
    if (Status checked = checkMeasurement(entry); !checked) return checked;
    std::int64_t id = 0;
    Status done = write("writing", [&] {
        Statement stmt(
            db_.get(),
            "INSERT INTO measurements (units, design, measured_on, turns, resonance_mhz, "
            "bandwidth_khz, bandwidth_kind, swr, note) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
        stmt.bindText(1, std::string(unitsName(design.units)));
        stmt.bindText(2, design.entries);
        bindMeasurement(stmt, 3, entry);
        if (stmt.step() != SQLITE_DONE) return failure("writing");
        id = static_cast<std::int64_t>(sqlite3_last_insert_rowid(db_.get()));
        return Status::ok();
    });
    if (!done) return done;
    return id;
}

Status UserFile::updateMeasurement(const Measurement& entry) {
    if (Status checked = checkMeasurement(entry); !checked) return checked;
    return write("writing", [&] {
        Statement stmt(db_.get(),
                       "UPDATE measurements SET measured_on = ?1, turns = ?2, resonance_mhz = ?3, "
                       "bandwidth_khz = ?4, bandwidth_kind = ?5, swr = ?6, note = ?7 WHERE id = ?8");
        bindMeasurement(stmt, 1, entry);
        stmt.bindId(8, entry.id);
        if (stmt.step() != SQLITE_DONE) return failure("writing");
        if (sqlite3_changes(db_.get()) == 0)
            return Status::failure(StatusKind::NotFound,
                                   errorMessage(path_, "writing", "the measurement is no longer there"));
        return Status::ok();
    });
}

Status UserFile::removeMeasurement(std::int64_t id) {
    return write("deleting from", [&] {
        Statement stmt(db_.get(), "DELETE FROM measurements WHERE id = ?1");
        stmt.bindId(1, id);
        if (stmt.step() != SQLITE_DONE) return failure("deleting from");
        if (sqlite3_changes(db_.get()) == 0)
            return Status::failure(StatusKind::NotFound, errorMessage(path_, "deleting from",
                                                                      "the measurement is no longer there"));
        return Status::ok();
    });
}

}  // namespace vx::shell
