#pragma once
#include <filesystem>
#include <string>

namespace engine {

/// What is left of a damaged SQLite file: every row that can still be read is copied into a
/// new file, which then takes the damaged one's place; the damaged one is kept beside it under
/// a ".damaged-<time>" name. Rows on an unreadable page are skipped, not the rest of their
/// table: a scan that fails looks further on in the table for the next row it can read.
class SqliteSalvage {
public:
    struct Result {
        bool copied = false; ///< a new file with the readable rows took the damaged one's place
        long long rows = 0; ///< rows copied
        bool lostSome = false; ///< some rows (or the whole file) could not be read
        std::filesystem::path setAsideTo; ///< where the damaged file went (empty: it could not be moved)
        std::string why; ///< what went wrong, when something did
    };

    /// Copies what can be read of `file` (with its write-ahead log) into a new file, then moves
    /// the damaged file aside and puts the new one in its place. When nothing can be copied the
    /// damaged file is still moved aside and no file is left at `file`. Never writes `file`.
    static Result recover(const std::filesystem::path& file);
    /// Moves `file` (and its log, when the log holds anything) aside to a new ".damaged-<time>"
    /// name, removing the log and index left behind; returns the new name, or empty with `why`.
    static std::filesystem::path setAside(const std::filesystem::path& file, std::string& why);
    /// Finishes a recovery that was cut short: when `file` is missing but its new copy was
    /// made, the copy is put in its place. For the opening of a store.
    static void finishInterrupted(const std::filesystem::path& file);
    /// A "file:" address of `file` for sqlite3_open_v2 with SQLITE_OPEN_URI, followed by
    /// `query` (e.g. "immutable=1": read as it lies, no locks, nothing made beside it).
    static std::string fileUri(const std::filesystem::path& file, const std::string& query);

private:
    static bool copyReadable(const std::filesystem::path& from, const std::filesystem::path& to, Result& result);
};

} // namespace engine
