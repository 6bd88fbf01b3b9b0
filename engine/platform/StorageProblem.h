#pragma once
#include <string>

struct sqlite3;

namespace engine {

/// Why saved data cannot be written (or read), in the terms a player can act on: the disk is
/// full, the folder is read-only, or the file cannot be used at all. `detail` keeps the
/// system's own words for the log.
struct StorageProblem {
    enum class Kind {
        None, ///< writing works
        Full, ///< no space left (or over the file-size limit)
        ReadOnly, ///< the folder or the file may not be written
        Unusable, ///< the file cannot be used: a folder in its place, unreadable, not ours
    };
    Kind kind = Kind::None;
    std::string detail;

    explicit operator bool() const { return kind != Kind::None; }
    bool operator==(const StorageProblem&) const = default;

    /// The problem an errno value stands for (never None).
    static StorageProblem fromErrno(int error, std::string detail);
    /// The problem behind SQLite's result `rc` on `db` (its error text and the system's errno).
    static StorageProblem fromSqlite(sqlite3* db, int rc);
    /// A short name of the kind for log lines ("the disk is full").
    static const char* describe(Kind kind);
};

} // namespace engine
