#include "engine/platform/SqliteSalvage.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <limits>
#include <optional>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace engine {
namespace fs = std::filesystem;

namespace {

class Statement {
public:
    Statement(sqlite3* db, const std::string& sql) { rc_ = sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ok() const { return rc_ == SQLITE_OK; }
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_OK;
};

fs::path withSuffix(const fs::path& file, const std::string& suffix) {
    fs::path result = file;
    result += suffix;
    return result;
}

bool existsQuietly(const fs::path& file) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(file, ec));
}

std::string sqlName(const std::string& name) {
    std::string q = "\"";
    for (char c : name) q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
}

std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

std::string columnText(sqlite3_stmt* st, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(st, column))) : std::string();
}

/// One table's rows, read in rowid order past the pages that cannot be read.
class TableCopy {
public:
    TableCopy(sqlite3* from, sqlite3* to, const std::string& table, int columns)
        : from_(from), to_(to), table_(table), columns_(columns) {
        std::string params;
        for (int i = 1; i <= columns; ++i) params += (i > 1 ? ", ?" : "?") + std::to_string(i);
        insertSql_ = "INSERT OR IGNORE INTO " + sqlName(table) + " VALUES (" + params + ")";
    }

    /// Copies every readable row; `lostSome` tells whether some could not be read.
    long long run(bool& lostSome) {
        Statement insert(to_, insertSql_);
        if (!insert.ok()) {
            lostSome = true;
            return 0;
        }
        long long copied = 0;
        std::optional<long long> start = std::numeric_limits<long long>::min();
        while (start) {
            Statement scan(from_, "SELECT rowid, * FROM " + sqlName(table_) + " WHERE rowid >= ?1 ORDER BY rowid");
            if (!scan.ok()) {
                lostSome = true;
                return copied;
            }
            sqlite3_bind_int64(scan.get(), 1, *start);
            int rc;
            while ((rc = sqlite3_step(scan.get())) == SQLITE_ROW) {
                const long long rowid = sqlite3_column_int64(scan.get(), 0);
                sqlite3_reset(insert.get());
                for (int i = 0; i < columns_; ++i)
                    sqlite3_bind_value(insert.get(), i + 1, sqlite3_column_value(scan.get(), i + 1));
                if (sqlite3_step(insert.get()) == SQLITE_DONE) ++copied;
                if (rowid == std::numeric_limits<long long>::max()) return copied;
                start = rowid + 1;
            }
            if (rc == SQLITE_DONE) return copied;
            lostSome = true;
            start = nextReadable(*start);
        }
        return copied;
    }

private:
    enum class Probe { Row, End, Error };

    Probe probe(long long at) {
        Statement one(from_, "SELECT rowid, * FROM " + sqlName(table_) + " WHERE rowid >= ?1 ORDER BY rowid LIMIT 1");
        if (!one.ok()) return Probe::Error;
        sqlite3_bind_int64(one.get(), 1, at);
        const int rc = sqlite3_step(one.get());
        return rc == SQLITE_ROW ? Probe::Row : rc == SQLITE_DONE ? Probe::End : Probe::Error;
    }

    /// The lowest start after `bad` (a start whose first row cannot be read) from which rows
    /// can be read again: jumps ahead in growing steps until one works, then narrows it down.
    std::optional<long long> nextReadable(long long bad) {
        // Rowids are counted up from 1; a failure before the first row looks from there.
        bad = std::max(bad, 0LL);
        constexpr long long kMax = std::numeric_limits<long long>::max();
        long long lo = bad;
        std::optional<long long> hi;
        for (long long jump = 1; jump <= kMax - bad; jump = jump > kMax / 2 ? kMax : jump * 2) {
            const long long at = bad + jump;
            if (probe(at) != Probe::Error) {
                hi = at;
                break;
            }
            lo = at;
            if (jump == kMax) break;
        }
        if (!hi) return std::nullopt;
        while (*hi - lo > 1) {
            const long long mid = lo + (*hi - lo) / 2;
            if (probe(mid) == Probe::Error) lo = mid;
            else hi = mid;
        }
        if (probe(*hi) != Probe::Row) return std::nullopt;
        return hi;
    }

    sqlite3* from_;
    sqlite3* to_;
    std::string table_;
    int columns_;
    std::string insertSql_;
};

} // namespace

std::string SqliteSalvage::fileUri(const fs::path& file, const std::string& query) {
    std::string uri = "file:";
    for (char c : file.string()) {
        if (c == '%' || c == '?' || c == '#') {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
            uri += hex;
        } else {
            uri += c;
        }
    }
    return query.empty() ? uri : uri + "?" + query;
}

bool SqliteSalvage::copyReadable(const fs::path& fromFile, const fs::path& toFile, Result& result) {
    sqlite3* from = nullptr;
    // Read-only with its log (a killed program leaves its last commits there); as it lies on
    // the disk when even that cannot be had.
    int rc = sqlite3_open_v2(fromFile.string().c_str(), &from, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(from, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(from);
        from = nullptr;
        rc = sqlite3_open_v2(fileUri(fromFile, "immutable=1").c_str(), &from,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOFOLLOW, nullptr);
    }
    sqlite3* to = nullptr;
    auto done = [&](bool ok, std::string why = {}) {
        sqlite3_close_v2(from);
        sqlite3_close_v2(to);
        if (!why.empty()) result.why = std::move(why);
        return ok;
    };
    if (rc != SQLITE_OK) return done(false, std::string("cannot read it: ") + (from ? sqlite3_errmsg(from) : sqlite3_errstr(rc)));

    struct Table {
        std::string name, sql;
        int columns = 0;
        bool rowid = true;
    };
    std::vector<Table> tables;
    std::vector<std::string> indexes;
    {
        Statement list(from, "SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL AND name NOT LIKE 'sqlite_%'"
                             " AND type IN ('table', 'index') ORDER BY type DESC");
        if (!list.ok()) return done(false, std::string("its list of tables cannot be read: ") + sqlite3_errmsg(from));
        while ((rc = sqlite3_step(list.get())) == SQLITE_ROW) {
            const std::string type = columnText(list.get(), 0);
            if (type == "index") {
                indexes.push_back(columnText(list.get(), 2));
                continue;
            }
            Table t{columnText(list.get(), 1), columnText(list.get(), 2)};
            std::string lower;
            for (char c : t.sql) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            t.rowid = lower.find("without rowid") == std::string::npos;
            tables.push_back(std::move(t));
        }
        if (rc != SQLITE_DONE) return done(false, std::string("its list of tables cannot be read: ") + sqlite3_errmsg(from));
    }
    for (Table& t : tables) {
        Statement cols(from, "SELECT count(*) FROM pragma_table_info(?1)");
        if (!cols.ok()) continue;
        sqlite3_bind_text(cols.get(), 1, t.name.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(cols.get()) == SQLITE_ROW) t.columns = sqlite3_column_int(cols.get(), 0);
    }

    rc = sqlite3_open_v2(toFile.string().c_str(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW,
                         nullptr);
    if (rc != SQLITE_OK) return done(false, std::string("cannot make the new file: ") + sqlite3_errstr(rc));
    if (sqlite3_exec(to, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        return done(false, std::string("cannot write the new file: ") + sqlite3_errmsg(to));
    for (const Table& t : tables) {
        if (t.columns == 0 || sqlite3_exec(to, t.sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            result.lostSome = true;
            continue;
        }
    }
    // The indexes first, so that rows breaking a unique rule (read off a damaged page) are left out.
    for (const std::string& sql : indexes) sqlite3_exec(to, sql.c_str(), nullptr, nullptr, nullptr);
    for (const Table& t : tables) {
        if (t.columns == 0) continue;
        if (t.rowid) {
            result.rows += TableCopy(from, to, t.name, t.columns).run(result.lostSome);
            continue;
        }
        // Tables without rowid are read in key order up to the first page that fails.
        Statement scan(from, "SELECT * FROM " + sqlName(t.name));
        std::string params;
        for (int i = 1; i <= t.columns; ++i) params += (i > 1 ? ", ?" : "?") + std::to_string(i);
        Statement insert(to, "INSERT OR IGNORE INTO " + sqlName(t.name) + " VALUES (" + params + ")");
        if (!scan.ok() || !insert.ok()) {
            result.lostSome = true;
            continue;
        }
        while ((rc = sqlite3_step(scan.get())) == SQLITE_ROW) {
            sqlite3_reset(insert.get());
            for (int i = 0; i < t.columns; ++i) sqlite3_bind_value(insert.get(), i + 1, sqlite3_column_value(scan.get(), i));
            if (sqlite3_step(insert.get()) == SQLITE_DONE) ++result.rows;
        }
        if (rc != SQLITE_DONE) result.lostSome = true;
    }
    if (sqlite3_exec(to, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        return done(false, std::string("cannot write the new file: ") + sqlite3_errmsg(to));
    return done(true);
}

fs::path SqliteSalvage::setAside(const fs::path& file, std::string& why) {
    const std::string stamp = ".damaged-" + timestamp();
    fs::path dest = withSuffix(file, stamp);
    for (int n = 2; existsQuietly(dest) || existsQuietly(withSuffix(dest, "-wal")); ++n)
        dest = withSuffix(file, stamp + "-" + std::to_string(n));
    std::error_code ec;
    fs::rename(file, dest, ec);
    if (ec) {
        why = "could not be moved to " + dest.string() + ": " + ec.message();
        return {};
    }
    // A log with content belongs to the damaged file and goes with it (with its index); a log
    // left behind would be replayed into the next file of that name. Empty ones are removed.
    const fs::path wal = withSuffix(file, "-wal");
    const fs::path shm = withSuffix(file, "-shm");
    const bool walHasContent = existsQuietly(wal) && fs::file_size(wal, ec) > 0 && !ec;
    for (const fs::path& from : {wal, shm}) {
        if (!existsQuietly(from)) continue;
        if (walHasContent) fs::rename(from, withSuffix(dest, from == wal ? "-wal" : "-shm"), ec);
        if (!walHasContent || ec) fs::remove(from, ec);
    }
    return dest;
}

void SqliteSalvage::finishInterrupted(const fs::path& file) {
    const fs::path fresh = withSuffix(file, ".salvage");
    // A copy with a rollback journal beside it was never committed whole.
    if (existsQuietly(file) || !existsQuietly(fresh) || existsQuietly(withSuffix(fresh, "-journal"))) return;
    std::error_code ec;
    fs::rename(fresh, file, ec);
}

SqliteSalvage::Result SqliteSalvage::recover(const fs::path& file) {
    Result result;
    const fs::path fresh = withSuffix(file, ".salvage");
    std::error_code ec;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) fs::remove(withSuffix(fresh, suffix), ec);
    const bool copied = copyReadable(file, fresh, result);
    if (!copied) {
        result.lostSome = true;
        for (const char* suffix : {"", "-journal"}) fs::remove(withSuffix(fresh, suffix), ec);
    }
    std::string why;
    result.setAsideTo = setAside(file, why);
    if (result.setAsideTo.empty()) {
        result.why = why;
        fs::remove(fresh, ec);
        return result;
    }
    if (copied) {
        // The new file goes in only now: no log of the damaged file is left to be replayed into it.
        fs::rename(fresh, file, ec);
        result.copied = !ec;
        if (ec) {
            result.why = "the readable rows could not be put in place: " + ec.message();
            result.lostSome = true;
            fs::remove(fresh, ec);
        }
    }
    return result;
}

} // namespace engine
