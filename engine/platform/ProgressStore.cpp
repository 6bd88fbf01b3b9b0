#include "engine/platform/ProgressStore.h"

#include "engine/core/Log.h"

#include <sqlite3.h>

#include <ctime>
#include <system_error>
#include <utility>

namespace engine {
namespace fs = std::filesystem;

namespace {

constexpr int kBusyTimeoutMs = 2000;

// One row per record; at most one live record per board. Set-aside records stay, marked.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS board_progress ("
    " id INTEGER PRIMARY KEY, board TEXT NOT NULL, live INTEGER NOT NULL DEFAULT 1,"
    " fingerprint TEXT NOT NULL, current INTEGER NOT NULL DEFAULT 0, finished INTEGER NOT NULL DEFAULT 0,"
    " note TEXT);"
    "CREATE UNIQUE INDEX IF NOT EXISTS board_progress_live ON board_progress (board) WHERE live = 1;"
    "CREATE TABLE IF NOT EXISTS board_progress_steps ("
    " record INTEGER NOT NULL, seq INTEGER NOT NULL, tile INTEGER NOT NULL, number INTEGER NOT NULL,"
    " current INTEGER NOT NULL, PRIMARY KEY (record, seq)) WITHOUT ROWID;";

class Statement {
public:
    Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ok() const { return rc_ == SQLITE_OK; }
    sqlite3_stmt* get() const { return stmt_; }
    void bind(int i, std::string_view text) {
        sqlite3_bind_text64(stmt_, i, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    void bind(int i, long long v) { sqlite3_bind_int64(stmt_, i, v); }
    int step() { return sqlite3_step(stmt_); }
    void reset() { sqlite3_reset(stmt_); }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_OK;
};

std::string columnText(sqlite3_stmt* st, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(st, column))) : std::string();
}

bool isInt(sqlite3_stmt* st, int column) { return sqlite3_column_type(st, column) == SQLITE_INTEGER; }

std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

} // namespace

ProgressStore::ProgressStore(fs::path file) : path_(std::move(file)) {
    const bool inMemory = path_.empty() || path_ == ":memory:";
    std::string why;
    if (open(inMemory ? ":memory:" : path_.string(), why)) return;
    Log::error("Board progress: cannot use " + path_.string() + " (" + why +
               "); progress is kept in memory for this session only");
    if (!inMemory) open(":memory:", why);
}

ProgressStore::~ProgressStore() {
    if (!db_) return;
    if (unsynced_ > 0) sync();
    sqlite3_close_v2(db_);
}

bool ProgressStore::open(const std::string& where, std::string& why) {
    if (where != ":memory:" && path_.has_parent_path()) {
        std::error_code ec;
        fs::create_directories(path_.parent_path(), ec);
    }
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(where.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&](const char* step) {
        why = std::string(step) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        return false;
    };
    if (rc != SQLITE_OK) return fail("open");
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // The preference file is already in write-ahead-log mode; a file of our own is put in it.
    // No sync per commit: a commit is in the log when it returns, which a killed process
    // cannot undo; sync() writes the log through. No automatic checkpoints in a frame either.
    if (sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) != SQLITE_OK) return fail("log mode");
    if (sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK) return fail("sync mode");
    if (sqlite3_exec(db, "PRAGMA wal_autocheckpoint=0", nullptr, nullptr, nullptr) != SQLITE_OK) return fail("checkpoints");
    if (sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) return fail("tables");
    db_ = db;
    return true;
}

long long ProgressStore::liveId(std::string_view board, std::string& why) {
    Statement find(db_, "SELECT id FROM board_progress WHERE board = ?1 AND live = 1");
    if (!find.ok()) {
        why = sqlite3_errmsg(db_);
        return -1;
    }
    find.bind(1, board);
    int rc = find.step();
    if (rc == SQLITE_ROW) return sqlite3_column_int64(find.get(), 0);
    if (rc != SQLITE_DONE) why = sqlite3_errmsg(db_);
    return 0;
}

std::optional<ProgressStore::Record> ProgressStore::load(std::string_view board, std::string* problem) {
    auto fail = [&](std::string why) -> std::optional<Record> {
        if (problem) *problem = std::move(why);
        return std::nullopt;
    };
    if (problem) problem->clear();
    if (!db_) return fail("the store is not open");
    Statement head(db_, "SELECT id, fingerprint, current, finished FROM board_progress WHERE board = ?1 AND live = 1");
    if (!head.ok()) return fail(sqlite3_errmsg(db_));
    head.bind(1, board);
    int rc = head.step();
    if (rc == SQLITE_DONE) return std::nullopt;
    if (rc != SQLITE_ROW) return fail(sqlite3_errmsg(db_));
    if (!isInt(head.get(), 0) || sqlite3_column_type(head.get(), 1) != SQLITE_TEXT || !isInt(head.get(), 2) ||
        !isInt(head.get(), 3))
        return fail("the record's head is not of the expected kinds");
    Record record;
    const long long id = sqlite3_column_int64(head.get(), 0);
    record.fingerprint = columnText(head.get(), 1);
    record.current = sqlite3_column_int(head.get(), 2);
    record.finished = sqlite3_column_int(head.get(), 3) != 0;

    Statement steps(db_, "SELECT seq, tile, number, current FROM board_progress_steps WHERE record = ?1 ORDER BY seq");
    if (!steps.ok()) return fail(sqlite3_errmsg(db_));
    steps.bind(1, id);
    long long expect = 0;
    while ((rc = steps.step()) == SQLITE_ROW) {
        sqlite3_stmt* st = steps.get();
        if (!isInt(st, 0) || !isInt(st, 1) || !isInt(st, 2) || !isInt(st, 3))
            return fail("step " + std::to_string(expect) + " is not four integers");
        if (sqlite3_column_int64(st, 0) != expect)
            return fail("step " + std::to_string(expect) + " is missing");
        record.steps.push_back({sqlite3_column_int(st, 1), sqlite3_column_int(st, 2), sqlite3_column_int(st, 3)});
        ++expect;
    }
    if (rc != SQLITE_DONE) return fail(sqlite3_errmsg(db_));
    // Work not yet written belongs to the record too.
    if (auto it = pending_.find(board); it != pending_.end()) {
        record.steps.insert(record.steps.end(), it->second.steps.begin(), it->second.steps.end());
        record.current = it->second.current;
        record.finished = it->second.finished;
    }
    return record;
}

bool ProgressStore::commit(std::string_view board, std::string_view fingerprint, const std::vector<Step>& steps,
                           int current, bool finished) {
    auto it = pending_.find(board);
    if (it == pending_.end()) it = pending_.emplace(std::string(board), Pending{}).first;
    Pending& work = it->second;
    work.fingerprint = std::string(fingerprint);
    work.steps.insert(work.steps.end(), steps.begin(), steps.end());
    work.current = current;
    work.finished = finished;
    if (!db_) return false;
    std::string why;
    if (!write(it->first, work, why)) {
        Log::error("Board progress: could not save " + it->first + " (" + why + "); it stays pending");
        return false;
    }
    pending_.erase(it);
    ++unsynced_;
    return true;
}

bool ProgressStore::write(const std::string& board, const Pending& work, std::string& why) {
    auto failed = [&](const char* step) {
        why = std::string(step) + ": " + sqlite3_errmsg(db_);
        return false;
    };
    bool ok = [&] {
        if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return failed("begin");
        long long id = liveId(board, why);
        if (id < 0) return false;
        long long next = 0;
        if (id == 0) {
            Statement make(db_, "INSERT INTO board_progress (board, fingerprint, current, finished) VALUES (?1, ?2, ?3, ?4)");
            if (!make.ok()) return failed("prepare");
            make.bind(1, board);
            make.bind(2, work.fingerprint);
            make.bind(3, work.current);
            make.bind(4, work.finished ? 1 : 0);
            if (make.step() != SQLITE_DONE) return failed("new record");
            id = sqlite3_last_insert_rowid(db_);
        } else {
            Statement head(db_, "UPDATE board_progress SET current = ?2, finished = ?3 WHERE id = ?1");
            if (!head.ok()) return failed("prepare");
            head.bind(1, id);
            head.bind(2, work.current);
            head.bind(3, work.finished ? 1 : 0);
            if (head.step() != SQLITE_DONE) return failed("record");
            Statement last(db_, "SELECT MAX(seq) FROM board_progress_steps WHERE record = ?1");
            if (!last.ok()) return failed("prepare");
            last.bind(1, id);
            if (last.step() != SQLITE_ROW) return failed("steps");
            if (sqlite3_column_type(last.get(), 0) != SQLITE_NULL) next = sqlite3_column_int64(last.get(), 0) + 1;
        }
        if (!work.steps.empty()) {
            Statement add(db_, "INSERT INTO board_progress_steps (record, seq, tile, number, current) VALUES (?1, ?2, ?3, ?4, ?5)");
            if (!add.ok()) return failed("prepare");
            for (const Step& s : work.steps) {
                add.reset();
                add.bind(1, id);
                add.bind(2, next++);
                add.bind(3, s.tile);
                add.bind(4, s.number);
                add.bind(5, s.current);
                if (add.step() != SQLITE_DONE) return failed("step");
            }
        }
        return true;
    }();
    if (ok && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) ok = failed("commit");
    if (!ok && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return ok;
}

void ProgressStore::setAside(std::string_view board, std::string_view reason) {
    pending_.erase(std::string(board));
    if (!db_) return;
    Statement mark(db_, "UPDATE board_progress SET live = 0, note = ?2 WHERE board = ?1 AND live = 1");
    if (!mark.ok()) return;
    mark.bind(1, board);
    mark.bind(2, timestamp() + ": " + std::string(reason));
    if (mark.step() != SQLITE_DONE)
        Log::error("Board progress: could not set aside the record of " + std::string(board) + ": " + sqlite3_errmsg(db_));
}

void ProgressStore::erase(std::string_view board) {
    pending_.erase(std::string(board));
    if (!db_) return;
    sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    Statement steps(db_, "DELETE FROM board_progress_steps WHERE record IN "
                         "(SELECT id FROM board_progress WHERE board = ?1 AND live = 1)");
    Statement head(db_, "DELETE FROM board_progress WHERE board = ?1 AND live = 1");
    bool ok = steps.ok() && head.ok();
    if (ok) {
        steps.bind(1, board);
        head.bind(1, board);
        ok = steps.step() == SQLITE_DONE && head.step() == SQLITE_DONE;
    }
    if (!ok || sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        Log::error("Board progress: could not erase the record of " + std::string(board) + ": " + sqlite3_errmsg(db_));
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    ++unsynced_;
}

void ProgressStore::eraseAll() {
    pending_.clear();
    if (!db_) return;
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE; DELETE FROM board_progress_steps; DELETE FROM board_progress; COMMIT",
                     nullptr, nullptr, nullptr) != SQLITE_OK) {
        Log::error(std::string("Board progress: could not erase the records: ") + sqlite3_errmsg(db_));
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sync();
}

void ProgressStore::sync() {
    if (!db_) return;
    // A passive checkpoint syncs the log, copies what no reader still needs into the file and
    // syncs that; it never waits for other connections.
    sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    unsynced_ = 0;
}

std::vector<ProgressStore::Summary> ProgressStore::summaries() {
    std::vector<Summary> out;
    if (!db_) return out;
    Statement all(db_, "SELECT p.board, p.fingerprint, p.finished, (SELECT COUNT(*) FROM board_progress_steps s "
                       "WHERE s.record = p.id) FROM board_progress p WHERE p.live = 1 ORDER BY p.board");
    if (!all.ok()) return out;
    while (all.step() == SQLITE_ROW)
        out.push_back({columnText(all.get(), 0), columnText(all.get(), 1), sqlite3_column_int(all.get(), 3),
                       sqlite3_column_int(all.get(), 2) != 0});
    for (auto& [board, work] : pending_) {
        bool found = false;
        for (Summary& s : out)
            if (s.board == board) {
                s.steps += static_cast<int>(work.steps.size());
                s.finished = work.finished;
                found = true;
            }
        if (!found) out.push_back({board, work.fingerprint, static_cast<int>(work.steps.size()), work.finished});
    }
    return out;
}

} // namespace engine
