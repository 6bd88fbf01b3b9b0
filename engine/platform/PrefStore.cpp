#include "engine/platform/PrefStore.h"

#include "engine/core/Log.h"
#include "engine/platform/SqliteBusyWait.h"
#include "engine/platform/SqliteSalvage.h"

#include <sqlite3.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <system_error>
#include <utility>

namespace engine {
namespace fs = std::filesystem;

namespace {

// Another running copy of the game may hold the file for a moment; wait this long for it.
constexpr int kBusyTimeoutMs = 2000;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value)";
// The mark of the last erase of everything, written in the erase's own transaction.
constexpr const char* kCreateEraseTable =
    "CREATE TABLE IF NOT EXISTS prefs_erase (id INTEGER PRIMARY KEY CHECK (id = 1), mark TEXT NOT NULL)";

constexpr std::string_view kKindInt = "int";
constexpr std::string_view kKindFloat = "float";
constexpr std::string_view kKindString = "string";

class Statement {
public:
    Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return rc_ == SQLITE_OK; }
    int rc() const { return rc_; }
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_OK;
};

std::string columnText(sqlite3_stmt* st, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
    int bytes = sqlite3_column_bytes(st, column);
    return text ? std::string(text, static_cast<std::size_t>(bytes)) : std::string();
}

fs::path withSuffix(const fs::path& file, std::string_view suffix) {
    fs::path result = file;
    result += std::string(suffix);
    return result;
}

bool isSymlink(const fs::path& file) {
    std::error_code ec;
    return fs::is_symlink(fs::symlink_status(file, ec));
}

// Companions SQLite opens by name next to the store.
constexpr std::string_view kCompanions[] = {"-wal", "-shm", "-journal"};

} // namespace

PrefStore::PrefStore(fs::path file) : path_(std::move(file)) {
    inMemory_ = path_.empty() || path_ == ":memory:";
    if (inMemory_) return;
    std::string why;
    Outcome outcome = ensureOpen(why);
    if (outcome == Outcome::Ok) return;
    if (readFromFile_) {
        // Read-only or full storage: the stored values are in use, only writing waits.
        Log::warning("Preferences: " + path_.string() + " was read but cannot be written: " + why +
                     "; changes are kept for this session and saving is retried");
        saveFailureReported_ = true;
        return;
    }
    std::string message =
        "Preferences: cannot read " + path_.string() + ": " + why + "; using defaults and retrying at the next save";
    if (outcome == Outcome::Busy) Log::warning(message);
    else Log::error(message);
}

PrefStore::~PrefStore() {
    if (hasUnsavedChanges()) save();
    if (db_) sqlite3_close_v2(db_);
}

int PrefStore::getInt(std::string_view key, int def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    const int* value = std::get_if<int>(&it->second);
    return value ? *value : def;
}

float PrefStore::getFloat(std::string_view key, float def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    const float* value = std::get_if<float>(&it->second);
    return value ? *value : def;
}

std::string PrefStore::getString(std::string_view key, std::string_view def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(def);
    const std::string* value = std::get_if<std::string>(&it->second);
    return value ? *value : std::string(def);
}

void PrefStore::setInt(std::string_view key, int value) {
    values_.insert_or_assign(std::string(key), Value(value));
    markDirty(key);
}

void PrefStore::setFloat(std::string_view key, float value) {
    values_.insert_or_assign(std::string(key), Value(value));
    markDirty(key);
}

void PrefStore::setString(std::string_view key, std::string_view value) {
    values_.insert_or_assign(std::string(key), Value(std::string(value)));
    markDirty(key);
}

bool PrefStore::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void PrefStore::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
    // Marked even when not cached: the file may hold it if it could not be read at start.
    markDirty(key);
}

void PrefStore::deleteAll(std::string mark) {
    values_.clear();
    dirty_.clear();
    clearAll_ = true;
    pendingMark_ = std::move(mark);
}

bool PrefStore::hasUnsavedChanges() const { return clearAll_ || !dirty_.empty(); }

bool PrefStore::save() {
    if (!hasUnsavedChanges()) return true;
    if (!inMemory_) {
        std::string why;
        if (ensureOpen(why) != Outcome::Ok || !writePending(why)) {
            if (!problem_) problem_ = {StorageProblem::Kind::Unusable, why};
            // Told once: a folder that cannot be written fails every save until it can.
            if (!saveFailureReported_)
                Log::error("Preferences: could not save to " + path_.string() + ": " + why +
                           "; the changes stay pending");
            saveFailureReported_ = true;
            return false;
        }
    }
    dirty_.clear();
    if (clearAll_) eraseMark_ = pendingMark_;
    clearAll_ = false;
    pendingMark_.clear();
    saveFailureReported_ = false;
    problem_ = {};
    return true;
}

void PrefStore::markDirty(std::string_view key) {
    if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

PrefStore::Outcome PrefStore::classify(int rc) {
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return Outcome::Busy;
        // Our statements are fixed, so an error in running them on this file is the file's:
        // a header that reads as an unknown format, say. Retrying could never succeed.
        case SQLITE_ERROR:
        case SQLITE_FORMAT:
        case SQLITE_SCHEMA:
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT: return Outcome::Damaged;
        // The machine's trouble (no space, no access, I/O): keep the file and try again later.
        default: return Outcome::Failed;
    }
}

PrefStore::Outcome PrefStore::ensureOpen(std::string& why) {
    if (db_) return Outcome::Ok;
    Attempt attempt = attemptOpen();
    if (attempt.outcome == Outcome::Damaged) {
        if (attempt.corrupt) {
            // Our own file with damaged pages: what can be read is kept.
            SqliteSalvage::Result saved = SqliteSalvage::recover(path_);
            if (saved.setAsideTo.empty()) {
                why = "the file is damaged (" + attempt.reason + ") and " + saved.why;
                return Outcome::Damaged;
            }
            recovery_ = {true, saved.lostSome, saved.rows, saved.setAsideTo};
            Log::error("Preferences: " + path_.string() + " is damaged (" + attempt.reason + "); moved it to " +
                       saved.setAsideTo.string() +
                       (saved.copied ? " and kept the " + std::to_string(saved.rows) + " stored rows that could be read"
                                     : " and starting with fresh preferences") +
                       (saved.lostSome ? "; some could not be read" : "") +
                       (saved.why.empty() ? "" : " (" + saved.why + ")"));
        } else if (!setAside(attempt.reason, why)) {
            return Outcome::Damaged;
        }
        // The fresh file must receive everything this session knows, not only its changes.
        for (const auto& entry : values_) dirty_.insert(entry.first);
        attempt = attemptOpen();
    }
    if (attempt.outcome == Outcome::Busy) why = "the file is in use by another program (" + attempt.reason + ")";
    else why = attempt.reason;
    if (attempt.outcome == Outcome::Failed)
        problem_ = attempt.problem ? attempt.problem : StorageProblem{StorageProblem::Kind::Unusable, attempt.reason};
    else if (attempt.outcome == Outcome::Damaged) problem_ = {StorageProblem::Kind::Unusable, attempt.reason};
    return attempt.outcome;
}

PrefStore::Attempt PrefStore::attemptOpen() {
    std::error_code ec;
    if (path_.has_parent_path()) fs::create_directories(path_.parent_path(), ec);
    if (ec)
        return {Outcome::Failed, "cannot create the folder " + path_.parent_path().string() + ": " + ec.message(),
                StorageProblem::fromErrno(ec.value(), ec.message())};
    SqliteSalvage::finishInterrupted(path_);

    // Never followed: a link could point the store's writes at any file.
    if (isSymlink(path_)) {
        std::error_code linkEc;
        fs::path target = fs::read_symlink(path_, linkEc);
        return {Outcome::Damaged, "it is a symbolic link (to " + target.string() + "), which is never followed"};
    }
    for (std::string_view suffix : kCompanions) {
        const fs::path companion = withSuffix(path_, suffix);
        if (!isSymlink(companion)) continue;
        // Not SQLite's own file either way: removing the link leaves its target untouched.
        fs::remove(companion, ec);
        if (ec) return {Outcome::Failed, "cannot remove the symbolic link " + companion.string() + ": " + ec.message()};
        Log::warning("Preferences: removed the symbolic link " + companion.string() + "; it is never followed");
    }

    sqlite3* db = nullptr;
    auto fail = [&db](Attempt attempt) {
        // Closing the last connection would checkpoint the log into a file that may be damaged.
        if (db) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_close_v2(db);
        db = nullptr;
        return attempt;
    };

    int rc = sqlite3_open_v2(path_.string().c_str(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (rc != SQLITE_OK)
        return fail({classify(rc), db ? sqlite3_errmsg(db) : sqlite3_errstr(rc), StorageProblem::fromSqlite(db, rc)});
    SqliteBusyWait::install(db, kBusyTimeoutMs); // short retries: the board's writer holds it for ~0.1 ms

    // Read before anything is written, so a damaged file or one of another layout is set aside
    // exactly as found.
    ValueMap loaded;
    std::string mark;
    Attempt read = readStore(db, loaded, mark);
    if (read.outcome == Outcome::Failed) {
        // Storage that can be read but not written (a read-only folder cannot hold the log's
        // index a WAL reader needs): read a snapshot so the stored settings are still used.
        fail({});
        if (readSnapshot(loaded, mark)) {
            merge(std::move(loaded));
            if (!clearAll_) eraseMark_ = mark;
        }
        return read;
    }
    if (read.outcome != Outcome::Ok) return fail(read);
    merge(std::move(loaded));
    if (!clearAll_) eraseMark_ = mark;

    // A write-ahead log with full syncs: every commit is atomic and durable, and a reader in
    // another copy of the game never blocks a writer. The file has been read and checked, so
    // a failure from here on is the storage's (read-only, full): the file is kept.
    for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", kCreateTable}) {
        rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) continue;
        Outcome outcome = classify(rc) == Outcome::Busy ? Outcome::Busy : Outcome::Failed;
        return fail({outcome, sqlite3_errmsg(db), StorageProblem::fromSqlite(db, rc)});
    }

    db_ = db;
    return {};
}

void PrefStore::merge(ValueMap loaded) { // NOLINT(performance-unnecessary-value-param): its values are moved out
    // Changes made while the file could not be read win over what it holds.
    if (!clearAll_) {
        for (auto& [key, value] : loaded)
            if (dirty_.find(key) == dirty_.end()) values_.try_emplace(key, std::move(value));
    }
    readFromFile_ = true;
}

bool PrefStore::readSnapshot(ValueMap& into, std::string& mark) const {
    // "immutable": no locks, no log index, nothing created beside the file.
    const std::string uri = SqliteSalvage::fileUri(path_, "immutable=1");
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOFOLLOW, nullptr);
    bool ok = rc == SQLITE_OK && readStore(db, into, mark).outcome == Outcome::Ok;
    sqlite3_close_v2(db);
    if (!ok) into.clear();
    return ok;
}

PrefStore::Attempt PrefStore::readStore(sqlite3* db, ValueMap& into, std::string& mark) const {
    auto failed = [db](int rc, std::string reason = {}) {
        Attempt a{classify(rc), !reason.empty() ? std::move(reason) : std::string(sqlite3_errmsg(db))};
        if (a.outcome == Outcome::Failed) a.problem = StorageProblem::fromSqlite(db, rc);
        const int code = rc & 0xff;
        a.corrupt = code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
        return a;
    };
    {
        Statement check(db, "PRAGMA integrity_check");
        if (!check.ok()) return failed(check.rc());
        int rc = sqlite3_step(check.get());
        if (rc != SQLITE_ROW) return failed(rc);
        std::string verdict = columnText(check.get(), 0);
        if (verdict != "ok") return failed(SQLITE_CORRUPT, "integrity check: " + verdict);
    }
    {
        Statement erase(db, "SELECT mark FROM prefs_erase WHERE id = 1");
        if (erase.ok() && sqlite3_step(erase.get()) == SQLITE_ROW) mark = columnText(erase.get(), 0);
    }
    // SQLite's names ignore case: "PREFS" is the same table as "prefs", and a view or an index
    // of that name (tables, views and indexes share one set of names) stands in its place.
    Statement exists(db,
                     "SELECT type, name FROM sqlite_master WHERE name = 'prefs' COLLATE NOCASE "
                     "AND type IN ('table', 'view', 'index')");
    if (!exists.ok()) return failed(exists.rc());
    int rc = sqlite3_step(exists.get());
    if (rc == SQLITE_DONE) return {};
    if (rc != SQLITE_ROW) return failed(rc);
    const std::string type = columnText(exists.get(), 0);
    if (type != "table")
        return failed(SQLITE_ERROR, "a " + type + " named \"" + columnText(exists.get(), 1) +
                                        "\" stands where the preference table belongs");
    if (std::string problem = layoutProblem(db); !problem.empty()) return failed(SQLITE_ERROR, problem);
    return readRows(db, into);
}

std::string PrefStore::layoutProblem(sqlite3* db) {
    // Our layout: a text key that is the only primary key, beside kind and value.
    Statement columns(db, "SELECT lower(name), pk FROM pragma_table_info('prefs')");
    if (!columns.ok()) return std::string("unexpected table layout: ") + sqlite3_errmsg(db);
    bool key = false, kind = false, value = false, otherKey = false;
    while (sqlite3_step(columns.get()) == SQLITE_ROW) {
        const std::string name = columnText(columns.get(), 0);
        const bool primary = sqlite3_column_int(columns.get(), 1) != 0;
        if (name == "key") key = primary;
        else if (primary) otherKey = true;
        if (name == "kind") kind = true;
        if (name == "value") value = true;
    }
    if (!key || otherKey) return "unexpected table layout: \"key\" is not the only primary key";
    if (!kind || !value) return "unexpected table layout: no \"kind\" or \"value\" column";
    return {};
}

PrefStore::Attempt PrefStore::readRows(sqlite3* db, ValueMap& into) const {
    Statement select(db, "SELECT key, kind, value FROM prefs");
    if (!select.ok()) {
        // The table exists, so a failure here means a table of another layout: not our file.
        Attempt attempt{Outcome::Failed, sqlite3_errmsg(db)};
        int code = select.rc() & 0xff;
        if (code == SQLITE_BUSY || code == SQLITE_LOCKED) attempt.outcome = Outcome::Busy;
        else if (code == SQLITE_ERROR || code == SQLITE_NOTADB || code == SQLITE_CORRUPT) {
            attempt.outcome = Outcome::Damaged;
            attempt.reason = "unexpected table layout: " + attempt.reason;
        }
        return attempt;
    }

    sqlite3_stmt* st = select.get();
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        if (sqlite3_column_type(st, 0) != SQLITE_TEXT || sqlite3_column_type(st, 1) != SQLITE_TEXT) {
            Log::warning("Preferences: skipped a stored row in " + path_.string() + ": its key or kind is not text");
            continue;
        }
        std::string key = columnText(st, 0);
        std::string kind = columnText(st, 1);
        int type = sqlite3_column_type(st, 2);
        std::string problem;
        if (kind == kKindInt) {
            sqlite3_int64 v = sqlite3_column_int64(st, 2);
            if (type != SQLITE_INTEGER || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
                problem = "the value is not a 32-bit integer";
            else into.insert_or_assign(key, Value(static_cast<int>(v)));
        } else if (kind == kKindFloat) {
            double v = sqlite3_column_double(st, 2);
            if (type == SQLITE_NULL) // SQLite stores a NaN as NULL.
                into.insert_or_assign(key, Value(std::numeric_limits<float>::quiet_NaN()));
            else if ((type != SQLITE_FLOAT && type != SQLITE_INTEGER) || (std::isfinite(v) && std::fabs(v) > FLT_MAX))
                problem = "the value is not a 32-bit float";
            else into.insert_or_assign(key, Value(static_cast<float>(v)));
        } else if (kind == kKindString) {
            if (type != SQLITE_TEXT) problem = "the value is not text";
            else into.insert_or_assign(key, Value(columnText(st, 2)));
        } else {
            problem = "unknown kind \"" + kind + "\"";
        }
        if (!problem.empty())
            Log::warning("Preferences: skipped the stored key \"" + key + "\" in " + path_.string() + ": " + problem);
    }
    if (rc != SQLITE_DONE) {
        int code = rc & 0xff;
        const bool corrupt = code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
        Outcome outcome = code == SQLITE_BUSY || code == SQLITE_LOCKED ? Outcome::Busy
                          : corrupt                                    ? Outcome::Damaged
                                                                       : Outcome::Failed;
        Attempt a{outcome, sqlite3_errmsg(db)};
        a.corrupt = corrupt;
        if (outcome == Outcome::Failed) a.problem = StorageProblem::fromSqlite(db, rc);
        return a;
    }
    return {};
}

bool PrefStore::setAside(const std::string& reason, std::string& why) {
    std::string moveProblem;
    const fs::path dest = SqliteSalvage::setAside(path_, moveProblem);
    if (dest.empty()) {
        why = "the file is damaged (" + reason + ") and " + moveProblem;
        return false;
    }
    recovery_ = {true, false, 0, dest};
    Log::error("Preferences: " + path_.string() + " is damaged (" + reason + "); moved it to " + dest.string() +
               " and starting with fresh preferences");
    return true;
}

bool PrefStore::writePending(std::string& why) {
    auto failed = [this, &why](const char* step) {
        why = std::string(step) + ": " + sqlite3_errmsg(db_);
        problem_ = StorageProblem::fromSqlite(db_, sqlite3_extended_errcode(db_));
        return false;
    };
    bool ok = [&] {
        if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return failed("begin");
        if (clearAll_ && sqlite3_exec(db_, "DELETE FROM prefs", nullptr, nullptr, nullptr) != SQLITE_OK)
            return failed("erase");
        if (clearAll_ && !pendingMark_.empty()) {
            if (sqlite3_exec(db_, kCreateEraseTable, nullptr, nullptr, nullptr) != SQLITE_OK) return failed("erase");
            Statement note(db_, "INSERT OR REPLACE INTO prefs_erase (id, mark) VALUES (1, ?1)");
            if (!note.ok()) return failed("erase");
            sqlite3_bind_text64(note.get(), 1, pendingMark_.data(), pendingMark_.size(), SQLITE_STATIC, SQLITE_UTF8);
            if (sqlite3_step(note.get()) != SQLITE_DONE) return failed("erase");
        }
        Statement upsert(db_, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)");
        Statement remove(db_, "DELETE FROM prefs WHERE key = ?1");
        if (!upsert.ok() || !remove.ok()) return failed("prepare");
        for (const std::string& key : dirty_) {
            auto it = values_.find(key);
            sqlite3_stmt* st = it == values_.end() ? remove.get() : upsert.get();
            sqlite3_reset(st);
            sqlite3_bind_text64(st, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
            if (it != values_.end()) {
                const Value& value = it->second;
                if (const int* i = std::get_if<int>(&value)) {
                    sqlite3_bind_text(st, 2, kKindInt.data(), static_cast<int>(kKindInt.size()), SQLITE_STATIC);
                    sqlite3_bind_int(st, 3, *i);
                } else if (const float* f = std::get_if<float>(&value)) {
                    sqlite3_bind_text(st, 2, kKindFloat.data(), static_cast<int>(kKindFloat.size()), SQLITE_STATIC);
                    sqlite3_bind_double(st, 3, static_cast<double>(*f));
                } else {
                    const std::string& s = std::get<std::string>(value);
                    sqlite3_bind_text(st, 2, kKindString.data(), static_cast<int>(kKindString.size()), SQLITE_STATIC);
                    sqlite3_bind_text64(st, 3, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
                }
            }
            if (sqlite3_step(st) != SQLITE_DONE) return failed("write");
        }
        return true;
    }();
    if (ok && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) ok = failed("commit");
    if (!ok && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return ok;
}

} // namespace engine
