#pragma once
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <variant>

#include "engine/platform/StorageProblem.h"

struct sqlite3;

namespace engine {

/// Player preferences: string keys holding a 32-bit integer, a 32-bit float or a string,
/// kept in one SQLite file. Every read comes from memory; save() writes all changes made
/// since the last successful save in one transaction. Main thread only.
///
/// A damaged file has every row that can still be read copied into a fresh file, which takes
/// its place (the damaged one is kept beside it, see SqliteSalvage); recovery() says what was
/// lost. A file that is not ours (another layout, a view in the table's place, a
/// symbolic link, which is never followed), is moved aside and the store starts fresh; a file
/// locked by another running copy is never moved aside: the store runs on defaults and retries
/// at save(). A file that can be read but not written (read-only folder, full disk) is read;
/// changes stay in memory and every save() retries, with one log line until one succeeds.
class PrefStore {
public:
    /// Opens or creates the file; an empty path or ":memory:" keeps everything in memory.
    explicit PrefStore(std::filesystem::path file);
    /// Saves unsaved changes, then closes the file.
    ~PrefStore();
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    /// The integer under key, or def when the key is absent or holds another kind.
    int getInt(std::string_view key, int def) const;
    /// The float under key, or def when the key is absent or holds another kind.
    float getFloat(std::string_view key, float def) const;
    /// The string under key, or def when the key is absent or holds another kind.
    std::string getString(std::string_view key, std::string_view def = {}) const;

    /// Replaces the key's value (of any kind) with an integer.
    void setInt(std::string_view key, int value);
    /// Replaces the key's value (of any kind) with a float.
    void setFloat(std::string_view key, float value);
    /// Replaces the key's value (of any kind) with a string.
    void setString(std::string_view key, std::string_view value);

    /// True when the key holds a value of any kind.
    bool hasKey(std::string_view key) const;
    /// Removes the key.
    void deleteKey(std::string_view key);
    /// Removes every key. `mark` (optional) is written in the same transaction as the erase, so
    /// that what is kept elsewhere can tell, at a later start, whether this erase has landed.
    void deleteAll(std::string mark = {});
    /// The mark of the last erase that has been written (read from the file at open).
    const std::string& eraseMark() const { return eraseMark_; }

    /// Writes every unsaved change in one transaction. On failure logs one line, keeps the
    /// changes pending for the next save and returns false.
    bool save();
    /// True when changes have been made since the last successful save.
    bool hasUnsavedChanges() const;

    /// The file given at construction.
    const std::filesystem::path& path() const { return path_; }
    /// True when the store keeps everything in memory by choice (no file).
    bool inMemory() const { return inMemory_; }
    /// True while the file is open and its stored values have been read.
    bool isOpen() const { return db_ != nullptr; }

    /// What became of a damaged file found at open.
    struct Recovery {
        bool happened = false; ///< the file was damaged and set aside
        bool lostSome = false; ///< some stored values could not be read back
        long long rows = 0; ///< values read back
        std::filesystem::path setAsideTo;
    };
    const Recovery& recovery() const { return recovery_; }
    /// Why the file cannot be written at present (None once a save or the open has worked).
    const StorageProblem& problem() const { return problem_; }

private:
    using Value = std::variant<int, float, std::string>;
    using ValueMap = std::map<std::string, Value, std::less<>>;

    enum class Outcome { Ok, Busy, Damaged, Failed };
    struct Attempt {
        Outcome outcome = Outcome::Ok;
        std::string reason;
        StorageProblem problem; ///< for Failed: the storage's trouble
        bool corrupt = false; ///< for Damaged: our file with damaged pages (not another layout)
    };

    static Outcome classify(int sqliteCode);
    static std::string layoutProblem(sqlite3* db);
    Outcome ensureOpen(std::string& why);
    Attempt attemptOpen();
    Attempt readStore(sqlite3* db, ValueMap& into, std::string& mark) const;
    bool readSnapshot(ValueMap& into, std::string& mark) const;
    Attempt readRows(sqlite3* db, ValueMap& into) const;
    void merge(ValueMap loaded);
    bool setAside(const std::string& reason, std::string& why);
    bool writePending(std::string& why);
    void markDirty(std::string_view key);

    std::filesystem::path path_;
    bool inMemory_ = false;
    sqlite3* db_ = nullptr;
    ValueMap values_;
    std::set<std::string, std::less<>> dirty_;
    bool clearAll_ = false;
    std::string pendingMark_; // written with the pending erase
    std::string eraseMark_;
    Recovery recovery_;
    StorageProblem problem_;
    bool readFromFile_ = false; // the file's values are in memory, even if it is not open
    bool saveFailureReported_ = false; // a failing save was logged; quiet until one succeeds
};

} // namespace engine
