#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace engine {

/// Step-by-step progress records, one per named board, kept in tables of their own in a
/// SQLite file (the preference file, shared by path: the preference store keeps its own
/// connection and its own table). A record is a fingerprint of what it belongs to, a current
/// value, a finished flag and the steps in the order they were taken.
///
/// Writes are one small transaction per commit() call, in a write-ahead log without a sync per
/// commit: a commit that returned survives the process being killed at any instant; the log
/// is synced to the disk at sync() points, which the caller places outside busy frames.
/// Nothing here throws, and a file that cannot be used leaves the store working in memory for
/// the session with one log line. Main thread only.
class ProgressStore {
public:
    /// One step of a record.
    struct Step {
        int tile = 0;    ///< What the step acted on (an index the owner understands).
        int number = 0;  ///< What it was (the owner's value, e.g. a colour number).
        int current = 0; ///< The owner's current value once the step was taken.
        bool operator==(const Step&) const = default;
    };
    /// A stored record.
    struct Record {
        std::string fingerprint; ///< What the record belongs to, as the owner described it.
        int current = 0;         ///< The owner's current value at the last commit.
        bool finished = false;   ///< The owner said it was finished.
        std::vector<Step> steps; ///< In the order they were taken.
    };

    /// Opens or creates the tables in `file`; an empty path or ":memory:" keeps them in memory.
    explicit ProgressStore(std::filesystem::path file);
    /// Syncs and closes.
    ~ProgressStore();
    ProgressStore(const ProgressStore&) = delete;
    ProgressStore& operator=(const ProgressStore&) = delete;

    /// The live record of `board`, or nothing when there is none (or it cannot be read: then
    /// `problem` says why).
    std::optional<Record> load(std::string_view board, std::string* problem = nullptr);
    /// Appends `steps` to the live record of `board` (making it with `fingerprint` when there
    /// is none) and sets its current value and finished flag, in one transaction. On failure
    /// logs one line, keeps the work pending (the next commit writes it too) and returns false.
    bool commit(std::string_view board, std::string_view fingerprint, const std::vector<Step>& steps, int current,
                bool finished);
    /// Steps handed to commit() that are not yet written (after a failed commit).
    bool hasPending() const { return !pending_.empty(); }
    /// Keeps the live record of `board` in the file but no longer as its live one, with a note
    /// of why; the board starts afresh.
    void setAside(std::string_view board, std::string_view reason);
    /// Removes the live record of `board`.
    void erase(std::string_view board);
    /// Removes every record, set-aside ones included.
    void eraseAll();
    /// Writes the log through to the disk (a checkpoint). Takes milliseconds: call it where a
    /// stall does not show (leaving a board, finishing one, after a pause).
    void sync();
    /// Number of commits since the last sync().
    int unsynced() const { return unsynced_; }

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

private:
    struct Pending {
        std::string fingerprint;
        std::vector<Step> steps;
        int current = 0;
        bool finished = false;
    };
    bool open(const std::string& where, std::string& why);
    bool write(const std::string& board, const Pending& work, std::string& why);
    long long liveId(std::string_view board, std::string& why);

    std::filesystem::path path_;
    sqlite3* db_ = nullptr;
    std::map<std::string, Pending, std::less<>> pending_;
    int unsynced_ = 0;
};

} // namespace engine
