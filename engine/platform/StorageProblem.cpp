/*
 * Maps an errno value or an SQLite result to the kind of storage failure behind it, together with
 * the text for the log. When the SQLite code alone does not settle the kind, the errno kept by the
 * connection decides.
 */
#include "engine/platform/StorageProblem.h"

#include <sqlite3.h>

#include <cerrno>
#include <utility>

namespace engine {

StorageProblem StorageProblem::fromErrno(int error, std::string detail) {
    switch (error) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG: return {Kind::Full, std::move(detail)};
        case EROFS:
        case EACCES:
        case EPERM: return {Kind::ReadOnly, std::move(detail)};
        default: return {Kind::Unusable, std::move(detail)};
    }
}

StorageProblem StorageProblem::fromSqlite(sqlite3* db, int rc) {
    // Without a connection only rc can supply the text, and system stays 0, so the errno steps
    // below are skipped.
    std::string detail = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    const int system = db ? sqlite3_system_errno(db) : 0;
    switch (rc & 0xff) {
        // The mask drops SQLite's extended detail: SQLITE_READONLY_DBMOVED is 1032, and 1032 &
        // 0xff is 8, SQLITE_READONLY.
        case SQLITE_FULL: return {Kind::Full, std::move(detail)};
        case SQLITE_READONLY:
        case SQLITE_PERM: return {Kind::ReadOnly, std::move(detail)};
        default: break;
    }
    if (system == EISDIR) return {Kind::Unusable, "a folder stands where the file belongs"};
    if (system != 0) {
        StorageProblem p = fromErrno(system, std::move(detail));
        return p;
    }
    return {Kind::Unusable, std::move(detail)};
}

const char* StorageProblem::describe(Kind kind) {
    switch (kind) {
        case Kind::None: return "saving works";
        case Kind::Full: return "the disk is full";
        case Kind::ReadOnly: return "the save folder is read-only";
        case Kind::Unusable: return "the save file cannot be used";
    }
    return "";
}

} // namespace engine
