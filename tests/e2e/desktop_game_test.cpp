/*
 * Runs the real program and checks what it prints and which preference files it leaves. The
 * fixture gives a test its own data home, where the test writes saves, plays a few frames and then
 * reopens the files. The saves must be written before the run, because the run itself is what
 * moves them or leaves them in place.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "AppProcess.h"
#include "engine/platform/PrefStore.h"

namespace fs = std::filesystem;
using e2e::AppRun;

namespace {

TEST(DesktopGame, VersionPrintsTheProductNameAndVersion) {
    AppRun run = e2e::runApp({"--version"}, {}, 30);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // stdout and stderr are captured together, so one extra log line would fail this exact match.
    EXPECT_EQ(run.output, "Gem Mosaic 1.0.0\n");
}

// The player's data folder of a fresh account, with the saves of the game where the program
// itself puts them (no GEM_MOSAIC_DATA_DIR).
class SaveFolder : public ::testing::Test {
protected:
    void SetUp() override {
        home_ = fs::path(e2e::scratchDir(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Emptied because the folder keeps its name between runs; only the old save folder is made
        // below, so a test that wants the new one creates it itself.
        fs::remove_all(home_);
        oldDir_ = home_ / "Gem Mosaic" / "Gem Mosaic";
        newDir_ = home_ / "gem-mosaic";
        fs::create_directories(oldDir_);
    }
    // Naming either variable stops startApp from choosing a scratch folder of its own, and nullopt
    // removes a GEM_MOSAIC_DATA_DIR inherited from the shell, so the program works out its folder
    // from XDG_DATA_HOME.
    AppRun play() {
        return e2e::runApp({"--frames", "3"},
                           {{"SDL_VIDEODRIVER", "offscreen"},
                            {"GEM_MOSAIC_DATA_DIR", std::nullopt},
                            {"XDG_DATA_HOME", home_.string()}},
                           60);
    }
    static void writeStore(const fs::path& file, float volume, const std::string& probe) {
        engine::PrefStore store(file);
        store.setFloat("bgVolume", volume);
        store.setString("probe", probe);
        ASSERT_TRUE(store.save());
    }

    fs::path home_;
    fs::path oldDir_;
    fs::path newDir_;
};

TEST_F(SaveFolder, TheSaveOfTheDoubledFolderMovesOnceIntoOneFolder) {
    writeStore(oldDir_ / "prefs.db", 0.25f, "from the old folder");

    AppRun first = play();
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_NE(first.output.find("moved the save from " + oldDir_.string() + " to " + newDir_.string()),
              std::string::npos)
        << first.output;
    EXPECT_FALSE(fs::exists(home_ / "Gem Mosaic")) << "the old folders are gone";
    {
        engine::PrefStore moved(newDir_ / "prefs.db");
        // 0.25 is exact in binary, so plain equality works on the float.
        EXPECT_EQ(moved.getFloat("bgVolume", 1.0f), 0.25f);
        EXPECT_EQ(moved.getString("probe"), "from the old folder");
    }

    AppRun second = play();
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_EQ(second.output.find("Preferences:"), std::string::npos) << second.output;
}

TEST_F(SaveFolder, WithBothFoldersTheNewSaveWinsAndTheOldIsLeftAsItWas) {
    writeStore(oldDir_ / "prefs.db", 0.25f, "old");
    fs::create_directories(newDir_);
    writeStore(newDir_ / "prefs.db", 0.75f, "new");
    // Taken after the writes and before the run, so a rewrite by the program would show.
    const auto oldTime = fs::last_write_time(oldDir_ / "prefs.db");
    const auto oldSize = fs::file_size(oldDir_ / "prefs.db");

    AppRun run = play();
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("older save at " + (oldDir_ / "prefs.db").string() + " is left as it was"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(fs::last_write_time(oldDir_ / "prefs.db"), oldTime);
    EXPECT_EQ(fs::file_size(oldDir_ / "prefs.db"), oldSize);
    engine::PrefStore current(newDir_ / "prefs.db");
    EXPECT_EQ(current.getString("probe"), "new");
    EXPECT_EQ(current.getFloat("bgVolume", 1.0f), 0.75f);
    engine::PrefStore old(oldDir_ / "prefs.db");
    EXPECT_EQ(old.getString("probe"), "old");
}

} // namespace
