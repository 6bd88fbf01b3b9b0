#include "engine/platform/ProgressStore.h"

#include "engine/core/Log.h"
#include "engine/platform/SqliteBusyWait.h"
#include "engine/platform/SqliteSalvage.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <future>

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

// One row per record; at most one live record per board. Set-aside records stay, marked; a
// record hidden by an erase that has not landed yet carries the erase's mark. The steps are
// kept in rowid order, so that a damaged page costs only the steps on it (SqliteSalvage).
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS board_progress ("
    " id INTEGER PRIMARY KEY, board TEXT NOT NULL, live INTEGER NOT NULL DEFAULT 1,"
    " fingerprint TEXT NOT NULL, current INTEGER NOT NULL DEFAULT 0, finished INTEGER NOT NULL DEFAULT 0,"
    " note TEXT, erase TEXT);"
    "CREATE TABLE IF NOT EXISTS board_progress_steps ("
    " record INTEGER NOT NULL, seq INTEGER NOT NULL, tile INTEGER NOT NULL, number INTEGER NOT NULL,"
    " current INTEGER NOT NULL, PRIMARY KEY (record, seq));"
    "CREATE TABLE IF NOT EXISTS board_progress_meta (key TEXT PRIMARY KEY, value);";
// Made once the erase column is known to be there (files of earlier builds get it added).
constexpr const char* kLiveIndex =
    "CREATE UNIQUE INDEX IF NOT EXISTS board_progress_live_one ON board_progress (board) WHERE live = 1 AND erase IS "
    "NULL";

// Each record's board and fingerprint are also kept as a row of board_progress_meta ("head:<id>",
// "<board>\t<fingerprint>"), written once when the record is made: a damaged page of the
// records' own table then costs no board its steps.
constexpr const char* kHeadCopy =
    "INSERT OR REPLACE INTO board_progress_meta (key, value) SELECT 'head:' || id, board || char(9) || fingerprint "
    "FROM board_progress WHERE id = ?1";
constexpr const char* kRebuildHeads =
    "INSERT OR IGNORE INTO board_progress (id, board, live, fingerprint, current, finished, note) "
    "SELECT CAST(substr(m.key, 6) AS INTEGER), substr(m.value, 1, instr(m.value, char(9)) - 1), 0, "
    " substr(m.value, instr(m.value, char(9)) + 1), 0, 0, 'rebuilt' FROM board_progress_meta m "
    "WHERE m.key LIKE 'head:%' AND instr(m.value, char(9)) > 1 "
    " AND EXISTS (SELECT 1 FROM board_progress_steps s WHERE s.record = CAST(substr(m.key, 6) AS INTEGER));"
    "UPDATE board_progress SET live = 1, note = NULL WHERE note = 'rebuilt' "
    " AND id = (SELECT max(q.id) FROM board_progress q WHERE q.board = board_progress.board AND q.note = 'rebuilt') "
    " AND NOT EXISTS (SELECT 1 FROM board_progress l WHERE l.board = board_progress.board AND l.live = 1 "
    "  AND l.erase IS NULL);"
    "UPDATE board_progress SET note = 'rebuilt after damage' WHERE note = 'rebuilt'";

constexpr const char* kRecordColumns[] = {"id", "board", "live", "fingerprint", "current", "finished", "note"};
constexpr const char* kStepColumns[] = {"record", "seq", "tile", "number", "current"};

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

/// The columns of `table` in schema `schema` ("main", "former"), lower case; empty: no such table.
std::vector<std::string> columnsOf(sqlite3* db, const std::string& schema, const char* table) {
    std::vector<std::string> names;
    Statement cols(db, ("SELECT lower(name) FROM pragma_table_info(?1, ?2)"));
    if (!cols.ok()) return names;
    cols.bind(1, table);
    cols.bind(2, schema);
    while (cols.step() == SQLITE_ROW) names.push_back(columnText(cols.get(), 0));
    return names;
}

template <size_t N>
bool hasColumns(const std::vector<std::string>& have, const char* const (&want)[N]) {
    for (const char* w : want)
        if (std::find(have.begin(), have.end(), w) == have.end()) return false;
    return true;
}

/// What is wrong with the progress tables in `schema`, when they are there but not ours.
std::string layoutProblem(sqlite3* db, const std::string& schema) {
    const auto records = columnsOf(db, schema, "board_progress");
    const auto steps = columnsOf(db, schema, "board_progress_steps");
    if (!records.empty() && !hasColumns(records, kRecordColumns))
        return "the table board_progress is of another layout";
    if (!steps.empty() && !hasColumns(steps, kStepColumns))
        return "the table board_progress_steps is of another layout";
    return {};
}

bool hasTables(sqlite3* db, const std::string& schema) {
    return !columnsOf(db, schema, "board_progress").empty() && !columnsOf(db, schema, "board_progress_steps").empty();
}

/// Copies the records of `schema` (attached) into main's tables; false with `why` on failure.
bool copyRecords(sqlite3* db, const std::string& schema, std::string& why) {
    const bool withErase = !columnsOf(db, schema, "board_progress").empty() && [&] {
        auto c = columnsOf(db, schema, "board_progress");
        return std::find(c.begin(), c.end(), "erase") != c.end();
    }();
    const std::string records =
        "INSERT OR IGNORE INTO main.board_progress (id, board, live, fingerprint, current, finished, note, erase) "
        "SELECT id, board, live, fingerprint, current, finished, note, " +
        std::string(withErase ? "erase" : "NULL") + " FROM " + schema + ".board_progress";
    const std::string steps =
        "INSERT OR IGNORE INTO main.board_progress_steps (record, seq, tile, number, current) "
        "SELECT record, seq, tile, number, current FROM " +
        schema + ".board_progress_steps";
    for (const std::string& sql : {records, steps})
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            why = sqlite3_errmsg(db);
            return false;
        }
    return true;
}

bool isFolder(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(fs::symlink_status(p, ec));
}

std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

} // namespace

ProgressStore::ProgressStore(fs::path file, fs::path formerFile)
    : path_(std::move(file)), former_(std::move(formerFile)) {
    const bool inMemory = path_.empty() || path_ == ":memory:";
    std::string why;
    if (inMemory) {
        open(":memory:", true, why);
    } else if (!open(path_.string(), true, why)) {
        // Read-only or full storage, or a file that cannot be used: what is stored is read into
        // memory, new work stays pending and the writer tries the file again as it goes.
        Log::error("Board progress: cannot write " + path_.string() + " (" + why +
                   "); what is stored is read, and new progress is kept until it can be saved");
        if (!problem()) setProblem({StorageProblem::Kind::Unusable, why});
        const StorageProblem problemNow = problem();
        std::string memoryWhy;
        if (open(":memory:", true, memoryWhy)) {
            readStored();
            detached_ = true;
        }
        setProblem(problemNow);
    }
    if (db_) writer_ = std::thread([this] { run(); });
    else failing_ = true; // nothing to write to: the work stays pending, for load()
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

bool ProgressStore::open(const std::string& where, bool firstTime, std::string& why) {
    const bool inMemory = where == ":memory:";
    if (!inMemory) {
        std::error_code ec;
        if (path_.has_parent_path()) fs::create_directories(path_.parent_path(), ec);
        if (isFolder(path_)) {
            why = "a folder stands where the file belongs";
            setProblem({StorageProblem::Kind::Unusable, why});
            return false;
        }
        SqliteSalvage::finishInterrupted(path_);
    }
    sqlite3* db = nullptr;
    // One connection for the writer and the main thread's calls, which dbMutex_ takes turns.
    int rc = sqlite3_open_v2(where.c_str(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX | SQLITE_OPEN_URI |
                                 (inMemory ? 0 : SQLITE_OPEN_NOFOLLOW),
                             nullptr);
    auto fail = [&](const char* step) {
        why = std::string(step) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        setProblem(StorageProblem::fromSqlite(db, db ? sqlite3_extended_errcode(db) : rc));
        if (db) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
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
    if (!inMemory && firstTime) {
        // Checked before anything is written, so that a damaged file is set aside as found.
        std::string damage;
        Statement check(db, "PRAGMA quick_check");
        rc = check.ok() ? check.step() : sqlite3_errcode(db);
        if (rc == SQLITE_ROW && columnText(check.get(), 0) != "ok") damage = "check: " + columnText(check.get(), 0);
        else if (rc != SQLITE_ROW && ((rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB))
            damage = sqlite3_errmsg(db);
        else if (rc != SQLITE_ROW) return fail("read");
        std::string foreign = damage.empty() ? layoutProblem(db, "main") : std::string();
        if (!damage.empty() || !foreign.empty()) {
            sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            sqlite3_close_v2(db);
            if (!damage.empty()) {
                SqliteSalvage::Result saved = SqliteSalvage::recover(path_);
                if (saved.setAsideTo.empty()) {
                    why = "the file is damaged (" + damage + ") and " + saved.why;
                    setProblem({StorageProblem::Kind::Unusable, why});
                    return false;
                }
                damaged_ = true;
                lostInDamage_ = saved.lostSome;
                Log::error("Board progress: " + path_.string() + " is damaged (" + damage + "); moved it to " +
                           saved.setAsideTo.string() + " and kept the " + std::to_string(saved.rows) +
                           " stored rows that could be read" + (saved.lostSome ? "; some could not be read" : ""));
            } else {
                std::string moveWhy;
                const fs::path dest = SqliteSalvage::setAside(path_, moveWhy);
                if (dest.empty()) {
                    why = foreign + ", and it " + moveWhy;
                    setProblem({StorageProblem::Kind::Unusable, why});
                    return false;
                }
                Log::error("Board progress: " + path_.string() + " is not ours (" + foreign + "); moved it to " +
                           dest.string() + " and starting with a fresh file");
            }
            return open(where, false, why);
        }
    }
    // A write-ahead log. No sync per commit: a commit is in the log when it returns, which a
    // killed process cannot undo; sync() writes the log through. No automatic checkpoints in a
    // commit either.
    if (sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) != SQLITE_OK) return fail("log mode");
    if (sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK) return fail("sync mode");
    if (sqlite3_exec(db, "PRAGMA wal_autocheckpoint=0", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail("checkpoints");
    if (sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) return fail("tables");
    {
        // Tables of an earlier build: the erase column goes on, and the live index with it.
        auto cols = columnsOf(db, "main", "board_progress");
        if (std::find(cols.begin(), cols.end(), "erase") == cols.end() &&
            sqlite3_exec(db,
                         "ALTER TABLE board_progress ADD COLUMN erase TEXT; DROP INDEX IF EXISTS board_progress_live",
                         nullptr, nullptr, nullptr) != SQLITE_OK)
            return fail("tables");
    }
    if (sqlite3_exec(db, kLiveIndex, nullptr, nullptr, nullptr) != SQLITE_OK) return fail("tables");
    if (!inMemory && !former_.empty() && !importFormer(db, why)) return fail("import");
    if (damaged_ && sqlite3_exec(db, kRebuildHeads, nullptr, nullptr, nullptr) != SQLITE_OK)
        Log::warning(std::string("Board progress: could not rebuild the records' heads: ") + sqlite3_errmsg(db));
    db_ = db;
    setProblem({});
    return true;
}

bool ProgressStore::importFormer(sqlite3* db, std::string& why) {
    // Earlier builds kept the records in the preference file: they come over once, and then
    // leave it (in a second step, so that a kill between the two loses nothing).
    {
        Statement done(db, "SELECT 1 FROM board_progress_meta WHERE key = 'imported'");
        if (done.ok() && done.step() == SQLITE_ROW) return true;
    }
    std::error_code ec;
    if (!fs::exists(former_, ec)) return true;
    Statement attach(db, "ATTACH DATABASE ?1 AS former");
    attach.bind(1, former_.string());
    if (attach.step() != SQLITE_DONE) {
        Log::warning("Board progress: cannot read the records kept in " + former_.string() + ": " + sqlite3_errmsg(db));
        return true;
    }
    bool ok = true;
    if (hasTables(db, "former")) {
        if (std::string foreign = layoutProblem(db, "former"); !foreign.empty()) {
            Log::warning("Board progress: left the records in " + former_.string() + " where they are: " + foreign);
        } else {
            std::string copyWhy;
            ok = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK &&
                 copyRecords(db, "former", copyWhy) &&
                 sqlite3_exec(db,
                              "INSERT OR REPLACE INTO board_progress_meta SELECT 'head:' || id, board || char(9) || "
                              "fingerprint FROM board_progress; "
                              "INSERT OR REPLACE INTO board_progress_meta VALUES ('imported', 1); COMMIT",
                              nullptr, nullptr, nullptr) == SQLITE_OK;
            if (!ok) {
                why = copyWhy.empty() ? sqlite3_errmsg(db) : copyWhy;
                if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            } else {
                Log::info("Board progress: moved the records kept in " + former_.string() + " to " + path_.string());
                sqlite3_exec(
                    db, "DROP TABLE IF EXISTS former.board_progress_steps; DROP TABLE IF EXISTS former.board_progress",
                    nullptr, nullptr, nullptr);
            }
        }
    } else {
        sqlite3_exec(db, "INSERT OR REPLACE INTO board_progress_meta VALUES ('imported', 1)", nullptr, nullptr,
                     nullptr);
    }
    sqlite3_exec(db, "DETACH DATABASE former", nullptr, nullptr, nullptr);
    return ok;
}

void ProgressStore::readStored() {
    // The file as it lies (with its log when that can be had), else the earlier build's file.
    for (const fs::path& file : {path_, former_}) {
        std::error_code ec;
        if (file.empty() || !fs::is_regular_file(file, ec)) continue;
        for (const char* query : {"mode=ro", "immutable=1"}) {
            Statement attach(db_, "ATTACH DATABASE ?1 AS stored");
            attach.bind(1, SqliteSalvage::fileUri(file, query));
            if (attach.step() != SQLITE_DONE) continue;
            std::string why;
            const bool ours = hasTables(db_, "stored") && layoutProblem(db_, "stored").empty();
            const bool copied = ours && copyRecords(db_, "stored", why);
            sqlite3_exec(db_, "DETACH DATABASE stored", nullptr, nullptr, nullptr);
            if (copied) {
                Log::info("Board progress: read the records kept in " + file.string());
                return;
            }
            if (!ours) break;
        }
    }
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
            // A store that could not write its file at open tries the file again first.
            const bool ok = (!detached_ || reattach(why)) && write(batch, upTo, why);
            setProblem(ok ? StorageProblem{} : writeProblem_);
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
    Statement find(db_, "SELECT id FROM board_progress WHERE board = ?1 AND live = 1 AND erase IS NULL");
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
        writeProblem_ = StorageProblem::fromSqlite(db_, sqlite3_extended_errcode(db_));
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
    if (!ok) writeProblem_ = StorageProblem::fromSqlite(db_, sqlite3_extended_errcode(db_));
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
        Statement make(db_,
                       "INSERT INTO board_progress (board, fingerprint, current, finished) VALUES (?1, ?2, ?3, ?4)");
        if (!make.ok()) return failed("prepare");
        make.bind(1, board);
        make.bind(2, work.fingerprint);
        make.bind(3, work.current);
        make.bind(4, work.finished ? 1 : 0);
        if (make.step() != SQLITE_DONE) return failed("new record");
        id = sqlite3_last_insert_rowid(db_);
        Statement copy(db_, kHeadCopy);
        if (!copy.ok()) return failed("prepare");
        copy.bind(1, id);
        if (copy.step() != SQLITE_DONE) return failed("new record");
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
    Statement add(db_,
                  "INSERT INTO board_progress_steps (record, seq, tile, number, current) VALUES (?1, ?2, ?3, ?4, ?5)");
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

namespace {

/// The live record of `board` as the file holds it (nothing when there is none); `problem`
/// set when it cannot be read.
std::optional<ProgressStore::Record> readRecord(sqlite3* db, std::string_view board, std::string& problem) {
    auto fail = [&](std::string why) -> std::optional<ProgressStore::Record> {
        problem = std::move(why);
        return std::nullopt;
    };
    std::optional<ProgressStore::Record> found;
    Statement head(db,
                   "SELECT id, fingerprint, current, finished FROM board_progress WHERE board = ?1 AND live = 1 "
                   "AND erase IS NULL");
    if (!head.ok()) return fail(sqlite3_errmsg(db));
    head.bind(1, board);
    int rc = head.step();
    if (rc == SQLITE_DONE) return found;
    if (rc != SQLITE_ROW) return fail(sqlite3_errmsg(db));
    if (!isInt(head.get(), 0) || sqlite3_column_type(head.get(), 1) != SQLITE_TEXT || !isInt(head.get(), 2) ||
        !isInt(head.get(), 3))
        return fail("the record's head is not of the expected kinds");
    ProgressStore::Record& record = found.emplace();
    const long long id = sqlite3_column_int64(head.get(), 0);
    record.fingerprint = columnText(head.get(), 1);
    record.current = sqlite3_column_int(head.get(), 2);
    record.finished = sqlite3_column_int(head.get(), 3) != 0;

    Statement steps(db, "SELECT seq, tile, number, current FROM board_progress_steps WHERE record = ?1 ORDER BY seq");
    if (!steps.ok()) return fail(sqlite3_errmsg(db));
    steps.bind(1, id);
    // A step that cannot be read is left out, not the record: the owner checks the rest.
    // Steps are numbered from 0; a gap is steps lost (to a damaged page, say).
    long long expect = 0;
    while ((rc = steps.step()) == SQLITE_ROW) {
        sqlite3_stmt* st = steps.get();
        const long long seq = sqlite3_column_int64(st, 0);
        if (isInt(st, 0) && seq > expect) record.unreadable += static_cast<int>(std::min(seq - expect, 1LL << 30));
        if (isInt(st, 0) && seq >= expect) expect = seq + 1;
        if (!isInt(st, 0) || !isInt(st, 1) || !isInt(st, 2) || !isInt(st, 3)) {
            ++record.unreadable;
            continue;
        }
        record.steps.push_back({sqlite3_column_int(st, 1), sqlite3_column_int(st, 2), sqlite3_column_int(st, 3)});
    }
    if (rc != SQLITE_DONE) ++record.unreadable;
    return found;
}

} // namespace

std::optional<ProgressStore::Record> ProgressStore::load(std::string_view board, std::string* problem) {
    if (problem) problem->clear();
    flush();
    std::optional<Record> found;
    {
        // The connection is looked at only while held: the writer swaps it while it tries the
        // file again (a store that could not write its file at open).
        std::lock_guard db(dbMutex_); // held to the end: the writer takes no batch meanwhile
        std::string why;
        if (!db_) why = "the store is not open";
        else found = readRecord(db_, board, why);
        if (!why.empty()) {
            if (problem) *problem = std::move(why);
            return std::nullopt;
        }
        addPending(board, found);
    }
    return found;
}

void ProgressStore::addPending(std::string_view board, std::optional<Record>& found) const {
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
}

struct ProgressStore::Reading {
    std::string board;
    Ticket handedAt = 0;
    bool own = false; ///< read on a connection and thread of its own
    std::optional<Record> record;
    std::string problem;
    bool failed = false; ///< the own read failed: read again on the store's connection
    std::future<void> done; ///< last: let go first, it waits for the read that fills the rest
};

std::shared_ptr<ProgressStore::Reading> ProgressStore::startLoad(std::string_view board) {
    auto reading = std::make_shared<Reading>();
    reading->board = std::string(board);
    flush();
    reading->handedAt = handedOver();
    bool inFile = false;
    {
        std::lock_guard db(dbMutex_);
        inFile = db_ && !detached_ && !path_.empty() && path_ != ":memory:";
    }
    // Only a file with nothing waiting to be written is read beside the writer: then the file
    // alone holds the record, as long as nothing is handed over before finishLoad.
    if (!inFile || hasPending()) return reading;
    reading->own = true;
    reading->done = std::async(std::launch::async, [r = reading.get(), file = path_.string()] {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW,
                            nullptr) != SQLITE_OK) {
            r->failed = true;
        } else {
            sqlite3_busy_timeout(db, kBusyTimeoutMs);
            r->record = readRecord(db, r->board, r->problem);
            r->failed = !r->problem.empty();
        }
        sqlite3_close_v2(db);
    });
    return reading;
}

bool ProgressStore::loadReady(const Reading& reading) {
    return !reading.own || reading.done.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

std::optional<ProgressStore::Record> ProgressStore::finishLoad(Reading& reading, std::string* problem) {
    if (reading.own) reading.done.wait();
    if (!reading.own || reading.failed || handedOver() != reading.handedAt) return load(reading.board, problem);
    if (problem) problem->clear();
    std::optional<Record> found = std::move(reading.record);
    addPending(reading.board, found);
    return found;
}

bool ProgressStore::maintain(const std::string& what, std::function<bool(sqlite3*)> op) {
    // The caller holds the connection. A store reading its file into memory keeps the change
    // for the file too, made there before anything newer once the file can be written.
    if (!db_) return false;
    const bool inTransaction = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    bool ok = inTransaction && op(db_) && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) {
        Log::error("Board progress: could not " + what + ": " + sqlite3_errmsg(db_));
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    if (detached_) replay_.push_back(std::move(op));
    std::lock_guard lock(mutex_);
    ++unsynced_;
    return ok;
}

bool ProgressStore::reattach(std::string& why) {
    sqlite3* memory = db_;
    db_ = nullptr;
    if (!open(path_.string(), false, why)) {
        db_ = memory;
        writeProblem_ = problem();
        return false;
    }
    for (auto& op : replay_) {
        if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) continue;
        const bool ok = op(db_);
        sqlite3_exec(db_, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
    }
    replay_.clear();
    sqlite3_close_v2(memory);
    detached_ = false;
    return true;
}

namespace {

bool execute(sqlite3* db, const char* sql, std::initializer_list<std::string> binds) {
    Statement st(db, sql);
    if (!st.ok()) return false;
    int i = 1;
    for (const std::string& b : binds) st.bind(i++, b);
    return st.step() == SQLITE_DONE;
}

} // namespace

void ProgressStore::setAside(std::string_view board, std::string_view reason) {
    flush();
    std::lock_guard db(dbMutex_);
    forget(board);
    const std::string name(board), note = timestamp() + ": " + std::string(reason);
    maintain("set aside the record of " + name, [name, note](sqlite3* d) {
        return execute(d,
                       "UPDATE board_progress SET live = 0, note = ?2 WHERE board = ?1 AND live = 1 AND erase IS NULL",
                       {name, note});
    });
}

void ProgressStore::rewrite(std::string_view board, const Record& kept, std::string_view reason) {
    flush();
    std::lock_guard db(dbMutex_);
    forget(board);
    const std::string name(board), note = timestamp() + ": " + std::string(reason);
    // Run on the connection in use (db_), at once or when the file comes back.
    maintain("rewrite the record of " + name, [this, name, note, kept](sqlite3* d) {
        std::string why;
        return execute(d,
                       "UPDATE board_progress SET live = 0, note = ?2 WHERE board = ?1 AND live = 1 AND erase IS NULL",
                       {name, note}) &&
               writeBoard(name, Pending{kept.fingerprint, kept.steps, kept.current, kept.finished}, why);
    });
}

void ProgressStore::erase(std::string_view board) {
    flush();
    std::lock_guard db(dbMutex_);
    forget(board);
    const std::string name(board);
    maintain("erase a record", [name](sqlite3* d) {
        return execute(d,
                       "DELETE FROM board_progress_steps WHERE record IN "
                       "(SELECT id FROM board_progress WHERE board = ?1 AND live = 1 AND erase IS NULL)",
                       {name}) &&
               execute(d, "DELETE FROM board_progress WHERE board = ?1 AND live = 1 AND erase IS NULL", {name});
    });
}

void ProgressStore::eraseAll() {
    flush();
    std::lock_guard db(dbMutex_);
    {
        std::lock_guard lock(mutex_);
        failed_.clear();
        queued_.clear();
    }
    maintain("erase the records", [](sqlite3* d) {
        return execute(d, "DELETE FROM board_progress_steps", {}) && execute(d, "DELETE FROM board_progress", {});
    });
    if (db_) checkpoint();
    std::lock_guard lock(mutex_);
    unsynced_ = 0;
}

namespace {

bool dropErased(sqlite3* d, const std::string& mark) {
    return execute(d,
                   "DELETE FROM board_progress_steps WHERE record IN (SELECT id FROM board_progress WHERE erase = ?1)",
                   {mark}) &&
           execute(d, "DELETE FROM board_progress WHERE erase = ?1", {mark});
}

} // namespace

void ProgressStore::markErased(std::string_view mark, std::string_view landed) {
    flush();
    std::lock_guard db(dbMutex_);
    {
        std::lock_guard lock(mutex_);
        failed_.clear();
        queued_.clear();
    }
    const std::string m(mark), l(landed);
    maintain("erase the records", [m, l](sqlite3* d) {
        // An earlier erase that has landed is final now; one that has not is this one too.
        return (l.empty() || dropErased(d, l)) && execute(d, "UPDATE board_progress SET erase = ?1", {m});
    });
    if (db_) checkpoint();
}

void ProgressStore::settleErase(std::string_view landed) {
    std::lock_guard db(dbMutex_);
    if (!db_) return;
    {
        Statement any(db_, "SELECT 1 FROM board_progress WHERE erase IS NOT NULL LIMIT 1");
        if (!any.ok() || any.step() != SQLITE_ROW) return;
    }
    const std::string l(landed);
    maintain("settle an erase", [l](sqlite3* d) {
        // Landed: the records go. Not landed (the program ended before the erase was written
        // with the preferences): they come back, unless the board was painted again since.
        return (l.empty() || dropErased(d, l)) &&
               execute(d,
                       "UPDATE board_progress SET live = 0, note = 'kept from an erase that did not land' "
                       "WHERE erase IS NOT NULL AND live = 1 AND board IN "
                       "(SELECT board FROM board_progress WHERE live = 1 AND erase IS NULL)",
                       {}) &&
               execute(d, "UPDATE board_progress SET erase = NULL WHERE erase IS NOT NULL", {});
    });
    Log::info(landed.empty() ? "Board progress: an erase of everything that did not land was undone"
                             : "Board progress: settled the erase of everything");
}

StorageProblem ProgressStore::problem() const {
    std::lock_guard lock(problemMutex_);
    return problem_;
}

void ProgressStore::setProblem(StorageProblem p) {
    std::lock_guard lock(problemMutex_);
    problem_ = std::move(p);
}

std::vector<ProgressStore::Summary> ProgressStore::summaries() {
    std::vector<Summary> out;
    flush();
    std::lock_guard db(dbMutex_);
    if (!db_) return out;
    {
        Statement all(
            db_,
            "SELECT p.board, p.fingerprint, p.finished, (SELECT COUNT(*) FROM board_progress_steps s "
            "WHERE s.record = p.id) FROM board_progress p WHERE p.live = 1 AND p.erase IS NULL ORDER BY p.board");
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
