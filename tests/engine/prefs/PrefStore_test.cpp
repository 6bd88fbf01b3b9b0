/*
 * Checks the everyday behaviour of PrefStore: typed reads and writes, defaults, deletion, saving
 * and loading. Values are set through one store and read back from it, from a second store on the
 * same file, or through a plain SQLite connection that sees the actual rows. Together the tests
 * pin down that reads are answered from memory, that changes wait there until save or destruction,
 * and that a row of the wrong kind is skipped without spoiling the rest. Tests that compare with
 * the file must save or destroy the writing store first.
 */
#include "engine/platform/PrefStore.h"

#include "engine/core/Log.h"

#include "PrefsTestSupport.h"

#include <cmath>
#include <limits>
#include <memory>

using engine::LogCapture;
using engine::LogLevel;
using engine::PrefStore;
using prefs_test::RawDb;
using prefs_test::TempDir;

namespace {

// Pasted into SQL text, this key would close the quoted value and drop the table; it has to be
// handled as plain data.
const std::string kSqlKey = "x'); DROP TABLE prefs; --";
// The length is given because the constructor would otherwise stop at the zero byte and keep only
// "a".
const std::string kNulString("a\0b", 3);

// Thirteen writes to twelve different keys, as changedKind is written twice. The row count checked
// after the reads depends on this number, so a new key here must change it too.
void writeEveryKind(PrefStore& store) {
    store.setInt("int", 42);
    store.setFloat("float", 0.1f);
    store.setString("string", "hello");
    store.setInt("min", std::numeric_limits<int>::min());
    store.setInt("max", std::numeric_limits<int>::max());
    store.setString("empty", "");
    // SQLite turns a NaN bound as a real into NULL, so the reopened run shows whether the value
    // survives the file.
    store.setFloat("nan", std::numeric_limits<float>::quiet_NaN());
    store.setFloat("inf", -std::numeric_limits<float>::infinity());
    store.setString(kSqlKey, "it's \"quoted\"");
    store.setString("语言", "中文");
    store.setString("nul", kNulString);
    store.setInt("changedKind", 5);
    // The second write must replace the kind along with the value, leaving no integer behind.
    store.setString("changedKind", "now text");
}

// Each default differs from the stored value, so a read that wrongly falls back, or wrongly
// converts between kinds, shows up.
void expectEveryKind(const PrefStore& store) {
    EXPECT_EQ(store.getInt("int", -1), 42);
    EXPECT_EQ(store.getFloat("int", 7.5f), 7.5f) << "an integer read as a float reads as the default";
    EXPECT_EQ(store.getString("int", "def"), "def");

    // Exact equality is intended: SQLite keeps reals as 8-byte doubles, which hold any finite
    // float without rounding.
    EXPECT_EQ(store.getFloat("float", -1.f), 0.1f);
    EXPECT_EQ(store.getInt("float", -1), -1);
    EXPECT_EQ(store.getString("float", "def"), "def");

    EXPECT_EQ(store.getString("string", "def"), "hello");
    EXPECT_EQ(store.getInt("string", -1), -1);
    EXPECT_EQ(store.getFloat("string", 2.f), 2.f);

    EXPECT_EQ(store.getInt("min", 0), std::numeric_limits<int>::min());
    EXPECT_EQ(store.getInt("max", 0), std::numeric_limits<int>::max());
    EXPECT_EQ(store.getString("empty", "def"), "") << "a stored empty text is not the default";
    // NaN is not equal to itself, so a plain comparison would fail even for the right value.
    EXPECT_TRUE(std::isnan(store.getFloat("nan", 0.f)));
    EXPECT_EQ(store.getFloat("inf", 0.f), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(store.getString(kSqlKey), "it's \"quoted\"");
    EXPECT_EQ(store.getString("语言"), "中文");
    EXPECT_EQ(store.getString("nul"), kNulString);
    EXPECT_EQ(store.getInt("changedKind", -1), -1);
    EXPECT_EQ(store.getString("changedKind"), "now text");

    EXPECT_FALSE(store.hasKey("missing"));
    // The default passed here happens to be returned untouched; a missing key is not created by
    // reading it.
    EXPECT_EQ(store.getInt("missing", 5), 5);
    EXPECT_EQ(store.getFloat("missing", 0.5f), 0.5f);
    EXPECT_EQ(store.getString("missing"), "");
    EXPECT_EQ(store.getString("missing", "true"), "true");
    EXPECT_TRUE(store.hasKey("int"));
    EXPECT_TRUE(store.hasKey("empty"));
}

// The same reads must hold in the session that wrote the values and after a restart.
class PrefStoreKinds : public ::testing::TestWithParam<bool> {};

TEST_P(PrefStoreKinds, ReadsEachKindAndDefaultsOtherKinds) {
    TempDir dir;
    const bool reopen = GetParam();
    // Starts before the store is created, so warnings from the first opening, the save and the
    // reopening are all counted.
    LogCapture log;
    auto store = std::make_unique<PrefStore>(dir / "prefs.db");
    writeEveryKind(*store);
    if (reopen) {
        ASSERT_TRUE(store->save());
        // The first store is destroyed before the second is created, so the values can only come
        // from the file.
        store.reset();
        store = std::make_unique<PrefStore>(dir / "prefs.db");
    }
    expectEveryKind(*store);
    EXPECT_EQ(log.count(LogLevel::Warning) + log.count(LogLevel::Error), 0);
    // In the SameSession run nothing has been saved yet; destroying the store writes the rows that
    // are counted next.
    store.reset();
    RawDb raw(dir / "prefs.db");
    EXPECT_EQ(raw.text("SELECT count(*) FROM prefs"), "12") << "the tricky key must not have changed the SQL";
}

INSTANTIATE_TEST_SUITE_P(SessionAndRestart, PrefStoreKinds, ::testing::Bool(),
                         [](const auto& param_info) { return param_info.param ? "AfterReopen" : "SameSession"; });

TEST(PrefStore, InMemoryStoreKeepsValuesAndCreatesNoFile) {
    for (const char* name : {"", ":memory:"}) {
        // Braces are needed: with parentheses this line would declare a function taking a path
        // called name.
        PrefStore store{std::filesystem::path(name)};
        EXPECT_TRUE(store.inMemory());
        writeEveryKind(store);
        // Saving succeeds and clears the unsaved state even though there is no file to write to.
        EXPECT_TRUE(store.save());
        EXPECT_FALSE(store.hasUnsavedChanges());
        expectEveryKind(store);
    }
    // A store that took the special name for a path would have left a file with that name in the
    // working folder.
    EXPECT_FALSE(std::filesystem::exists(":memory:"));
}

TEST(PrefStore, ChangesReachTheFileOnlyAtSave) {
    TempDir dir;
    const auto file = dir / "prefs.db";
    PrefStore writer(file);
    EXPECT_FALSE(writer.hasUnsavedChanges());
    writer.setInt("level", 1);
    ASSERT_TRUE(writer.save());

    writer.setInt("level", 3);
    writer.setString("AD", "false");
    EXPECT_TRUE(writer.hasUnsavedChanges());
    {
        PrefStore other(file);
        // The second store reads only what was committed: the 1 saved earlier, not the pending 3,
        // and no AD key.
        EXPECT_EQ(other.getInt("level", 0), 1);
        EXPECT_FALSE(other.hasKey("AD"));
    }
    ASSERT_TRUE(writer.save());
    EXPECT_FALSE(writer.hasUnsavedChanges());
    PrefStore after(file);
    EXPECT_EQ(after.getInt("level", 0), 3);
    EXPECT_EQ(after.getString("AD"), "false");
}

TEST(PrefStore, ReadsNeverTouchTheFile) {
    TempDir dir;
    const auto file = dir / "prefs.db";
    PrefStore store(file);
    store.setInt("autoCount", 2);
    ASSERT_TRUE(store.save());
    {
        RawDb raw(file);
        // Changes the row behind the open store's back. The store still answers 2, which shows
        // that reads come from the values in memory and not from the file's new 9.
        ASSERT_EQ(raw.exec("UPDATE prefs SET value = 9 WHERE key = 'autoCount'"), SQLITE_OK);
    }
    EXPECT_EQ(store.getInt("autoCount", 0), 2);
}

TEST(PrefStore, DestroyingTheStoreSavesPendingChanges) {
    TempDir dir;
    {
        // No save call here: the value can reach the file only through the destructor at the end
        // of the block.
        PrefStore store(dir / "prefs.db");
        store.setFloat("bgVolume", 0.25f);
    }
    PrefStore reopened(dir / "prefs.db");
    EXPECT_EQ(reopened.getFloat("bgVolume", 0.5f), 0.25f);
}

TEST(PrefStore, DeleteKeyRemovesItNowAndOnDisk) {
    TempDir dir;
    const auto file = dir / "prefs.db";
    {
        PrefStore store(file);
        store.setInt("level", 4);
        store.setString("vipPP", "1,0");
        store.setString("AD", "true");
        ASSERT_TRUE(store.save());

        // Covers three orders of events: a saved key deleted, a saved key deleted and then set
        // again, and a key that never existed. The last write wins for vipPP, and the unknown key
        // is simply ignored.
        store.deleteKey("level");
        store.deleteKey("vipPP");
        store.setString("vipPP", "0,1");
        store.deleteKey("never-there");
        EXPECT_FALSE(store.hasKey("level"));
        EXPECT_EQ(store.getInt("level", 1), 1);
        EXPECT_TRUE(store.hasUnsavedChanges());
        ASSERT_TRUE(store.save());
    }
    PrefStore reopened(file);
    EXPECT_FALSE(reopened.hasKey("level"));
    EXPECT_EQ(reopened.getString("vipPP"), "0,1");
    // AD was not touched after the first save, so it proves that the second save leaves other rows
    // in place.
    EXPECT_EQ(reopened.getString("AD"), "true");
}

TEST(PrefStore, DeleteAllErasesEverythingSavedBeforeAndKeepsLaterWrites) {
    TempDir dir;
    const auto file = dir / "prefs.db";
    PrefStore store(file);
    store.setInt("level", 12);
    store.setString("IS_AGREE_YINGSI", "true");
    store.setFloat("effectVolume", 0.1f);
    ASSERT_TRUE(store.save());

    store.setInt("autoCount", 5); // unsaved, then erased with the rest
    store.deleteAll();
    EXPECT_FALSE(store.hasKey("level"));
    EXPECT_FALSE(store.hasKey("autoCount"));
    EXPECT_TRUE(store.hasUnsavedChanges());
    // Set after the erase, so it must outlive it, both in memory and in the file.
    store.setString("lang", "en");
    {
        PrefStore before(file);
        EXPECT_EQ(before.getInt("level", 1), 12) << "the erase reaches the file only at save";
    }
    ASSERT_TRUE(store.save());
    EXPECT_FALSE(store.hasUnsavedChanges());

    PrefStore after(file);
    EXPECT_FALSE(after.hasKey("level"));
    EXPECT_FALSE(after.hasKey("IS_AGREE_YINGSI"));
    EXPECT_FALSE(after.hasKey("effectVolume"));
    EXPECT_FALSE(after.hasKey("autoCount"));
    EXPECT_EQ(after.getString("lang"), "en");
    RawDb raw(file);
    // Counting the rows directly shows that the old ones are really gone and not just hidden by
    // the store; lang is the one left.
    EXPECT_EQ(raw.text("SELECT count(*) FROM prefs"), "1");
}

TEST(PrefStore, SkipsStoredRowsOfBadKindOrValueWithAWarning) {
    TempDir dir;
    const auto file = dir / "prefs.db";
    { PrefStore create(file); }
    {
        // The empty store opened and closed above has created the prefs table, so rows can now be
        // inserted as another program might write them.
        RawDb raw(file);
        // Four good rows and ten bad ones. 1099511627776 is 2 to the power 40, too big for a
        // 32-bit int, and 1e300 is far above the largest float, about 3.4e38. The others mix up
        // kind and stored type, name an unknown kind, or use a blob as key or a number as kind.
        ASSERT_EQ(raw.exec("INSERT INTO prefs (key, kind, value) VALUES"
                           " ('goodInt', 'int', 5), ('goodFloat', 'float', 1.5), ('wholeFloat', 'float', 2),"
                           " ('goodString', 'string', 'x'),"
                           " ('bigInt', 'int', 1099511627776), ('textInt', 'int', '12'), ('realInt', 'int', 1.5),"
                           " ('textFloat', 'float', 'abc'), ('hugeFloat', 'float', 1e300),"
                           " ('numberString', 'string', 12), ('blobString', 'string', x'00ff'),"
                           " ('odd', 'bogus', 1), (x'6b6579', 'int', 1), ('nullKind', 3, 1)"),
                  SQLITE_OK)
            << raw.lastError();
    }
    LogCapture log;
    PrefStore store(file);
    EXPECT_TRUE(store.isOpen());
    EXPECT_EQ(store.getInt("goodInt", 0), 5);
    EXPECT_EQ(store.getFloat("goodFloat", 0.f), 1.5f);
    // Stored as the integer 2, yet accepted, because a whole number is still a valid float.
    EXPECT_EQ(store.getFloat("wholeFloat", 0.f), 2.f);
    EXPECT_EQ(store.getString("goodString"), "x");
    for (const char* bad :
         {"bigInt", "textInt", "realInt", "textFloat", "hugeFloat", "numberString", "blobString", "odd"}) {
        EXPECT_FALSE(store.hasKey(bad)) << bad;
        EXPECT_TRUE(log.contains(bad)) << bad;
    }
    // One warning for each bad row: the eight keys checked above plus the blob key and the row
    // whose kind is a number.
    EXPECT_EQ(log.count(LogLevel::Warning), 10);
    EXPECT_EQ(log.count(LogLevel::Error), 0);

    // A skipped key can be written again.
    store.setInt("bigInt", 3);
    ASSERT_TRUE(store.save());
    // Reading through a new store shows that the good value has replaced the bad row in the file
    // as well.
    PrefStore reopened(file);
    EXPECT_EQ(reopened.getInt("bigInt", 0), 3);
}

} // namespace
