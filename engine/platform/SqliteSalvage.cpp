/*
 * Rebuilds a damaged SQLite database from what can still be read. recover copies the readable rows
 * into a new file beside the damaged one, moves the damaged one aside with its log, then renames
 * the copy into place; finishInterrupted makes that last rename if the program died before it.
 * copyReadable reads through SQLite first, where TableCopy walks a table by rowid and jumps over
 * the parts that fail. If something was lost, PageScan parses the file's pages directly and offers
 * the rows it finds there for the same new file.
 */
#include "engine/platform/SqliteSalvage.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <limits>
#include <optional>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace engine {
namespace fs = std::filesystem;

namespace {

// Owns one prepared statement and finalizes it however the scope is left. Preparing can fail on a
// damaged file, so ask ok() before using get(), which is null after a failure; finalizing null
// does nothing.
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

// Appends to the whole name and keeps its extension: a.db with -wal gives a.db-wal, the name
// SQLite uses for the log.
fs::path withSuffix(const fs::path& file, const std::string& suffix) {
    fs::path result = file;
    result += suffix;
    return result;
}

// Looks at a symbolic link itself, so a dangling one still counts as there and its name as taken.
// An error counts as not there.
bool existsQuietly(const fs::path& file) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(file, ec));
}

// Identifiers cannot be bound as parameters, so they are quoted, with quotes inside them doubled:
// a"b becomes "a""b".
std::string sqlName(const std::string& name) {
    std::string q = "\"";
    for (char c : name) q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
}

// Local time to the second. Two calls within one second give the same text, which is why setAside
// adds a number when a name is taken.
std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// NULL becomes an empty string. The length is asked after the text, so that it counts the UTF-8
// bytes, and it keeps text with zero bytes in it whole.
std::string columnText(sqlite3_stmt* st, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(st, column))) : std::string();
}

/// One table's rows, read in rowid order past the pages that cannot be read.
class TableCopy {
public:
    // The insert is built once for the table; three columns give VALUES (?1, ?2, ?3). With OR
    // IGNORE, a row that breaks a unique rule is passed over instead of failing.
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
        // The lowest rowid not yet read. It begins at the smallest 64-bit value because rowids may
        // be negative, and becomes empty when no readable part is left.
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
                // A statement that was stepped must be reset before it takes new values. Column 0
                // of the scan is the rowid, so the table's own columns are found one further on.
                sqlite3_reset(insert.get());
                for (int i = 0; i < columns_; ++i)
                    sqlite3_bind_value(insert.get(), i + 1, sqlite3_column_value(scan.get(), i + 1));
                if (sqlite3_step(insert.get()) == SQLITE_DONE) ++copied;
                // No rowid can follow the largest one, and adding 1 to it would overflow.
                if (rowid == std::numeric_limits<long long>::max()) return copied;
                start = rowid + 1;
            }
            if (rc == SQLITE_DONE) return copied;
            lostSome = true;
            // Rows before start have been read, so the failure lies at or after it. The new start
            // is always larger, so the loop cannot get stuck on one bad page.
            start = nextReadable(*start);
        }
        return copied;
    }

private:
    // Row: a row at or after the start can be read. End: the table has no more rows from there.
    // Error: the way to the next row cannot be read.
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
        // Doubling the step crosses a wide gap in few probes. With bad = 100 and rows readable
        // from 137 on, 101, 102, 104, 108, 116 and 132 fail and 164 works, which leaves lo = 132
        // and hi = 164. The limits on jump keep both the sum and the doubling from overflowing.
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
        // lo stays a start that fails and hi one that does not, so they close in on the border:
        // from 132 and 164 the probes are 148, 140, 136, 138 and 137, and hi ends at 137.
        while (*hi - lo > 1) {
            const long long mid = lo + (*hi - lo) / 2;
            if (probe(mid) == Probe::Error) lo = mid;
            else hi = mid;
        }
        // End here means the table has no rows past the damage, so there is nothing to resume.
        if (probe(*hi) != Probe::Row) return std::nullopt;
        return hi;
    }

    sqlite3* from_;
    sqlite3* to_;
    std::string table_;
    int columns_;
    std::string insertSql_;
};

/// One value of a row read straight from a page.
struct RawValue {
    // One of SQLite's type codes, which tells the field in use: i for integers, f for floats,
    // bytes for text and blobs, none for NULL.
    int type = SQLITE_NULL;
    long long i = 0;
    double f = 0;
    std::string bytes;
};

struct RawRow {
    long long rowid = 0;
    // As many values as the stored record has, which can be fewer than the table's columns if one
    // was added later.
    std::vector<RawValue> values;
};

// Reads n bytes, highest first, as SQLite stores numbers: 0x10 0x00 gives 4096. n may be at most
// 4, and the caller must make sure that the bytes exist, since nothing is checked here.
unsigned be(const std::string& b, size_t at, int n) {
    unsigned v = 0;
    for (int k = 0; k < n; ++k) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<size_t>(k)]);
    return v;
}

/// SQLite's variable-length integer at `at`; false when it runs past `end`.
bool varint(const std::string& b, size_t& at, size_t end, long long& out) {
    unsigned long long v = 0;
    for (int k = 0; k < 9; ++k) {
        if (at >= end) return false;
        const unsigned char c = static_cast<unsigned char>(b[at++]);
        // Eight bytes carry 7 bits each and a ninth all 8, which makes 64. The top bit says that
        // another byte follows: 0x81 0x00 reads as 1 * 128 + 0 = 128.
        if (k == 8) {
            v = (v << 8) | c;
            break;
        }
        v = (v << 7) | (c & 0x7f);
        if (!(c & 0x80)) break;
    }
    out = static_cast<long long>(v);
    return true;
}

/// The rows of every table leaf page in the file and in its log (the newest frame of each
/// page), except free pages and the schema's: what a scan of the tree cannot reach when an
/// interior page is damaged.
class PageScan {
public:
    explicit PageScan(const fs::path& file) {
        const std::string db = readAll(file);
        if (db.size() >= 100) {
            // Two bytes cannot hold 65536, so SQLite writes 1 for that page size.
            pageSize_ = be(db, 16, 2) == 1 ? 65536u : be(db, 16, 2);
            reserved_ = static_cast<unsigned char>(db[20]);
        }
        // A size that is not a power of two from 512 to 65536 is impossible, so the header is
        // damaged and SQLite's default of 4096 is assumed.
        if (pageSize_ < 512 || pageSize_ > 65536 || (pageSize_ & (pageSize_ - 1))) pageSize_ = 4096;
        for (size_t at = 0; at + pageSize_ <= db.size(); at += pageSize_)
            pages_[static_cast<unsigned>(at / pageSize_) + 1] = db.substr(at, pageSize_);
        const std::string wal = readAll(withSuffix(file, "-wal"));
        // The log is a 32-byte header followed by frames, each a 24-byte header and one page. A
        // log with another page size is not used.
        if (wal.size() >= 32 && be(wal, 8, 4) == pageSize_) {
            for (size_t at = 32; at + 24 + pageSize_ <= wal.size(); at += 24 + pageSize_) {
                // SQLite changes the two salts when it starts the log over, so a frame whose salts
                // differ from the header's is left from an earlier round, and so is what follows
                // it.
                if (be(wal, at + 8, 4) != be(wal, 16, 4) || be(wal, at + 12, 4) != be(wal, 20, 4)) break;
                // Frames lie in the order they were written, so a later one replaces both an
                // earlier frame and the page from the database file.
                pages_[be(wal, at, 4)] = wal.substr(at + 24, pageSize_);
            }
        }
        // The free list: pages holding rows deleted long ago.
        if (auto first = pages_.find(1); first != pages_.end()) {
            unsigned trunk = be(first->second, 32, 4);
            std::set<unsigned> seen;
            // Each trunk page names the next; seen ends the walk if damage has bent the chain into
            // a loop.
            while (trunk && seen.insert(trunk).second) {
                auto it = pages_.find(trunk);
                if (it == pages_.end()) break;
                free_.insert(trunk);
                // The count comes off the page and may be nonsense, so it is capped at what fits:
                // (4096 - 8) / 4 = 1022 numbers on a 4096-byte page.
                const unsigned count = std::min(be(it->second, 4, 4), (pageSize_ - 8) / 4);
                for (unsigned k = 0; k < count; ++k) free_.insert(be(it->second, 8 + 4 * k, 4));
                trunk = be(it->second, 0, 4);
            }
        }
    }

    std::vector<RawRow> rows() const {
        std::vector<RawRow> out;
        for (const auto& [number, page] : pages_)
            if (number != 1 && !free_.count(number)) leaf(page, out);
        return out;
    }

private:
    static std::string readAll(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Follows the two-byte cell offsets after the 8-byte page header. A cell holds the payload's
    // length, the rowid and the record. A cell that makes no sense is skipped by itself, so the
    // others on a damaged page still count.
    void leaf(const std::string& page, std::vector<RawRow>& out) const {
        if (static_cast<unsigned char>(page[0]) != 0x0D) return; // a table's leaf
        const size_t size = page.size();
        const unsigned usable = pageSize_ - reserved_;
        const unsigned cells = be(page, 3, 2);
        for (unsigned k = 0; k < cells && 8 + 2 * k + 2 <= size; ++k) {
            size_t at = be(page, 8 + 2 * k, 2);
            long long payload = 0, rowid = 0;
            if (at < 8 || !varint(page, at, size, payload) || !varint(page, at, size, rowid)) continue;
            // A table leaf keeps a whole payload up to the usable size less 35, so 4061 bytes on a
            // 4096-byte page with nothing reserved.
            if (payload < 1 || payload > static_cast<long long>(usable) - 35 ||
                at + static_cast<size_t>(payload) > size)
                continue; // spills onto overflow pages, or runs off the page
            RawRow row{rowid, {}};
            if (record(page, at, at + static_cast<size_t>(payload), row.values)) out.push_back(std::move(row));
        }
    }

    // Decodes a record: a header with its own length and one type code per column, then the values
    // back to back. The header bytes 03 01 19 (hex) announce a 1-byte integer and, as (25 - 12) /
    // 2 = 6, a 6-byte text, so the record takes 10 bytes. On false, values may be partly filled
    // and the caller drops the row.
    static bool record(const std::string& b, size_t at, size_t end, std::vector<RawValue>& values) {
        long long headerSize = 0;
        const size_t start = at;
        if (!varint(b, at, end, headerSize) || headerSize < 1 || start + static_cast<size_t>(headerSize) > end)
            return false;
        const size_t headerEnd = start + static_cast<size_t>(headerSize);
        size_t body = headerEnd;
        while (at < headerEnd) {
            long long type = 0;
            if (!varint(b, at, headerEnd, type)) return false;
            RawValue v;
            static constexpr int kIntBytes[] = {0, 1, 2, 3, 4, 6, 8};
            // Type 0 is NULL and takes no bytes in the body.
            if (type == 0) {
            } else if (type >= 1 && type <= 6) {
                const int n = kIntBytes[type];
                if (body + static_cast<size_t>(n) > end) return false;
                unsigned long long u = 0;
                for (int k = 0; k < n; ++k) u = (u << 8) | static_cast<unsigned char>(b[body + static_cast<size_t>(k)]);
                // A set top bit is spread upwards, so the single byte 0xFF becomes -1. Eight-byte
                // values are already full width, and shifting by 64 would be undefined.
                if (n < 8 && (u >> (8 * n - 1)) & 1) u |= ~0ull << (8 * n); // the sign
                v.type = SQLITE_INTEGER;
                v.i = static_cast<long long>(u);
                body += static_cast<size_t>(n);
            } else if (type == 7) {
                if (body + 8 > end) return false;
                unsigned long long u = 0;
                for (int k = 0; k < 8; ++k) u = (u << 8) | static_cast<unsigned char>(b[body + static_cast<size_t>(k)]);
                std::memcpy(&v.f, &u, sizeof v.f);
                v.type = SQLITE_FLOAT;
                body += 8;
            } else if (type == 8 || type == 9) {
                // Types 8 and 9 are the integers 0 and 1, held in the code itself.
                v.type = SQLITE_INTEGER;
                v.i = type - 8;
            } else if (type >= 12) {
                const size_t n = static_cast<size_t>((type - 12) / 2);
                if (body + n > end) return false;
                // Odd codes are text and even ones blobs: 25 is a text of 6 bytes, 24 a blob of 6.
                v.type = type % 2 ? SQLITE_TEXT : SQLITE_BLOB;
                v.bytes = b.substr(body, n);
                body += n;
            } else {
                return false;
            }
            values.push_back(std::move(v));
        }
        // The values must fill the payload exactly, which turns away bytes that only begin like a
        // record.
        return body == end;
    }

    unsigned pageSize_ = 4096;
    unsigned reserved_ = 0;
    std::map<unsigned, std::string> pages_;
    std::set<unsigned> free_;
};

// SQLITE_TRANSIENT makes SQLite copy the bytes at once, so the binding does not depend on how long
// the value lives.
void bindRaw(sqlite3_stmt* st, int i, const RawValue& v) {
    switch (v.type) {
        case SQLITE_INTEGER: sqlite3_bind_int64(st, i, v.i); break;
        case SQLITE_FLOAT: sqlite3_bind_double(st, i, v.f); break;
        case SQLITE_TEXT:
            sqlite3_bind_text64(st, i, v.bytes.data(), v.bytes.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
            break;
        case SQLITE_BLOB: sqlite3_bind_blob64(st, i, v.bytes.data(), v.bytes.size(), SQLITE_TRANSIENT); break;
        default: sqlite3_bind_null(st, i); break;
    }
}

} // namespace

std::string SqliteSalvage::fileUri(const fs::path& file, const std::string& query) {
    std::string uri = "file:";
    for (char c : file.string()) {
        // These three have a meaning of their own in a URI: a?b.db with the query immutable=1
        // becomes file:a%3Fb.db?immutable=1.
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
    // Opening alone does not read the file, so a small query shows whether it can be read.
    if (rc == SQLITE_OK) rc = sqlite3_exec(from, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(from);
        from = nullptr;
        // immutable=1 tells SQLite that the file cannot change, so it takes no locks and ignores
        // the log.
        rc = sqlite3_open_v2(fileUri(fromFile, "immutable=1").c_str(), &from,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOFOLLOW, nullptr);
    }
    sqlite3* to = nullptr;
    // Each return from here on goes through done, which closes both handles. sqlite3_close_v2
    // accepts null and puts off the closing while a statement in the calling scope is still open.
    // Error messages are built as arguments, before their handle goes away.
    auto done = [&](bool ok, std::string why = {}) {
        sqlite3_close_v2(from);
        sqlite3_close_v2(to);
        if (!why.empty()) result.why = std::move(why);
        return ok;
    };
    if (rc != SQLITE_OK)
        return done(false, std::string("cannot read it: ") + (from ? sqlite3_errmsg(from) : sqlite3_errstr(rc)));

    struct Table {
        std::string name, sql;
        int columns = 0;
        bool rowid = true;
        std::vector<std::string> names;
        int alias = -1; // the INTEGER PRIMARY KEY column, which holds the rowid
    };
    std::vector<Table> tables;
    std::vector<std::string> indexes;
    {
        Statement list(from,
                       "SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL AND name NOT LIKE 'sqlite_%'"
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
            // SQL keywords may be written in any case, so the statement is lowered before the
            // search.
            for (char c : t.sql) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            t.rowid = lower.find("without rowid") == std::string::npos;
            tables.push_back(std::move(t));
        }
        if (rc != SQLITE_DONE)
            return done(false, std::string("its list of tables cannot be read: ") + sqlite3_errmsg(from));
    }
    for (Table& t : tables) {
        Statement cols(from,
                       "SELECT name, upper(type), pk, (SELECT count(*) FROM pragma_table_info(?1) WHERE pk > 0) "
                       "FROM pragma_table_info(?1) ORDER BY cid");
        if (!cols.ok()) continue;
        sqlite3_bind_text(cols.get(), 1, t.name.c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(cols.get()) == SQLITE_ROW) {
            // A single key column declared INTEGER is another name for the rowid; a key over
            // several columns, or one declared INT, is not.
            if (sqlite3_column_int(cols.get(), 2) == 1 && sqlite3_column_int(cols.get(), 3) == 1 &&
                columnText(cols.get(), 1) == "INTEGER")
                t.alias = static_cast<int>(t.names.size());
            t.names.push_back(columnText(cols.get(), 0));
        }
        t.columns = static_cast<int>(t.names.size());
    }

    rc = sqlite3_open_v2(toFile.string().c_str(), &to,
                         SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (rc != SQLITE_OK) return done(false, std::string("cannot make the new file: ") + sqlite3_errstr(rc));
    // One transaction spans the whole copy. A crash midway can leave its journal beside the file,
    // and finishInterrupted takes that as the sign of an unfinished copy.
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
            for (int i = 0; i < t.columns; ++i)
                sqlite3_bind_value(insert.get(), i + 1, sqlite3_column_value(scan.get(), i));
            if (sqlite3_step(insert.get()) == SQLITE_DONE) ++result.rows;
        }
        // Any other ending means that the scan broke off, and what lay beyond is missing here.
        if (rc != SQLITE_DONE) result.lostSome = true;
    }
    if (result.lostSome) {
        // Leaves the tree could not reach (under a damaged interior page) are read off the
        // pages themselves: each row goes to the one table with as many columns (or one more,
        // added since the row was written); rows already copied are left as they are.
        for (const RawRow& row : PageScan(fromFile).rows()) {
            const Table* target = nullptr;
            // The first pass wants exactly as many columns as values, the second one more. A page
            // does not name its table, so a pass that finds two candidates picks neither.
            for (int extra = 0; extra < 2 && !target; ++extra) {
                int matches = 0;
                for (const Table& t : tables)
                    if (t.rowid && t.columns == static_cast<int>(row.values.size()) + extra) {
                        target = &t;
                        ++matches;
                    }
                if (matches != 1) target = nullptr;
            }
            if (!target) continue;
            std::string cols = "rowid", params = "?1";
            for (size_t i = 0; i < row.values.size(); ++i) {
                // The record holds NULL in this column's place, since its value is the rowid,
                // already bound to ?1. With three values and this column first, the insert names
                // rowid and the other two columns, with ?1, ?3 and ?4.
                if (static_cast<int>(i) == target->alias) continue;
                cols += ", " + sqlName(target->names[i]);
                params += ", ?" + std::to_string(i + 2);
            }
            Statement insert(
                to, "INSERT OR IGNORE INTO " + sqlName(target->name) + " (" + cols + ") VALUES (" + params + ")");
            if (!insert.ok()) continue;
            sqlite3_bind_int64(insert.get(), 1, row.rowid);
            for (size_t i = 0; i < row.values.size(); ++i)
                if (static_cast<int>(i) != target->alias) bindRaw(insert.get(), static_cast<int>(i) + 2, row.values[i]);
            // An ignored row also ends in SQLITE_DONE; sqlite3_changes tells whether it was really
            // added.
            if (sqlite3_step(insert.get()) == SQLITE_DONE && sqlite3_changes(to) > 0) ++result.rows;
        }
    }
    if (sqlite3_exec(to, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        return done(false, std::string("cannot write the new file: ") + sqlite3_errmsg(to));
    return done(true);
}

fs::path SqliteSalvage::setAside(const fs::path& file, std::string& why) {
    const std::string stamp = ".damaged-" + timestamp();
    fs::path dest = withSuffix(file, stamp);
    // The log takes the same new name plus its suffix, so both names must be free. The second try
    // ends in -2, the next in -3.
    for (int n = 2; existsQuietly(dest) || existsQuietly(withSuffix(dest, "-wal")); ++n)
        dest = withSuffix(file, stamp + "-" + std::to_string(n));
    std::error_code ec;
    // The database moves before its log: if this fails, nothing has changed yet, and the empty
    // path says so.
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
        // A log that could not be moved is removed as well, because it must not stay under the old
        // name.
        if (!walHasContent || ec) fs::remove(from, ec);
    }
    return dest;
}

// Completes a recover that stopped between moving the damaged file aside and renaming the copy. It
// has to run before anything creates the database anew, since it does nothing once the file
// exists. A failed rename is not reported and leaves the copy where it was.
void SqliteSalvage::finishInterrupted(const fs::path& file) {
    const fs::path fresh = withSuffix(file, ".salvage");
    // A copy with a rollback journal beside it was never committed whole.
    if (existsQuietly(file) || !existsQuietly(fresh) || existsQuietly(withSuffix(fresh, "-journal"))) return;
    std::error_code ec;
    fs::rename(fresh, file, ec);
}

// The damaged file is moved away even when nothing could be copied, which frees its name for a new
// database. In the result, copied tells whether the readable rows now stand under that name, and
// an empty setAsideTo that the damaged file is still there.
SqliteSalvage::Result SqliteSalvage::recover(const fs::path& file) {
    Result result;
    const fs::path fresh = withSuffix(file, ".salvage");
    std::error_code ec;
    // Leftovers of an earlier attempt would clash with the tables to be made, and an old journal
    // or log could be replayed into the new copy.
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) fs::remove(withSuffix(fresh, suffix), ec);
    const bool copied = copyReadable(file, fresh, result);
    if (!copied) {
        result.lostSome = true;
        for (const char* suffix : {"", "-journal"}) fs::remove(withSuffix(fresh, suffix), ec);
    }
    std::string why;
    result.setAsideTo = setAside(file, why);
    // The damaged file still has its name, so the copy has nowhere to go and is dropped.
    if (result.setAsideTo.empty()) {
        result.why = why;
        fs::remove(fresh, ec);
        return result;
    }
    if (copied) {
        // The new file goes in only now: no log of the damaged file is left to be replayed into it.
        fs::rename(fresh, file, ec);
        // If the rename failed, no database stands under the name, but the damaged file is still
        // kept where setAsideTo says.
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
