#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/StorageProblem.h"

struct sqlite3;

namespace engine {

/// Step-by-step progress records, one per named board, kept in tables of their own in a
/// SQLite file of their own (records an earlier build kept in another file, `formerFile`, are
/// moved over once). A record is a fingerprint of what it belongs to, a current value, a
/// finished flag and the steps in the order they were taken.
///
/// A damaged file keeps every row that can be read (SqliteSalvage; damaged() and
/// lostInDamage() say so), a file of another layout is set aside. A file that cannot be
/// written at open (a read-only folder, a full disk, a folder in its place) is still read into
/// memory: the records show, new work stays pending, and the writer tries the file again as
/// work comes; problem() says why meanwhile.
///
/// Writing happens on a writer thread of the store's own, so that a frame never waits for the
/// disk. The frame hands its steps over with commit() (an append under a mutex); the writer
/// puts each hand-over in one transaction of a write-ahead log, without a sync per
/// transaction. While the painting goes on the writer looks for a hand-over every 4 ms (so a
/// frame makes no system call to wake it); after 2 s without one it sleeps until woken.
///
/// "Acknowledged" means: the transaction holding a hand-over has returned from COMMIT, so it
/// is in the log file in the system's hands, and a process killed at any instant after that
/// (SIGKILL, a crash) keeps it; acknowledged() says up to which hand-over that is. A power cut
/// keeps what the last sync() wrote through, and may lose later transactions, never part of
/// one. The frame that hands over waits for the previous hand-over while the writer is still
/// writing it (it takes ~0.1 ms; frames come 16 ms apart, so in practice it has long been
/// done), which bounds what a kill can lose: at any instant at most two hand-overs are
/// unacknowledged, the one being written and the one the running frame is about to hand
/// over. The one exception: a writer that waits for another connection's lock on the file
/// (another program holding it) is not waited for; the hand-overs made meanwhile are merged
/// and written together once the lock comes free, and a kill in that time loses them all.
///
/// A transaction that fails (a full disk, a file locked for longer than the busy timeout)
/// keeps its work pending in memory, retried by the writer every quarter second and merged
/// with newer hand-overs, with one log line per run of failures. Reads (load, summaries) and
/// the maintenance calls (setAside, erase, eraseAll) wait for what was handed over to be
/// written first, then run on the same connection. Nothing here throws, and a file that
/// cannot be used leaves the store working in memory for the session with one log line.
/// Every call but acknowledged() and handedOver() is for the main thread.
class ProgressStore {
public:
    /// One step of a record.
    struct Step {
        int tile = 0; ///< What the step acted on (an index the owner understands).
        int number = 0; ///< What it was (the owner's value, e.g. a colour number).
        int current = 0; ///< The owner's current value once the step was taken.
        bool operator==(const Step&) const = default;
    };
    /// A stored record.
    struct Record {
        std::string fingerprint; ///< What the record belongs to, as the owner described it.
        int current = 0; ///< The owner's current value at the last commit.
        bool finished = false; ///< The owner said it was finished.
        std::vector<Step> steps; ///< In the order they were taken.
        int unreadable = 0; ///< Stored steps that could not be read (left out of `steps`).
    };
    /// Hand-overs are numbered from 1 in the order commit() was called.
    using Ticket = std::uint64_t;

    /// Opens or creates the tables in `file`; an empty path or ":memory:" keeps them in memory.
    explicit ProgressStore(std::filesystem::path file, std::filesystem::path formerFile = {});
    /// Writes what is still pending, syncs, stops the writer and closes.
    ~ProgressStore();
    ProgressStore(const ProgressStore&) = delete;
    ProgressStore& operator=(const ProgressStore&) = delete;

    /// The live record of `board`, or nothing when there is none (or it cannot be read: then
    /// `problem` says why). Work not yet written is part of it.
    std::optional<Record> load(std::string_view board, std::string* problem = nullptr);
    /// A read of a record begun by startLoad.
    struct Reading;
    /// Begins reading the live record of `board` on a thread and a read-only connection of its
    /// own, so that a long record costs the frames nothing; finishLoad gives it. A store kept
    /// in memory, or with work not yet written, reads at finishLoad instead.
    std::shared_ptr<Reading> startLoad(std::string_view board);
    /// True once the read has ended (finishLoad then does not wait). Any thread.
    static bool loadReady(const Reading& reading);
    /// The record, as load() would give it now (waits for the read): read again on the store's
    /// own connection when the read failed or anything was handed over since it began.
    std::optional<Record> finishLoad(Reading& reading, std::string* problem = nullptr);
    /// Hands `steps` over to the writer, to be appended to the live record of `board` (made
    /// with `fingerprint` when there is none) with its current value and finished flag, in one
    /// transaction. Returns the hand-over's number; it is acknowledged once acknowledged()
    /// reaches it. Waits only while the previous hand-over is still being written.
    Ticket commit(std::string_view board, std::string_view fingerprint, const std::vector<Step>& steps, int current,
                  bool finished);
    /// The number of the last hand-over.
    Ticket handedOver() const { return handedOver_.load(std::memory_order_acquire); }
    /// Every hand-over up to this number is written (see the class's note). Any thread.
    Ticket acknowledged() const { return acknowledged_.load(std::memory_order_acquire); }
    /// Waits until everything handed over is written, or a write of it has failed (then it
    /// stays pending). Returns true when nothing is pending.
    bool flush();
    /// Work handed over that is not written yet (in flight, or after a failed write).
    bool hasPending() const;
    /// Keeps the live record of `board` in the file but no longer as its live one, with a note
    /// of why; the board starts afresh.
    void setAside(std::string_view board, std::string_view reason);
    /// Sets the live record of `board` aside (with `reason`) and makes `kept` its live record, in
    /// one transaction: for a record of which only some steps could be used.
    void rewrite(std::string_view board, const Record& kept, std::string_view reason);
    /// Removes the live record of `board`.
    void erase(std::string_view board);
    /// Hides every record, in one transaction written at once, as erased by `mark`: an erase that
    /// lands elsewhere later (with the preferences). Records erased by `landed` (an earlier
    /// erase that did land) go for good first.
    void markErased(std::string_view mark, std::string_view landed);
    /// At a start: records hidden by the erase `landed` go for good; records hidden by any other
    /// erase (one that never landed) come back.
    void settleErase(std::string_view landed);
    /// Removes every record, set-aside ones included, and syncs.
    void eraseAll();
    /// Asks the writer to write the log through to the disk (a checkpoint, milliseconds of
    /// work) once what was handed over is written; returns at once. For the places where the
    /// player would not want to lose anything to a power cut: a pause, a finish, leaving.
    void sync();
    /// Transactions written since the last sync.
    int unsynced() const;

    /// Summary of every live record: board name, steps stored, finished flag. For listings.
    struct Summary {
        std::string board;
        std::string fingerprint;
        int steps = 0;
        bool finished = false;
    };
    std::vector<Summary> summaries();

    /// The file given at construction.
    const std::filesystem::path& path() const { return path_; }
    /// True while the tables can be used (in a file or in memory).
    bool isOpen() const { return db_ != nullptr; }
    /// Why work cannot be written at present (None while writing works). Any thread.
    StorageProblem problem() const;
    /// The file was found damaged at open and set aside, its readable rows kept.
    bool damaged() const { return damaged_; }
    /// Some rows of the damaged file could not be read.
    bool lostInDamage() const { return lostInDamage_; }

    /// Runs `hook` on the writer thread inside every transaction, just before it is committed,
    /// with the last hand-over the transaction holds (null: none). For tests that stop or kill
    /// the process in the middle of a commit.
    void setBeforeCommit(std::function<void(Ticket)> hook);

private:
    struct Pending {
        std::string fingerprint;
        std::vector<Step> steps;
        int current = 0;
        bool finished = false;
    };
    using Work = std::map<std::string, Pending, std::less<>>;

    bool open(const std::string& where, bool firstTime, std::string& why);
    bool importFormer(sqlite3* db, std::string& why);
    void readStored();
    bool reattach(std::string& why);
    bool maintain(const std::string& what, std::function<bool(sqlite3*)> op);
    void setProblem(StorageProblem problem);
    static void merge(Work& into, Work&& newer);
    /// Adds the work of `board` not yet written to `found`.
    void addPending(std::string_view board, std::optional<Record>& found) const;
    bool write(const Work& work, Ticket upTo, std::string& why);
    bool writeBoard(const std::string& board, const Pending& work, std::string& why);
    long long liveId(std::string_view board, std::string& why);
    void checkpoint();
    void run();
    void noteBlocked();
    void tellNotes();
    void forget(std::string_view board);

    std::filesystem::path path_;
    std::filesystem::path former_;
    sqlite3* db_ = nullptr;
    bool detached_ = false; // db_ holds the stored records in memory; the file is tried again
    std::vector<std::function<bool(sqlite3*)>> replay_; // maintenance to make in the file then
    bool damaged_ = false;
    bool lostInDamage_ = false;
    StorageProblem writeProblem_; // the writer's last failure
    mutable std::mutex problemMutex_;
    StorageProblem problem_;
    std::mutex dbMutex_; // one user of the connection at a time: the writer or a main-thread call

    // The hand-over, under mutex_.
    mutable std::mutex mutex_;
    std::condition_variable wake_; // the writer's
    std::condition_variable done_; // the callers': a write or a sync has ended
    Work queued_; // handed over, not yet taken by the writer
    Work failed_; // taken, written without success: older than queued_
    Ticket queuedUpTo_ = 0; // the last hand-over in queued_
    Ticket failedUpTo_ = 0; // the last hand-over in failed_
    bool writing_ = false; // the writer is writing a batch
    bool failing_ = false; // the last write failed; the writer retries at retryAt_
    std::chrono::steady_clock::time_point retryAt_{};
    bool retryNow_ = false;
    int attempts_ = 0; // writes tried, for flush()
    bool idle_ = false; // the writer sleeps until woken (no painting for a while)
    std::chrono::steady_clock::time_point paintingUntil_{};
    bool syncWanted_ = false;
    bool stop_ = false;
    int unsynced_ = 0;
    std::vector<std::pair<LogLevel, std::string>> notes_; // the writer's log lines, told on the main thread
    std::function<void(Ticket)> beforeCommit_;
    std::atomic<bool> blockedByOther_{false}; // the writer waits for another connection's lock
    std::atomic<Ticket> handedOver_{0};
    std::atomic<Ticket> acknowledged_{0};
    std::thread writer_;
};

} // namespace engine
