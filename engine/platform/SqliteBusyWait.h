#pragma once

struct sqlite3;

namespace engine {

/// Waiting for another connection's lock on a SQLite file in short steps. SQLite's own busy
/// timeout sleeps a whole millisecond at its first retry, however soon the lock comes free;
/// connections that share a file with a writer whose transactions take a tenth of that (the
/// preferences and the board progress) would wait ten times longer than they need to.
class SqliteBusyWait {
public:
    /// Makes `db` wait for another connection's lock for at least `timeoutMs` before it gives
    /// up with SQLITE_BUSY: retries every 20 µs for the first millisecond, every 100 µs up to
    /// ten, then every millisecond.
    static void install(sqlite3* db, int timeoutMs);
    /// One wait of that schedule, for a busy handler of one's own: sleeps before retry `count`
    /// (0 for the first) and returns true, or returns false once `timeoutMs` has been waited.
    static bool wait(int count, int timeoutMs);
};

} // namespace engine
