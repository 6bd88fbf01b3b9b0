// The preference file as other programs, players or a hostile folder may leave it: tables and
// views that only look like ours, symbolic links in place of the file, storage that can be
// read but not written.
#include "engine/platform/PrefStore.h"
#include "engine/platform/ProgressStore.h"

#include "engine/core/Log.h"

#include "PrefsTestSupport.h"

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using engine::LogCapture;
using engine::LogLevel;
using engine::PrefStore;
using engine::ProgressStore;
using engine::StorageProblem;
using prefs_test::RawDb;
using prefs_test::TempDir;
namespace fs = std::filesystem;

namespace {

// Lists the files the store has moved out of the way, known by ".damaged-" in their names. An
// empty result means the original file was kept in use.
std::vector<std::string> setAside(const TempDir& dir) {
    std::vector<std::string> names;
    for (const auto& name : dir.files())
        if (name.find(".damaged-") != std::string::npos) names.push_back(name);
    return names;
}

struct LookalikeCase {
    const char* name;
    const char* sql;
    int storedLevel; ///< what the store must read for "level" (1 = nothing read)
    bool movedAside; ///< the file is not ours and must be set aside as found
};

// googletest finds this by argument lookup and prints the case's name instead of its raw bytes.
void PrintTo(const LookalikeCase& c, std::ostream* os) { *os << c.name; }

// Goes in where a case has %s. For cases without it snprintf ignores the extra argument.
constexpr const char* kOurColumns = "(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value)";

const LookalikeCase kLookalikes[] = {
    {"OtherCaseTableOfOtherColumns", "CREATE TABLE Prefs(a, b)", 1, true},
    {"UpperCaseTableOfOurLayout", "CREATE TABLE PREFS%s; INSERT INTO PREFS VALUES ('level', 'int', 5)", 5, false},
    {"MixedCaseTableOfOurLayout", "CREATE TABLE pRefs%s; INSERT INTO pRefs VALUES ('level', 'int', 6)", 6, false},
    {"TableWithoutAKey", "CREATE TABLE prefs(key TEXT, kind TEXT, value); INSERT INTO prefs VALUES ('level', 'int', 4)",
     1, true},
    {"View", "CREATE TABLE t%s; INSERT INTO t VALUES ('level', 'int', 3); CREATE VIEW prefs AS SELECT * FROM t", 1,
     true},
    {"UpperCaseView", "CREATE VIEW PREFS AS SELECT 'level' AS key, 'int' AS kind, 2 AS value", 1, true},
    {"IndexOfThatName", "CREATE TABLE t(a); CREATE INDEX Prefs ON t(a)", 1, true},
};

class PrefStoreLookalikeTable : public ::testing::TestWithParam<LookalikeCase> {};

TEST_P(PrefStoreLookalikeTable, IsReadWhenItIsOursAndSetAsideWhenNot) {
    TempDir dir;
    const auto file = dir / "prefs.db";
    {
        RawDb raw(file);
        char sql[512];
        std::snprintf(sql, sizeof sql, GetParam().sql, kOurColumns);
        ASSERT_EQ(raw.exec(sql), SQLITE_OK) << raw.lastError();
    }
    // Read after the block has closed the raw connection, so these are the finished bytes the
    // store will find.
    const std::string original = prefs_test::readBytes(file);
    LogCapture log;
    {
        // The block closes this store, so the one opened below has to get its values from the file
        // and not from memory.
        PrefStore store(file);
        // The default is 1 and no case stores a 1, so a result of 1 means that nothing was read.
        EXPECT_EQ(store.getInt("level", 1), GetParam().storedLevel);
        store.setInt("stars", 3);
        EXPECT_TRUE(store.save()) << "progress can always be written";
    }
    PrefStore again(file);
    EXPECT_EQ(again.getInt("stars", 0), 3) << "what was saved is read back";
    EXPECT_EQ(again.getInt("level", 1), GetParam().storedLevel);

    auto aside = setAside(dir);
    if (GetParam().movedAside) {
        ASSERT_EQ(aside.size(), 1u);
        // Compared inside EXPECT_TRUE, so a failure doesn't print two whole database files.
        EXPECT_TRUE(prefs_test::readBytes(dir / aside[0]) == original) << "set aside exactly as found";
    } else {
        EXPECT_TRUE(aside.empty());
        EXPECT_EQ(log.count(LogLevel::Error), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PrefStoreLookalikeTable, ::testing::ValuesIn(kLookalikes),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// Another SQLite file that a link might point at, with its bytes as they were.
struct Victim {
    fs::path file;
    std::string bytes;
};

// The block closes the database before its bytes are read, so a later difference can't come from
// this connection.
Victim makeVictim(const fs::path& file) {
    {
        RawDb raw(file);
        EXPECT_EQ(raw.exec("CREATE TABLE notes(text); INSERT INTO notes VALUES ('keep me')"), SQLITE_OK);
    }
    return {file, prefs_test::readBytes(file)};
}

// Saves in one store and reads in a second one, so the value must have reached the disk. Between
// them symlink_status() looks at the name itself; plain status() would follow a link and report
// its target as a regular file.
void expectFreshStoreWorks(const fs::path& file) {
    {
        PrefStore store(file);
        store.setInt("level", 4);
        EXPECT_TRUE(store.save());
    }
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file))) << "a fresh store stands where the link was";
    PrefStore again(file);
    EXPECT_EQ(again.getInt("level", 1), 4);
}

TEST(PrefStoreSymlink, LinkToAnotherDatabaseIsNeverWrittenThrough) {
    TempDir dir;
    const auto file = dir / "prefs.db";
    Victim victim = makeVictim(dir / "other.db");
    fs::create_symlink(victim.file, file);

    LogCapture log;
    expectFreshStoreWorks(file);
    EXPECT_TRUE(prefs_test::readBytes(victim.file) == victim.bytes) << "the link's target is left untouched";
    // A log file beside the target would show that the database had been opened through the link.
    EXPECT_FALSE(fs::exists(dir / "other.db-wal"));
    // The store is opened twice in expectFreshStoreWorks(), but the link is reported once: by the
    // second time a regular file stands there.
    EXPECT_EQ(log.count(LogLevel::Error, "symbolic link"), 1);
    auto aside = setAside(dir);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(fs::is_symlink(dir / aside[0])) << "the link itself is kept, beside the fresh store";
}

// Opening a database normally creates a missing file, and through a dangling link that would be
// the file the link names.
TEST(PrefStoreSymlink, DanglingLinkDoesNotCreateItsTarget) {
    TempDir dir;
    const auto file = dir / "prefs.db";
    fs::create_symlink(dir / "elsewhere.db", file);
    expectFreshStoreWorks(file);
    EXPECT_FALSE(fs::exists(dir / "elsewhere.db"));
}

// SQLite keeps its log, shared index and journal beside the database under fixed suffixes. Each of
// these names in turn is made a link to an unrelated file, which must keep its 5000 bytes.
TEST(PrefStoreSymlink, LinkedLogOrIndexIsNotFollowed) {
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        SCOPED_TRACE(suffix);
        TempDir dir;
        const auto file = dir / "prefs.db";
        {
            // Saved and closed before the link is placed, so the main file is complete and its
            // level can be read without the linked one.
            PrefStore store(file);
            store.setInt("level", 9);
            ASSERT_TRUE(store.save());
        }
        const std::string victimBytes(5000, 'v');
        prefs_test::writeBytes(dir / "victim", victimBytes);
        fs::create_symlink(dir / "victim", dir / (std::string("prefs.db") + suffix));
        {
            PrefStore store(file);
            EXPECT_EQ(store.getInt("level", 1), 9) << "the store itself is fine and is kept";
            store.setInt("stars", 2);
            EXPECT_TRUE(store.save());
        }
        EXPECT_TRUE(prefs_test::readBytes(dir / "victim") == victimBytes);
        PrefStore again(file);
        EXPECT_EQ(again.getInt("stars", 0), 2);
    }
}

// Storage that can be read but not written. Each case runs in a child that loses the right to
// write (root ignores file modes, so a root child becomes "nobody").
enum class Storage { ReadOnlyFolder, ReadOnlyFolderAndFile, FullDisk };

struct StorageCase {
    const char* name;
    Storage storage;
};

void PrintTo(const StorageCase& c, std::ostream* os) { *os << c.name; }

const StorageCase kStorageCases[] = {
    {"ReadOnlyFolder", Storage::ReadOnlyFolder},
    {"ReadOnlyFolderAndFile", Storage::ReadOnlyFolderAndFile},
    {"FullDisk", Storage::FullDisk},
};

class PrefStoreUnwritableStorage : public ::testing::TestWithParam<StorageCase> {};

/// In the child: takes away the right to write (a full disk: no byte more in any file).
int loseWriteRights(Storage storage) {
    if (storage == Storage::FullDisk) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit none{0, RLIM_INFINITY};
        if (setrlimit(RLIMIT_FSIZE, &none) != 0) return 90;
    } else if (geteuid() == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0) return 91;
    }
    return 0;
}

int checkUnwritable(const fs::path& file, Storage storage) {
    LogCapture log;
    PrefStore store(file);
    if (store.getInt("level", 1) != 7) return 1; // stored progress is read
    if (store.getString("languageCode") != "en") return 2; // and the stored language
    store.setInt("level", 8);
    if (store.save()) return 3; // the write cannot succeed...
    if (store.getInt("level", 1) != 8 || !store.hasUnsavedChanges()) return 4; // ...the change is kept
    store.setInt("stars", 1);
    if (store.save()) return 5;
    if (log.count(LogLevel::Warning, file.string()) + log.count(LogLevel::Error, file.string()) != 1)
        return 6; // the log is told once
    // The reason in the player's terms, for the notice on screen.
    if (store.problem().kind !=
        (storage == Storage::FullDisk ? StorageProblem::Kind::Full : StorageProblem::Kind::ReadOnly))
        return 9;
    if (storage != Storage::FullDisk) return 0;
    rlimit all{RLIM_INFINITY, RLIM_INFINITY};
    if (setrlimit(RLIMIT_FSIZE, &all) != 0) return 92;
    if (!store.save()) return 7; // once there is room again, the retry writes everything
    if (store.problem()) return 10;
    PrefStore again(file);
    if (again.getInt("level", 1) != 8 || again.getInt("stars", 0) != 1) return 8;
    return 0;
}

/// Runs `check(file, storage)` in a child on storage that cannot be written; its exit code
/// (-1 when it did not exit).
int inUnwritableStorage(const TempDir& dir, const fs::path& file, Storage storage,
                        int (*check)(const fs::path&, Storage)) {
    if (storage != Storage::FullDisk) {
        ::chmod(dir.path().c_str(), 0555);
        ::chmod(file.c_str(), storage == Storage::ReadOnlyFolder ? 0666 : 0444);
    }
    int status = prefs_test::waitChild(prefs_test::forkChild([&] {
        const int lost = loseWriteRights(storage);
        return lost != 0 ? lost : check(file, storage);
    }));
    ::chmod(dir.path().c_str(), 0700);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_P(PrefStoreUnwritableStorage, StoredValuesAreReadAndChangesKeptAndRetried) {
    TempDir dir;
    const auto file = dir / "prefs.db";
    {
        PrefStore store(file);
        store.setInt("level", 7);
        store.setString("languageCode", "en");
        ASSERT_TRUE(store.save());
    }
    ASSERT_FALSE(fs::exists(dir / "prefs.db-wal")) << "a clean close leaves the file alone";
    EXPECT_EQ(inUnwritableStorage(dir, file, GetParam().storage, checkUnwritable), 0)
        << "the child's first failed check (see checkUnwritable)";
}

INSTANTIATE_TEST_SUITE_P(Cases, PrefStoreUnwritableStorage, ::testing::ValuesIn(kStorageCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// The board progress on the same storage: what is stored is read (boards open as they were
// left), new steps stay pending and show, the reason is given, and once there is room the
// retry writes them.
int checkProgressUnwritable(const fs::path& file, Storage storage) {
    ProgressStore store(file);
    auto stored = store.load("level1");
    if (!stored || stored->steps.size() != 5) return 1;
    if (!store.problem()) return 7; // known from the start, before anything is painted
    store.commit("level1", "fp", {{5, 1, 1}, {6, 1, 1}}, 1, false);
    if (store.flush()) return 2;
    auto shown = store.load("level1");
    if (!shown || shown->steps.size() != 7) return 3;
    if (store.problem().kind !=
        (storage == Storage::FullDisk ? StorageProblem::Kind::Full : StorageProblem::Kind::ReadOnly))
        return 4;
    if (storage != Storage::FullDisk) return 0;
    rlimit all{RLIM_INFINITY, RLIM_INFINITY};
    if (setrlimit(RLIMIT_FSIZE, &all) != 0) return 92;
    store.commit("level1", "fp", {{7, 1, 1}}, 1, false);
    if (!store.flush() || store.problem()) return 5;
    ProgressStore again(file);
    auto written = again.load("level1");
    if (!written || written->steps.size() != 8) return 6;
    return 0;
}

TEST_P(PrefStoreUnwritableStorage, TheStoredBoardProgressIsReadAndNewStepsKeptAndRetried) {
    TempDir dir;
    const auto file = dir / "progress.db";
    {
        ProgressStore store(file);
        store.commit("level1", "fp", {{0, 1, 1}, {1, 1, 1}, {2, 1, 1}, {3, 1, 1}, {4, 1, 1}}, 1, false);
        ASSERT_TRUE(store.flush());
    }
    EXPECT_EQ(inUnwritableStorage(dir, file, GetParam().storage, checkProgressUnwritable), 0)
        << "the child's first failed check (see checkProgressUnwritable)";
}

} // namespace
