#pragma once
// Helpers shared by the preference store tests: a private temporary folder, direct access to
// the SQLite file (as another program would have it) and a small child-process harness.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace prefs_test {

namespace fs = std::filesystem;

/// A fresh folder for one test, removed with everything in it afterwards.
class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "gm-prefs-XXXXXX").string();
        if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed: " << std::strerror(errno);
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const fs::path& path() const { return path_; }
    fs::path operator/(const std::string& name) const { return path_ / name; }

    /// Names of the files directly inside, sorted.
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(path_)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    fs::path path_;
};

inline std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

/// A plain SQLite connection to the file, as another program would open it.
class RawDb {
public:
    explicit RawDb(const fs::path& file) {
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        if (sqlite3_open_v2(file.string().c_str(), &db_, flags, nullptr) != SQLITE_OK)
            ADD_FAILURE() << "cannot open " << file << ": " << sqlite3_errmsg(db_);
    }
    ~RawDb() { sqlite3_close_v2(db_); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    /// Runs statements; returns the SQLite result code.
    int exec(const std::string& sql) {
        char* error = nullptr;
        int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error);
        if (error) lastError_ = error;
        sqlite3_free(error);
        return rc;
    }

    /// First column of the first row as text ("" when there is no row).
    std::string text(const std::string& sql) {
        sqlite3_stmt* st = nullptr;
        std::string result;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
            if (const unsigned char* t = sqlite3_column_text(st, 0)) result = reinterpret_cast<const char*>(t);
        } else {
            lastError_ = sqlite3_errmsg(db_);
        }
        sqlite3_finalize(st);
        return result;
    }

    const std::string& lastError() const { return lastError_; }
    sqlite3* get() const { return db_; }

private:
    sqlite3* db_ = nullptr;
    std::string lastError_;
};

inline std::string integrityCheck(const fs::path& file) {
    RawDb db(file);
    return db.text("PRAGMA integrity_check");
}

/// Runs body in a forked child that ends with _exit(body()); returns the child's id.
template <class Body>
pid_t forkChild(Body body) {
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t pid = fork();
    if (pid == 0) _exit(body());
    if (pid < 0) ADD_FAILURE() << "fork failed: " << std::strerror(errno);
    return pid;
}

/// Waits for the child; returns its wait status.
inline int waitChild(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

/// Reads exactly one byte from fd (false on end of file or error).
inline bool readByte(int fd, char& byte) {
    while (true) {
        ssize_t n = read(fd, &byte, 1);
        if (n == 1) return true;
        if (n < 0 && errno == EINTR) continue;
        return false;
    }
}

inline void writeByte(int fd, char byte) {
    while (write(fd, &byte, 1) < 0 && errno == EINTR) {
    }
}

} // namespace prefs_test
