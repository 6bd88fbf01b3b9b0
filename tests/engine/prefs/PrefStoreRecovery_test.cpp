/*
 * Checks how PrefStore copes with a store file it cannot read, either because it is damaged or
 * because another process holds it. The damage tests build a broken file, open a store on it and
 * expect the old bytes under a new name, one logged error and a working store at the original
 * path. The lock tests fork a child process that keeps a SQLite transaction open, and expect the
 * store to leave the file alone, hold changes in memory and write them at a later save. The child
 * must be told to lock before the store is opened or saved, and to release before the save that
 * should succeed.
 */
#include "engine/platform/PrefStore.h"

#include "engine/core/Log.h"

#include "PrefsTestSupport.h"

#include <functional>
#include <regex>

using engine::LogCapture;
using engine::LogLevel;
using engine::PrefStore;
using prefs_test::RawDb;
using prefs_test::TempDir;
namespace fs = std::filesystem;

namespace {

// A store file with enough rows to span many pages, fully checkpointed into the main file.
void writeFullStore(const fs::path& file) {
    // 200 values of 200 bytes make 40,000 bytes of text, so the file needs at least ten 4096-byte
    // pages and damage to one page can spare the rest.
    PrefStore store(file);
    for (int i = 0; i < 200; ++i) store.setString("key" + std::to_string(i), std::string(200, char('a' + i % 26)));
    store.setInt("level", 9);
    ASSERT_TRUE(store.save());
}

// The same seed gives the same bytes on every run, so a failing case can be repeated. Unsigned
// arithmetic wraps by definition, and the top byte of each state is the one used.
std::string garbage(std::size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 24);
    }
    return bytes;
}

// Overwrites the start of a page (counted from 0) with garbage.
void overwritePage(const fs::path& file, std::size_t page) {
    std::string bytes = prefs_test::readBytes(file);
    // Page 3 starts at byte 12288, and the file must be longer than 16384 bytes, so the damaged
    // page is never the last one.
    ASSERT_GT(bytes.size(), (page + 1) * 4096);
    // Replacing 64 bytes with 64 keeps the file length, so only the start of the page, where
    // SQLite keeps its page header, is wrong.
    bytes.replace(page * 4096, 64, garbage(64, 3));
    prefs_test::writeBytes(file, bytes);
}

struct DamageCase {
    const char* name;
    std::function<void(const fs::path&)> make;
    // Set when make leaves a -wal file beside the database; the test then expects that file to be
    // moved and kept too.
    bool hasWal = false;
    bool pageLost = false; // one page of a real store is damaged: only the rows on it go
};

// GoogleTest finds this by argument lookup and prints the case name instead of the raw bytes of
// the struct.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

const DamageCase kDamageCases[] = {
    {"GarbageBytes", [](const fs::path& file) { prefs_test::writeBytes(file, garbage(4096, 1)); }},
    {"TextFile", [](const fs::path& file) { prefs_test::writeBytes(file, "level=3\nAD=true\n"); }},
    {"TruncatedDatabase",
     [](const fs::path& file) {
         writeFullStore(file);
         // The header survives, but half of the pages it counts are gone.
         fs::resize_file(file, fs::file_size(file) / 2);
     }},
    {"TruncatedHeader",
     [](const fs::path& file) {
         writeFullStore(file);
         // SQLite's file header is 100 bytes long, so 60 bytes cut it off partway.
         fs::resize_file(file, 60);
     }},
    {"OverwrittenPage",
     [](const fs::path& file) {
         writeFullStore(file);
         overwritePage(file, 3);
     },
     false, true},
    {"OverwrittenPageWithLog",
     [](const fs::path& file) {
         writeFullStore(file);
         overwritePage(file, 3);
         // Later commits still in the write-ahead log, as after a crash.
         RawDb raw(file);
         // Without this, closing the last connection would checkpoint the log into the main file
         // and delete it, leaving no -wal file for the test to compare.
         sqlite3_db_config(raw.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
         ASSERT_EQ(raw.exec("PRAGMA journal_mode=WAL; CREATE TABLE extra (x); INSERT INTO extra VALUES (1)"),
                   SQLITE_OK);
     },
     true, true},
    {"UnknownSchemaFormat",
     [](const fs::path& file) {
         // A sound header whose schema format number (bytes 44-47) no SQLite knows: every
         // read fails the same way, so the file can only be set aside.
         writeFullStore(file);
         std::string bytes = prefs_test::readBytes(file);
         // The number is stored big-endian, so byte 47 is its lowest byte and the format becomes
         // 127.
         bytes[47] = '\x7f';
         prefs_test::writeBytes(file, bytes);
     }},
    {"ForeignTable",
     [](const fs::path& file) {
         // This is a sound SQLite file, but its prefs table lacks the key, kind and value columns
         // the store works with, so it has to be set aside like a broken one.
         RawDb raw(file);
         ASSERT_EQ(raw.exec("CREATE TABLE prefs (name TEXT, data BLOB); INSERT INTO prefs VALUES ('a', x'01')"),
                   SQLITE_OK);
     }},
};

class PrefStoreDamagedFile : public ::testing::TestWithParam<DamageCase> {};

TEST_P(PrefStoreDamagedFile, IsMovedAsideAndAFreshStoreWorks) {
    TempDir dir;
    const auto file = dir / "prefs.db";
    GetParam().make(file);
    // The bytes must be read before the store opens the file, since opening it moves the file away
    // and puts a new one at the same path.
    const std::string original = prefs_test::readBytes(file);
    const std::string originalWal = GetParam().hasWal ? prefs_test::readBytes(fs::path(file.string() + "-wal")) : "";
    const bool hasShm = fs::exists(fs::path(file.string() + "-shm"));

    LogCapture log;
    auto store = std::make_unique<PrefStore>(file);
    EXPECT_TRUE(store->isOpen());
    EXPECT_TRUE(store->recovery().happened);
    if (GetParam().pageLost) {
        // A damaged page costs what was on it: the other rows are read back.
        EXPECT_EQ(store->getInt("level", 1), 9);
        // At most 20 values of 200 bytes fit on a 4096-byte page, so one lost page of rows leaves
        // about 180 of 200. The lower bound catches a recovery that gives up early, the upper one
        // proves that something was really lost.
        int kept = 0;
        for (int i = 0; i < 200; ++i)
            kept += store->getString("key" + std::to_string(i)) == std::string(200, char('a' + i % 26));
        EXPECT_GT(kept, 150);
        EXPECT_LT(kept, 200);
        EXPECT_TRUE(store->recovery().lostSome);
    } else {
        // Nothing is salvaged in these cases, not even from the text file that contains level=3,
        // so the default 1 comes back.
        EXPECT_FALSE(store->hasKey("level"));
        EXPECT_EQ(store->getInt("level", 1), 1);
    }

    std::vector<std::string> names = dir.files();
    std::vector<std::string> aside;
    for (const auto& name : names)
        if (name.find(".damaged-") != std::string::npos) aside.push_back(name);
    // Stops here when nothing was moved, because front() on an empty vector is undefined.
    ASSERT_FALSE(aside.empty()) << ::testing::PrintToString(names);
    // files() sorts the names, and the bare name is a prefix of its -shm and -wal companions, so
    // it comes first.
    const std::string moved = aside.front();
    EXPECT_TRUE(std::regex_match(moved, std::regex(R"(prefs\.db\.damaged-\d{8}-\d{6})"))) << moved;
    EXPECT_TRUE(prefs_test::readBytes(dir / moved) == original) << "the damaged file must be kept exactly as found";
    // Built in sorted order, with -shm before -wal, to match the listing. Comparing whole lists
    // also rules out a second copy or a stray companion file.
    std::vector<std::string> expected{moved};
    if (GetParam().hasWal) {
        if (hasShm) expected.push_back(moved + "-shm");
        expected.push_back(moved + "-wal");
        EXPECT_TRUE(prefs_test::readBytes(dir / (moved + "-wal")) == originalWal);
    }
    EXPECT_EQ(aside, expected);

    // Exactly one error is allowed, and it must be the last line captured, as back() is searched
    // for both the old and the new path.
    ASSERT_EQ(log.count(LogLevel::Error), 1);
    const std::string& line = log.lines().back().text;
    EXPECT_NE(line.find(file.string()), std::string::npos) << line;
    EXPECT_NE(line.find((dir / moved).string()), std::string::npos) << line;

    store->setInt("level", 2);
    ASSERT_TRUE(store->save());
    // The first store has to be closed and its messages cleared, so that the zero lines expected
    // below speak for the second opening alone.
    store.reset();
    log.clear();
    PrefStore reopened(file);
    EXPECT_EQ(reopened.getInt("level", 1), 2);
    EXPECT_EQ(log.lines().size(), 0u);
    EXPECT_EQ(prefs_test::integrityCheck(file), "ok");
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, PrefStoreDamagedFile, ::testing::ValuesIn(kDamageCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// The two openings follow each other at once, so the time in both names is normally the same. The
// second move must then pick another name rather than replace the first copy.
TEST(PrefStore, SecondDamageInTheSameSecondKeepsTheFirstCopy) {
    TempDir dir;
    const auto file = dir / "prefs.db";
    LogCapture log;
    prefs_test::writeBytes(file, "first");
    { PrefStore store(file); }
    prefs_test::writeBytes(file, "second");
    { PrefStore store(file); }

    std::vector<std::string> contents;
    for (const auto& name : dir.files())
        if (name.find(".damaged-") != std::string::npos) contents.push_back(prefs_test::readBytes(dir / name));
    // Sorting the contents makes the check independent of how the second copy is named.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first", "second"}));
}

// Holds a lock on the file from another process, like a second running copy of the game.
// The process is started before the test opens any connection, so it shares no SQLite state.
class LockHolder {
public:
    // The child is forked at once but waits for a command. One object serves one round: lock sends
    // the SQL, the child answers, release ends the transaction and the child exits.
    explicit LockHolder(const fs::path& file) {
        if (pipe(toChild_) != 0 || pipe(fromChild_) != 0) ADD_FAILURE() << "pipe failed";
        pid_ = prefs_test::forkChild([this, file] {
            // Each side closes the ends it does not use. If the child kept its copy of this write
            // end, the parent closing its own would never reach the child as end of file.
            close(toChild_[1]);
            close(fromChild_[0]);
            std::string sql;
            char command = 0;
            if (!prefs_test::readByte(toChild_[0], command)) return 1;
            sqlite3* db = nullptr;
            // Opened only after the command arrives, so the child meets the file as the test has
            // prepared it by then.
            sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
            std::string lockSql;
            // A zero byte ends the SQL, so the text itself must not contain one; end of file ends
            // the loop too.
            for (char c; prefs_test::readByte(toChild_[0], c) && c != '\0';) lockSql += c;
            int rc = sqlite3_exec(db, lockSql.c_str(), nullptr, nullptr, nullptr);
            prefs_test::writeByte(fromChild_[1], rc == SQLITE_OK ? 'L' : 'E');
            prefs_test::readByte(toChild_[0], command);
            // Rolling back means that nothing the child wrote, such as a changed level, ever
            // reaches the file.
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close_v2(db);
            // Sent after the connection is closed, so the parent continues only when the lock is
            // gone.
            prefs_test::writeByte(fromChild_[1], 'U');
            return 0;
        });
        close(toChild_[0]);
        close(fromChild_[1]);
    }
    ~LockHolder() {
        release();
        // A child still waiting for a byte now sees end of file and finishes, so the wait below
        // can end even when lock was never called.
        close(toChild_[1]);
        close(fromChild_[0]);
        prefs_test::waitChild(pid_);
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    /// Runs sql in the other process and keeps its transaction open; true when that worked.
    bool lock(const std::string& sql) {
        prefs_test::writeByte(toChild_[1], 'L');
        for (char c : sql) prefs_test::writeByte(toChild_[1], c);
        prefs_test::writeByte(toChild_[1], '\0');
        char reply = 0;
        // Blocks until the child has run the SQL; end of file counts as failure, just like the
        // reply 'E'.
        locked_ = prefs_test::readByte(fromChild_[0], reply) && reply == 'L';
        return locked_;
    }

    /// Ends the other process's transaction and connection.
    void release() {
        // Lets the destructor call this again after a test has already released the lock.
        if (!locked_) return;
        locked_ = false;
        prefs_test::writeByte(toChild_[1], 'R');
        char reply = 0;
        prefs_test::readByte(fromChild_[0], reply);
    }

private:
    int toChild_[2] = {-1, -1};
    int fromChild_[2] = {-1, -1};
    pid_t pid_ = -1;
    bool locked_ = false;
};

struct LockCase {
    const char* name;
    const char* journalMode; // of the file when the other copy locks it
    const char* lockSql;
};

void PrintTo(const LockCase& c, std::ostream* os) { *os << c.name; }

// In WAL mode a writer does not normally block readers, so the first case also needs exclusive
// locking mode and a real write. With a rollback journal, BEGIN EXCLUSIVE is enough to shut
// readers out.
const LockCase kLockCases[] = {
    {"ExclusiveLockingModeWal", "WAL",
     "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE prefs SET value = 0 WHERE key = 'level'"},
    {"ExclusiveTransactionRollbackJournal", "DELETE", "BEGIN EXCLUSIVE"},
};

class PrefStoreBusyFile : public ::testing::TestWithParam<LockCase> {};

TEST_P(PrefStoreBusyFile, IsNeverDiscardedAndIsWrittenOnceFree) {
    TempDir dir;
    const auto file = dir / "prefs.db";
    {
        PrefStore store(file);
        store.setInt("level", 7);
        store.setString("vipPP", "1,1,0");
        ASSERT_TRUE(store.save());
    }
    {
        RawDb raw(file);
        ASSERT_EQ(raw.text(std::string("PRAGMA journal_mode=") + GetParam().journalMode),
                  std::string(GetParam().journalMode) == "WAL" ? "wal" : "delete");
    }
    LockHolder other(file);
    ASSERT_TRUE(other.lock(GetParam().lockSql));

    LogCapture log;
    PrefStore store(file);
    EXPECT_FALSE(store.isOpen());
    EXPECT_EQ(store.getInt("level", 1), 1) << "runs on defaults while the file cannot be read";
    // A busy file earns a warning that names it, not an error, since nothing has been lost.
    EXPECT_EQ(log.count(LogLevel::Warning, file.string()), 1);
    EXPECT_EQ(log.count(LogLevel::Error), 0);

    store.setInt("autoCount", 3);
    store.setString("vipPP", "1,1,1");
    EXPECT_FALSE(store.save());
    EXPECT_TRUE(store.hasUnsavedChanges());
    EXPECT_EQ(log.count(LogLevel::Error, "could not save"), 1);

    for (const auto& name : dir.files()) EXPECT_EQ(name.find("damaged"), std::string::npos) << name;
    ASSERT_TRUE(fs::exists(file));

    // The next save opens the file, merges and writes. Level is 7, not the child's rolled-back 0;
    // vipPP changes from 1,1,0 to the pending 1,1,1; autoCount is added as 3.
    other.release();
    EXPECT_TRUE(store.save());
    EXPECT_TRUE(store.isOpen());
    EXPECT_FALSE(store.hasUnsavedChanges());
    EXPECT_EQ(store.getInt("level", 1), 7) << "values on file show up once it can be read";
    EXPECT_EQ(store.getString("vipPP"), "1,1,1") << "a change made meanwhile wins over the file";

    PrefStore reopened(file);
    EXPECT_EQ(reopened.getInt("level", 1), 7);
    EXPECT_EQ(reopened.getInt("autoCount", 1), 3);
    EXPECT_EQ(reopened.getString("vipPP"), "1,1,1");
}

INSTANTIATE_TEST_SUITE_P(Cases, PrefStoreBusyFile, ::testing::ValuesIn(kLockCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(PrefStore, SaveBlockedByAnotherWriterKeepsChangesForTheNextSave) {
    TempDir dir;
    const auto file = dir / "prefs.db";
    { PrefStore create(file); }
    LockHolder other(file);
    PrefStore store(file);
    store.setInt("level", 1);
    ASSERT_TRUE(store.save());

    // BEGIN IMMEDIATE takes the write lock, so the store's save fails although it opened and saved
    // normally before.
    ASSERT_TRUE(other.lock("BEGIN IMMEDIATE; INSERT OR REPLACE INTO prefs VALUES ('level', 'int', 30)"));
    LogCapture log;
    store.setInt("level", 2);
    // The order matters: the erase drops the level 2 set just before it, while autoCount, set
    // after it, must survive.
    store.deleteAll();
    store.setInt("autoCount", 4);
    EXPECT_FALSE(store.save());
    EXPECT_TRUE(store.hasUnsavedChanges());
    EXPECT_EQ(log.count(LogLevel::Error), 1);

    other.release();
    ASSERT_TRUE(store.save());
    PrefStore reopened(file);
    // Level must be gone altogether: not the saved 1, the erased 2 or the child's rolled-back 30.
    EXPECT_FALSE(reopened.hasKey("level")) << "the pending erase was kept and written";
    EXPECT_EQ(reopened.getInt("autoCount", 1), 4);
}

} // namespace
