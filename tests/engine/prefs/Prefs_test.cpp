/*
 * Checks where the static Prefs facade keeps its file and when changes reach the disk. The tests
 * write through Prefs, close the store with shutdown or by process exit, then open the same file
 * as a separate PrefStore and read it back. The facade, the folder setting and the environment are
 * shared by the whole process, so the fixtures reset the first two and ScopedEnv restores the
 * third. The migration tests first leave a store in the former folder, then call defaultPath,
 * which does the move itself.
 */
#include "engine/platform/Prefs.h"

#include "engine/core/Log.h"

#include "PrefsTestSupport.h"

#include <cstdlib>
#include <optional>

using engine::LogCapture;
using engine::LogLevel;
using engine::Prefs;
using engine::PrefStore;
using prefs_test::TempDir;
namespace fs = std::filesystem;

namespace {

// Sets or clears an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    // The old value is copied into a string before the change, because setenv may invalidate the
    // pointer getenv returned. A nullopt value removes the variable, while an empty string sets it
    // to empty; the tests use both.
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }
    // A variable that was absent before is removed again rather than left behind as an empty one.
    ~ScopedEnv() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }
    // A copy would restore the variable a second time, possibly over a value set in between.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Just the pointer is kept, so the name must outlive this object. The callers pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

// Shuts the facade down on both sides of each test, so no store opened by one test serves the
// next. TearDown runs before dir_ is destroyed, so the store is closed while its directory still
// exists.
class PrefsFacade : public ::testing::Test {
protected:
    void SetUp() override { Prefs::shutdown(); }
    void TearDown() override { Prefs::shutdown(); }
    TempDir dir_;
};

TEST_F(PrefsFacade, FirstUseOpensTheFileInTheDataDirectory) {
    // Neither level of this path exists yet, and one has a space in its name; opening the store
    // has to cope with both.
    const fs::path data = dir_ / "data dir/nested";
    ScopedEnv env("GEM_MOSAIC_DATA_DIR", data.string());
    EXPECT_EQ(Prefs::defaultPath(), data / "prefs.db");

    EXPECT_EQ(Prefs::getInt("level", 1), 1);
    EXPECT_EQ(Prefs::store().path(), data / "prefs.db");
    Prefs::setInt("level", 3);
    Prefs::setFloat("bgVolume", 0.75f);
    Prefs::setString("AD", "false");
    EXPECT_TRUE(Prefs::hasKey("AD"));
    Prefs::deleteKey("AD");
    EXPECT_FALSE(Prefs::hasKey("AD"));
    Prefs::shutdown(); // saves what was not saved yet

    {
        // A second store reads the file independently of the facade. The defaults differ from the
        // saved values, 1 against 3 and 0.5 against 0.75, so a lost key cannot pass. The block
        // closes this store before the facade opens the file again.
        PrefStore onDisk(data / "prefs.db");
        EXPECT_EQ(onDisk.getInt("level", 1), 3);
        EXPECT_EQ(onDisk.getFloat("bgVolume", 0.5f), 0.75f);
        EXPECT_FALSE(onDisk.hasKey("AD"));
    }
    EXPECT_EQ(Prefs::getInt("level", 1), 3) << "a use after shutdown opens the file again";
    Prefs::deleteAll();
    EXPECT_TRUE(Prefs::save());
    EXPECT_FALSE(Prefs::hasKey("level"));
}

TEST_F(PrefsFacade, WithoutTheVariableTheFileLivesInOneFolderOfTheUsersData) {
    ScopedEnv env("GEM_MOSAIC_DATA_DIR", std::nullopt);
    ScopedEnv xdg("XDG_DATA_HOME", dir_.path().string());
    Prefs::setFolder("gem-mosaic");
    const fs::path file = Prefs::defaultPath();
    EXPECT_EQ(file, dir_.path() / "gem-mosaic" / "prefs.db");
    // Asking for the path is enough to create the folder; no store has been opened at this point.
    EXPECT_TRUE(fs::is_directory(file.parent_path())) << file;
    EXPECT_EQ(dir_.files(), std::vector<std::string>{"gem-mosaic"}) << "one level, no organisation folder";

    {
        // An empty XDG_DATA_HOME counts as unset: the file goes under $HOME/.local/share, not /.
        ScopedEnv home("HOME", dir_.path().string());
        // Hides the outer value of the same variable for this block. The two guards are undone in
        // reverse order, so XDG_DATA_HOME points at the temporary directory again afterwards.
        ScopedEnv empty("XDG_DATA_HOME", std::string());
        EXPECT_EQ(Prefs::defaultPath(), dir_.path() / ".local" / "share" / "gem-mosaic" / "prefs.db");
    }

    Prefs::setFolder("");
    LogCapture log;
    EXPECT_TRUE(Prefs::defaultPath().empty());
    EXPECT_EQ(log.count(LogLevel::Error, "in memory"), 1);
    Prefs::setFolder({});
}

// The store of an earlier version in "Old Org/Old App" under the user's data folder.
class PrefsFormerFolder : public PrefsFacade {
protected:
    // The base shutdown comes first so that no open store is left when the folders change. The
    // second and third names given to setFolder describe the former location, which is then
    // created empty for the test to fill.
    void SetUp() override {
        PrefsFacade::SetUp();
        Prefs::setFolder("new-app", "Old Org", "Old App");
        fs::create_directories(oldDir_);
    }
    void TearDown() override {
        Prefs::setFolder({});
        PrefsFacade::TearDown();
    }
    // A store whose last save is still in its log, as a process that ended without closing it
    // leaves it.
    void writeStoreLeftOpen(const fs::path& file, int level) {
        // The store is written in a child process because _exit skips destructors, which cannot be
        // had in the test process itself. An ASSERT that fails in this helper leaves the helper
        // alone, and the calling test goes on.
        pid_t child = prefs_test::forkChild([&] {
            PrefStore store(file);
            store.setInt("level", level);
            store.setString("firstOpenGame", "false");
            _exit(store.save() ? 0 : 1); // before the store closes and folds its log into the file
            return 1;
        });
        int status = prefs_test::waitChild(child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        const fs::path wal = withSuffix(file, "-wal");
        // Without this check the tests could pass on a store whose data is already in the main
        // file, and would say nothing about the log.
        ASSERT_TRUE(fs::exists(wal) && fs::file_size(wal) > 0) << "the save is expected in the log";
    }
    // Appends to the whole file name, so prefs.db becomes prefs.db-wal; replacing the extension
    // would lose the .db.
    static fs::path withSuffix(const fs::path& p, const char* suffix) { return fs::path(p.string() + suffix); }

    // These guards are members so that they cover SetUp and TearDown as well as the test body.
    // They are built after the base class, which is why dir_ can be used in their initialisers.
    ScopedEnv data_{"GEM_MOSAIC_DATA_DIR", std::nullopt};
    ScopedEnv xdg_{"XDG_DATA_HOME", dir_.path().string()};
    const fs::path oldDir_ = dir_ / "Old Org/Old App";
    const fs::path newDir_ = dir_ / "new-app";
};

TEST_F(PrefsFormerFolder, AnOldStoreIsMovedOnceWithEverythingBesideIt) {
    writeStoreLeftOpen(oldDir_ / "prefs.db", 7);
    prefs_test::writeBytes(oldDir_ / "prefs.db.damaged-20250101-000000", "set aside earlier");

    // Capturing starts after the old store is written, so the counts cover the move and what
    // follows.
    LogCapture log;
    EXPECT_EQ(Prefs::defaultPath(), newDir_ / "prefs.db");
    EXPECT_EQ(log.count(LogLevel::Warning, "moved the save from " + oldDir_.string()), 1);
    EXPECT_FALSE(fs::exists(dir_ / "Old Org")) << "the emptied old folders are removed";
    EXPECT_TRUE(fs::exists(newDir_ / "prefs.db.damaged-20250101-000000"));
    // The value 7 was saved to the log and never folded into the main file by its writer, so
    // reading it here shows that both files moved together.
    EXPECT_EQ(Prefs::getInt("level", 1), 7) << "the save in the log came along";
    EXPECT_EQ(Prefs::getString("firstOpenGame", "true"), "false");
    Prefs::shutdown();

    log.clear();
    EXPECT_EQ(Prefs::defaultPath(), newDir_ / "prefs.db");
    EXPECT_EQ(log.lines().size(), 0u) << "nothing more to move";
}

TEST_F(PrefsFormerFolder, WhenBothHoldAStoreTheNewOneWinsAndTheOldStaysAsItWas) {
    writeStoreLeftOpen(oldDir_ / "prefs.db", 7);
    fs::create_directories(newDir_);
    {
        // The block closes this store before the facade opens the same file.
        PrefStore current(newDir_ / "prefs.db");
        current.setInt("level", 12);
        ASSERT_TRUE(current.save());
    }
    // Opening and closing the old store would fold its log into the main file. Comparing the bytes
    // of both files afterwards therefore also shows that it was left unopened.
    const std::string oldBytes = prefs_test::readBytes(oldDir_ / "prefs.db");
    const std::string oldLog = prefs_test::readBytes(oldDir_ / "prefs.db-wal");

    LogCapture log;
    EXPECT_EQ(Prefs::defaultPath(), newDir_ / "prefs.db");
    EXPECT_EQ(log.count(LogLevel::Warning, "older save at " + (oldDir_ / "prefs.db").string()), 1);
    EXPECT_EQ(Prefs::getInt("level", 1), 12);
    Prefs::shutdown();
    EXPECT_EQ(prefs_test::readBytes(oldDir_ / "prefs.db"), oldBytes);
    EXPECT_EQ(prefs_test::readBytes(oldDir_ / "prefs.db-wal"), oldLog);
}

TEST_F(PrefsFormerFolder, AStoreThatCannotMoveWholeIsUsedWhereItIs) {
    writeStoreLeftOpen(oldDir_ / "prefs.db", 7);
    fs::create_directories(newDir_);
    // The new folder has no prefs.db, but this log would collide with the one to be moved. Moving
    // the main file alone would part it from its last save, so the whole store stays where it is.
    prefs_test::writeBytes(newDir_ / "prefs.db-wal", "a stray log");

    LogCapture log;
    EXPECT_EQ(Prefs::defaultPath(), oldDir_ / "prefs.db");
    EXPECT_EQ(log.count(LogLevel::Warning, "prefs.db-wal is in both"), 1);
    EXPECT_EQ(Prefs::getInt("level", 1), 7);
    EXPECT_EQ(prefs_test::readBytes(newDir_ / "prefs.db-wal"), "a stray log");
}

TEST_F(PrefsFormerFolder, TheDataDirectoryVariableOverridesBothFolders) {
    writeStoreLeftOpen(oldDir_ / "prefs.db", 7);
    // Overrides the fixture's cleared variable for this test and returns it to cleared at the end.
    ScopedEnv env("GEM_MOSAIC_DATA_DIR", (dir_ / "elsewhere").string());
    EXPECT_EQ(Prefs::defaultPath(), dir_ / "elsewhere" / "prefs.db");
    EXPECT_TRUE(fs::exists(oldDir_ / "prefs.db")) << "nothing moved";
    EXPECT_FALSE(fs::exists(newDir_));
}

TEST_F(PrefsFacade, InstalledStoreIsUsedAndTheReplacedOneSaves) {
    auto first = std::make_unique<PrefStore>(dir_ / "first.db");
    // Ownership passes to the facade on the next line, so the raw pointer is kept to compare
    // addresses while this store is installed.
    PrefStore* firstPtr = first.get();
    Prefs::install(std::move(first));
    EXPECT_EQ(&Prefs::store(), firstPtr);
    Prefs::setString("curAnimalSound", "cat");

    Prefs::install(std::make_unique<PrefStore>(""));
    EXPECT_FALSE(Prefs::hasKey("curAnimalSound"));
    Prefs::setInt("level", 2);
    EXPECT_TRUE(Prefs::save());

    // No save was asked for before the second install, so finding the value here means that
    // replacing a store saves it.
    PrefStore first2(dir_ / "first.db");
    EXPECT_EQ(first2.getString("curAnimalSound"), "cat");
}

TEST_F(PrefsFacade, UnsavedChangesAreSavedWhenTheProcessExitsNormally) {
    const fs::path data = dir_ / "data";
    // A child is needed because std::exit would end the test run. Its setenv changes the child's
    // environment alone, so the parent has nothing to restore.
    pid_t child = prefs_test::forkChild([&] {
        setenv("GEM_MOSAIC_DATA_DIR", data.string().c_str(), 1);
        Prefs::setInt("autoCount", 6);
        Prefs::setString("firstOpenGame", "false");
        std::exit(0); // runs static destructors, unlike _exit
        return 1;
    });
    int status = prefs_test::waitChild(child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    PrefStore onDisk(data / "prefs.db");
    EXPECT_EQ(onDisk.getInt("autoCount", 1), 6);
    EXPECT_EQ(onDisk.getString("firstOpenGame", "true"), "false");
}

} // namespace
