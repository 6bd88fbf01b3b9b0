#include "engine/platform/ProgressStore.h"

#include "engine/core/Log.h"
#include "engine/platform/SqliteBusyWait.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <ctime>

#include <pthread.h>
#include <sched.h>
#include <system_error>
#include <utility>

namespace engine {
namespace fs = std::filesystem;

namespace {

constexpr int kBusyTimeoutMs = 2000;
constexpr auto kRetryPause = std::chrono::milliseconds(250);
// How often the writer looks for a hand-over while the painting goes on (well inside a frame,
// so the next frame finds the last one written), and how long after the last one it stops.
constexpr auto kLookEvery = std::chrono::milliseconds(4);
constexpr auto kPaintingPause = std::chrono::seconds(2);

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
    if (!open(inMemory ? ":memory:" : path_.string(), why)) {
        Log::error("Board progress: cannot use " + path_.string() + " (" + why +
                   "); progress is kept in memory for this session only");
        if (!inMemory) open(":memory:", why);
    }
    if (db_)
        writer_ = std::thread([this] { run(); });
    else
        failing_ = true; // nothing to write to: the work stays pending, for load()
}

ProgressStore::~ProgressStore() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    if (writer_.joinable()) writer_.join();
    tellNotes();
    if (db_) sqlite3_close_v2(db_);
}

bool ProgressStore::open(const std::string& where, std::string& why) {
    if (where != ":memory:" && path_.has_parent_path()) {
        std::error_code ec;
        fs::create_directories(path_.parent_path(), ec);
    }
    sqlite3* db = nullptr;
    // One connection for the writer and the main thread's calls, which dbMutex_ takes turns.
    int rc = sqlite3_open_v2(where.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                             nullptr);
    auto fail = [&](const char* step) {
        why = std::string(step) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        return false;
    };
    if (rc != SQLITE_OK) return fail("open");
    // The writer's own wait for another connection's lock, so that a frame knows not to wait
    // for a writer that is itself waiting (see the class's note).
    sqlite3_busy_handler(
        db,
        [](void* self, int count) {
            if (count == 0) static_cast<ProgressStore*>(self)->noteBlocked();
            return SqliteBusyWait::wait(count, kBusyTimeoutMs) ? 1 : 0;
        },
        this);
    // The preference file is already in write-ahead-log mode; a file of our own is put in it.
    // No sync per commit: a commit is in the log when it returns, which a killed process
    // cannot undo; sync() writes the log through. No automatic checkpoints in a commit either.
    if (sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) != SQLITE_OK) return fail("log mode");
    if (sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK) return fail("sync mode");
    if (sqlite3_exec(db, "PRAGMA wal_autocheckpoint=0", nullptr, nullptr, nullptr) != SQLITE_OK) return fail("checkpoints");
    if (sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) return fail("tables");
    db_ = db;
    return true;
}

// --- The hand-over ---

ProgressStore::Ticket ProgressStore::commit(std::string_view board, std::string_view fingerprint,
                                            const std::vector<Step>& steps, int current, bool finished) {
    Ticket ticket = 0;
    bool notes = false, wake = false;
    {
        std::unique_lock lock(mutex_);
        // The previous hand-over, while the writer is still on it, is waited for: so no more
        // than it and the running frame's work are ever unacknowledged. Not while the writer
        // waits for someone else's lock, nor after a failed write: then the work queues up.
        // (Frames faster than the writer looks in wake it: then it has not looked in yet.)
        if (!queued_.empty() && !writing_ && !failing_) wake_.notify_one();
        done_.wait(lock, [&] {
            return (queued_.empty() && !writing_) || failing_ || blockedByOther_.load(std::memory_order_acquire);
        });
        auto it = queued_.find(board);
        if (it == queued_.end()) it = queued_.emplace(std::string(board), Pending{}).first;
        Pending& work = it->second;
        if (work.fingerprint != fingerprint) work.fingerprint.assign(fingerprint);
        work.steps.insert(work.steps.end(), steps.begin(), steps.end());
        work.current = current;
        work.finished = finished;
        ticket = handedOver_.load(std::memory_order_relaxed) + 1;
        handedOver_.store(ticket, std::memory_order_release);
        queuedUpTo_ = ticket;
        notes = !notes_.empty();
        wake = idle_;
    }
    if (wake) wake_.notify_one(); // else it looks in within kLookEvery
    if (notes) tellNotes();
    return ticket;
}

void ProgressStore::merge(Work& into, Work&& newer) {
    for (auto& [board, work] : newer) {
        auto it = into.find(board);
        if (it == into.end()) {
            into.emplace(board, std::move(work));
            continue;
        }
        Pending& older = it->second;
        older.fingerprint = std::move(work.fingerprint);
        older.steps.insert(older.steps.end(), work.steps.begin(), work.steps.end());
        older.current = work.current;
        older.finished = work.finished;
    }
}

void ProgressStore::run() {
#ifdef __linux__
    // A batch thread's wake-up never preempts the thread running on the CPU it wakes on, so
    // the writer does not push a frame off its core in the middle of that frame.
    sched_param policy{};
    pthread_setschedparam(pthread_self(), SCHED_BATCH, &policy);
#endif
    std::unique_lock lock(mutex_);
    bool lastTry = false;
    for (;;) {
        const auto ready = [&] {
            if (stop_ || retryNow_) return true;
            if (failing_) return std::chrono::steady_clock::now() >= retryAt_;
            return !queued_.empty() || syncWanted_;
        };
        if (failing_ && !stop_) {
            wake_.wait_until(lock, retryAt_, ready);
        } else if (std::chrono::steady_clock::now() < paintingUntil_) {
            // While the painting goes on, the writer looks for work every few milliseconds:
            // a frame then hands over without a system call to wake it.
            wake_.wait_for(lock, kLookEvery, ready);
        } else {
            idle_ = true;
            wake_.wait(lock, ready);
            idle_ = false;
        }
        retryNow_ = false;

        if (!queued_.empty() || !failed_.empty()) {
            if (stop_ && failing_ && queued_.empty()) {
                // One last try on the way out after a write that failed, then it is given up.
                if (lastTry) {
                    size_t lost = 0;
                    for (const auto& [board, work] : failed_) lost += work.steps.size();
                    notes_.push_back({LogLevel::Error, "Board progress: " + std::to_string(lost) +
                                                           " steps could not be saved before closing"});
                    failed_.clear();
                    done_.notify_all();
                    break;
                }
                lastTry = true;
            }
            // The connection first, then the hand-over (the order every holder of both keeps):
            // whoever holds the connection sees no batch half taken.
            lock.unlock();
            std::unique_lock db(dbMutex_);
            lock.lock();
            if (queued_.empty() && failed_.empty()) continue; // erased meanwhile
            Work batch = std::move(failed_);
            failed_.clear();
            merge(batch, std::move(queued_));
            queued_.clear();
            const Ticket upTo = std::max(queuedUpTo_, failedUpTo_);
            paintingUntil_ = std::chrono::steady_clock::now() + kPaintingPause;
            writing_ = true;
            ++attempts_;
            lock.unlock();
            std::string why;
            const bool ok = write(batch, upTo, why);
            blockedByOther_.store(false, std::memory_order_release);
            lock.lock();
            db.unlock();
            writing_ = false;
            if (ok) {
                acknowledged_.store(upTo, std::memory_order_release);
                ++unsynced_;
                if (failing_) notes_.push_back({LogLevel::Info, "Board progress: saving works again"});
                failing_ = false;
                failedUpTo_ = 0;
            } else {
                if (!failing_)
                    notes_.push_back({LogLevel::Error, "Board progress: could not save (" + why +
                                                           "); the work stays pending and is tried again"});
                failing_ = true;
                retryAt_ = std::chrono::steady_clock::now() + kRetryPause;
                failed_ = std::move(batch);
                failedUpTo_ = upTo;
            }
            done_.notify_all();
            continue;
        }
        if (syncWanted_ || (stop_ && unsynced_ > 0)) {
            syncWanted_ = false;
            lock.unlock();
            {
                std::lock_guard db(dbMutex_);
                checkpoint();
            }
            lock.lock();
            unsynced_ = 0;
            done_.notify_all();
            continue;
        }
        if (stop_) break;
    }
}

void ProgressStore::noteBlocked() {
    // Called by the writer's busy handler when another connection holds the file's lock.
    if (std::this_thread::get_id() != writer_.get_id()) return;
    {
        std::lock_guard lock(mutex_);
        blockedByOther_.store(true, std::memory_order_release);
    }
    done_.notify_all();
}

bool ProgressStore::flush() {
    std::unique_lock lock(mutex_);
    if (db_ && !(queued_.empty() && !writing_ && failed_.empty())) {
        // Work that failed before is tried once more now rather than at its retry time.
        const int before = attempts_;
        retryNow_ = true;
        wake_.notify_one();
        done_.wait(lock, [&] {
            return (queued_.empty() && !writing_ && failed_.empty()) || (failing_ && !writing_ && attempts_ > before);
        });
    }
    const bool clean = queued_.empty() && failed_.empty() && !writing_;
    lock.unlock();
    tellNotes();
    return clean && db_;
}

bool ProgressStore::hasPending() const {
    std::lock_guard lock(mutex_);
    return !queued_.empty() || !failed_.empty() || writing_;
}

int ProgressStore::unsynced() const {
    std::lock_guard lock(mutex_);
    return unsynced_;
}

void ProgressStore::sync() {
    {
        std::lock_guard lock(mutex_);
        syncWanted_ = true;
    }
    wake_.notify_one();
}

void ProgressStore::setBeforeCommit(std::function<void(Ticket)> hook) {
    flush();
    std::lock_guard db(dbMutex_);
    beforeCommit_ = std::move(hook);
}

void ProgressStore::tellNotes() {
    std::vector<std::pair<LogLevel, std::string>> notes;
    {
        std::lock_guard lock(mutex_);
        notes.swap(notes_);
    }
    for (const auto& [level, note] : notes) Log::write(level, note);
}

void ProgressStore::forget(std::string_view board) {
    // The caller holds the connection, so the writer holds no batch of it.
    std::lock_guard lock(mutex_);
    if (auto it = failed_.find(board); it != failed_.end()) failed_.erase(it);
    if (auto it = queued_.find(board); it != queued_.end()) queued_.erase(it);
}

// --- On the connection (the writer, or a main-thread call holding dbMutex_) ---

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

bool ProgressStore::write(const Work& batch, Ticket upTo, std::string& why) {
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        why = std::string("begin: ") + sqlite3_errmsg(db_);
        return false;
    }
    blockedByOther_.store(false, std::memory_order_release);
    bool ok = true;
    for (const auto& [board, work] : batch)
        if (!(ok = writeBoard(board, work, why))) break;
    if (ok && beforeCommit_) beforeCommit_(upTo);
    if (ok && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        why = std::string("commit: ") + sqlite3_errmsg(db_);
        ok = false;
    }
    if (!ok && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return ok;
}

bool ProgressStore::writeBoard(const std::string& board, const Pending& work, std::string& why) {
    auto failed = [&](const char* step) {
        why = std::string(step) + ": " + sqlite3_errmsg(db_);
        return false;
    };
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
    if (work.steps.empty()) return true;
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
    return true;
}

void ProgressStore::checkpoint() {
    // A passive checkpoint syncs the log, copies what no reader still needs into the file and
    // syncs that; it never waits for other connections.
    sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

std::optional<ProgressStore::Record> ProgressStore::load(std::string_view board, std::string* problem) {
    auto fail = [&](std::string why) -> std::optional<Record> {
        if (problem) *problem = std::move(why);
        return std::nullopt;
    };
    if (problem) problem->clear();
    flush();
    if (!db_) return fail("the store is not open");
    std::optional<Record> found;
    std::lock_guard db(dbMutex_); // held to the end: the writer takes no batch meanwhile
    {
        Statement head(db_, "SELECT id, fingerprint, current, finished FROM board_progress WHERE board = ?1 AND live = 1");
        if (!head.ok()) return fail(sqlite3_errmsg(db_));
        head.bind(1, board);
        int rc = head.step();
        if (rc != SQLITE_DONE) {
            if (rc != SQLITE_ROW) return fail(sqlite3_errmsg(db_));
            if (!isInt(head.get(), 0) || sqlite3_column_type(head.get(), 1) != SQLITE_TEXT || !isInt(head.get(), 2) ||
                !isInt(head.get(), 3))
                return fail("the record's head is not of the expected kinds");
            Record& record = found.emplace();
            const long long id = sqlite3_column_int64(head.get(), 0);
            record.fingerprint = columnText(head.get(), 1);
            record.current = sqlite3_column_int(head.get(), 2);
            record.finished = sqlite3_column_int(head.get(), 3) != 0;

            Statement steps(db_,
                            "SELECT seq, tile, number, current FROM board_progress_steps WHERE record = ?1 ORDER BY seq");
            if (!steps.ok()) return fail(sqlite3_errmsg(db_));
            steps.bind(1, id);
            long long expect = 0;
            while ((rc = steps.step()) == SQLITE_ROW) {
                sqlite3_stmt* st = steps.get();
                if (!isInt(st, 0) || !isInt(st, 1) || !isInt(st, 2) || !isInt(st, 3))
                    return fail("step " + std::to_string(expect) + " is not four integers");
                if (sqlite3_column_int64(st, 0) != expect) return fail("step " + std::to_string(expect) + " is missing");
                record.steps.push_back({sqlite3_column_int(st, 1), sqlite3_column_int(st, 2), sqlite3_column_int(st, 3)});
                ++expect;
            }
            if (rc != SQLITE_DONE) return fail(sqlite3_errmsg(db_));
        }
    }
    // Work not yet written (after a failed write) belongs to the record too.
    std::lock_guard lock(mutex_);
    for (const Work* work : {&failed_, &queued_}) {
        auto it = work->find(board);
        if (it == work->end()) continue;
        Record& record = found ? *found : found.emplace(Record{it->second.fingerprint, 0, false, {}});
        record.steps.insert(record.steps.end(), it->second.steps.begin(), it->second.steps.end());
        record.current = it->second.current;
        record.finished = it->second.finished;
    }
    return found;
}

void ProgressStore::setAside(std::string_view board, std::string_view reason) {
    flush();
    std::lock_guard db(dbMutex_);
    forget(board);
    if (!db_) return;
    Statement mark(db_, "UPDATE board_progress SET live = 0, note = ?2 WHERE board = ?1 AND live = 1");
    if (!mark.ok()) return;
    mark.bind(1, board);
    mark.bind(2, timestamp() + ": " + std::string(reason));
    if (mark.step() != SQLITE_DONE)
        Log::error("Board progress: could not set aside the record of " + std::string(board) + ": " + sqlite3_errmsg(db_));
}

void ProgressStore::erase(std::string_view board) {
    flush();
    std::lock_guard db(dbMutex_);
    forget(board);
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
    std::lock_guard lock(mutex_);
    ++unsynced_;
}

void ProgressStore::eraseAll() {
    flush();
    std::lock_guard db(dbMutex_);
    {
        std::lock_guard lock(mutex_);
        failed_.clear();
        queued_.clear();
    }
    if (!db_) return;
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE; DELETE FROM board_progress_steps; DELETE FROM board_progress; COMMIT",
                     nullptr, nullptr, nullptr) != SQLITE_OK) {
        Log::error(std::string("Board progress: could not erase the records: ") + sqlite3_errmsg(db_));
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    checkpoint();
    std::lock_guard lock(mutex_);
    unsynced_ = 0;
}

std::vector<ProgressStore::Summary> ProgressStore::summaries() {
    std::vector<Summary> out;
    flush();
    if (!db_) return out;
    std::lock_guard db(dbMutex_);
    {
        Statement all(db_, "SELECT p.board, p.fingerprint, p.finished, (SELECT COUNT(*) FROM board_progress_steps s "
                           "WHERE s.record = p.id) FROM board_progress p WHERE p.live = 1 ORDER BY p.board");
        if (!all.ok()) return out;
        while (all.step() == SQLITE_ROW)
            out.push_back({columnText(all.get(), 0), columnText(all.get(), 1), sqlite3_column_int(all.get(), 3),
                           sqlite3_column_int(all.get(), 2) != 0});
    }
    std::lock_guard lock(mutex_);
    for (const Work* pending : {&failed_, &queued_})
        for (const auto& [board, work] : *pending) {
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
