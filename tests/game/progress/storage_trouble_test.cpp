// The saves in trouble, through the game's own path: the progress file beside the preference
// file, a damaged page, a file that can never be written, the erase of everything cut short.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <random>
#include <thread>

#include "engine/app/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Localization.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/ProgressStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/board/raycastingtoboard.h"
#include "game/levels/BoardProgress.h"
#include "game/levels/StorageNotice.h"
#include "game/scenes/SceneTable.h"

#include "engine/prefs/PrefsTestSupport.h"
#include "support/ProgressPainter.h"

using engine::ProgressStore;
using game::BoardProgress;
using game::StorageNotice;
using prefs_test::TempDir;

namespace {

namespace fs = std::filesystem;

/// The game with its saves in `dir` (prefs.db and the progress file beside it), the notice
/// installed, on board `scene`.
class Game {
public:
    explicit Game(const fs::path& dir, const std::string& scene = "level1") {
        engine::Prefs::install(std::make_unique<engine::PrefStore>(dir / "prefs.db"));
        BoardProgress::install(nullptr);
        StorageNotice::reset();
        static const bool registered = (game::SceneTable::registerAll(), true);
        (void)registered;
        StorageNotice::install();
        loaded = run.loadScene(scene);
        run.step(2);
    }
    ~Game() {
        BoardProgress::install(nullptr);
        engine::Prefs::install(nullptr);
    }
    game::raycastingtoboard* tip() { return game::raycastingtoboard::inScene(); }
    /// The text of the notice card on screen, or empty.
    std::string notice() {
        engine::GameObject* card = engine::find(StorageNotice::kCardName);
        if (!card) return {};
        engine::Transform* message = card->transform().find(std::string("card/") + StorageNotice::kMessage);
        auto* text = message ? message->gameObject()->getComponent<engine::Text>() : nullptr;
        return text ? text->text() : "?";
    }
    void closeNotice() {
        if (engine::GameObject* ok = engine::find(StorageNotice::kOk)) ok->getComponent<engine::Button>()->click();
        run.step(2);
    }
    engine::HeadlessRunner run;
    bool loaded = false;
};

std::vector<int> paint(Game& game, std::mt19937& random, int gems) {
    std::vector<int> tiles;
    for (int i = 0; i < gems; ++i) {
        tiles.push_back(progress_test::placeOne(random));
        game.run.step(1);
    }
    return tiles;
}

std::vector<int> gemTiles(game::raycastingtoboard* tip) {
    std::vector<int> tiles;
    for (const auto& gem : tip->pineddiamondList) tiles.push_back(gem->transform().parent()->siblingIndex());
    return tiles;
}

// The preferences and the board progress are two files: a damaged page of the progress file
// costs only the steps on it (the rest come back, the player is told once), and the settings
// are untouched. A page holding no steps (the records' own, an interior page of the steps'
// tree) costs no gem.
TEST(StorageTrouble, ADamagedPageOfTheProgressFileCostsOnlyTheStepsOnIt) {
    struct Case {
        const char* page;
        const char* where; // which page, by SQLite's own page statistics
        bool stepsOnIt;
    };
    const Case cases[] = {
        {"a leaf of the steps", "name = 'board_progress_steps' AND pagetype = 'leaf' ORDER BY pageno LIMIT 1 OFFSET 3",
         true},
        {"the records' own page", "name = 'board_progress' AND pagetype = 'leaf' LIMIT 1", false},
        {"the root of the steps' tree", "name = 'board_progress_steps' AND pagetype = 'internal' LIMIT 1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        TempDir dir;
        std::mt19937 random(11);
        {
            Game game(dir.path(), "level30");
            ASSERT_TRUE(game.loaded);
            engine::Prefs::setInt("level", 12);
            engine::Prefs::save();
            paint(game, random, 1500);
            ASSERT_TRUE(BoardProgress::store().flush());
        }
        ASSERT_TRUE(fs::exists(dir / BoardProgress::kFileName));
        {
            prefs_test::RawDb db(dir / BoardProgress::kFileName);
            const std::string page = db.text(std::string("SELECT pageno FROM dbstat WHERE ") + c.where);
            ASSERT_FALSE(page.empty()) << db.lastError();
            db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
            std::string bytes = prefs_test::readBytes(dir / BoardProgress::kFileName);
            const size_t at = (std::stoul(page) - 1) * 4096;
            ASSERT_LT(at + 4096, bytes.size());
            for (size_t i = 0; i < 4096; ++i) bytes[at + i] = static_cast<char>(i * 7 + 3);
            prefs_test::writeBytes(dir / BoardProgress::kFileName, bytes);
        }
        Game game(dir.path(), "level30");
        EXPECT_EQ(engine::Prefs::getInt("level", 1), 12) << "the settings are another file";
        EXPECT_TRUE(BoardProgress::store().damaged());
        const size_t back = game.tip()->pineddiamondList.size();
        // The player hears that the painting was damaged, and how many gems this board lost.
        std::string told;
        for (int i = 0; i < 2; ++i) {
            told += game.notice() + "\n";
            game.closeNotice();
        }
        EXPECT_NE(told.find(engine::Localization::text("storage.progressLost")), std::string::npos) << told;
        if (c.stepsOnIt) {
            EXPECT_GT(back, 1200u) << "a page holds some 250 steps";
            EXPECT_LT(back, 1500u);
            EXPECT_NE(told.find(std::to_string(1500 - back) + " "), std::string::npos) << told;
        } else {
            EXPECT_EQ(back, 1500u);
        }
        game.run.step(3);
        EXPECT_EQ(game.notice(), "") << "once";
        bool aside = false;
        for (const auto& e : fs::directory_iterator(dir.path()))
            aside |= e.path().filename().string().rfind(std::string(BoardProgress::kFileName) + ".damaged-", 0) == 0;
        EXPECT_TRUE(aside) << "the damaged file is kept beside";
    }
}

TEST(StorageTrouble, RecordsAnEarlierBuildKeptInThePreferenceFileComeOverOnce) {
    TempDir dir;
    {
        // An earlier build's save: the records in the preference file itself.
        engine::PrefStore prefs(dir / "prefs.db");
        prefs.setInt("level", 3);
        ASSERT_TRUE(prefs.save());
        prefs_test::RawDb db(dir / "prefs.db");
        ASSERT_EQ(
            db.exec("CREATE TABLE board_progress (id INTEGER PRIMARY KEY, board TEXT NOT NULL, live INTEGER NOT NULL "
                    "DEFAULT 1, fingerprint TEXT NOT NULL, current INTEGER NOT NULL DEFAULT 0, finished INTEGER "
                    "NOT NULL DEFAULT 0, note TEXT);"
                    "CREATE TABLE board_progress_steps (record INTEGER NOT NULL, seq INTEGER NOT NULL, tile "
                    "INTEGER NOT NULL, number INTEGER NOT NULL, current INTEGER NOT NULL, PRIMARY KEY (record, "
                    "seq)) WITHOUT ROWID;"
                    "INSERT INTO board_progress VALUES (1, 'level2', 1, 'fp', 1, 0, NULL);"
                    "INSERT INTO board_progress_steps VALUES (1, 0, 4, 1, 1), (1, 1, 5, 1, 1);"),
            0)
            << db.lastError();
    }
    for (int start = 0; start < 2; ++start) {
        engine::Prefs::install(std::make_unique<engine::PrefStore>(dir / "prefs.db"));
        BoardProgress::install(nullptr);
        auto record = BoardProgress::store().load("level2");
        ASSERT_TRUE(record);
        EXPECT_EQ(record->steps, (std::vector<ProgressStore::Step>{{4, 1, 1}, {5, 1, 1}}));
        BoardProgress::install(nullptr);
        engine::Prefs::install(nullptr);
    }
    prefs_test::RawDb db(dir / "prefs.db");
    EXPECT_EQ(db.text("SELECT count(*) FROM sqlite_master WHERE name LIKE 'board_progress%'"), "0")
        << "the preference file keeps only the preferences";
}

// A progress file that can never be written (a folder in its place, a table of another
// program): the painting is kept for the session and the player is told once, on screen; a
// foreign table is set aside and saving works.
TEST(StorageTrouble, AProgressFileThatCanNeverBeWrittenIsToldOnceOnScreen) {
    TempDir dir;
    fs::create_directories(dir / BoardProgress::kFileName / "inside");
    std::mt19937 random(3);
    {
        Game game(dir.path());
        const std::string told = game.notice();
        EXPECT_NE(told.find(engine::Localization::text("storage.reason.unusable")), std::string::npos) << told;
        EXPECT_EQ(BoardProgress::store().problem().kind, engine::StorageProblem::Kind::Unusable);
        game.closeNotice();
        paint(game, random, 9);
        game.run.loadScene("level2");
        game.run.step(3);
        EXPECT_EQ(game.notice(), "") << "once a session";
        game.run.loadScene("level1");
        game.run.step(2);
        EXPECT_EQ(gemTiles(game.tip()).size(), 9u) << "the session keeps the painting";
    }

    TempDir other;
    {
        prefs_test::RawDb db(other / BoardProgress::kFileName);
        ASSERT_EQ(db.exec("CREATE TABLE board_progress (x, y)"), 0);
    }
    {
        Game fine(other.path());
        paint(fine, random, 4);
        EXPECT_TRUE(BoardProgress::store().flush());
        EXPECT_EQ(fine.notice(), "");
    }
    Game again(other.path());
    EXPECT_EQ(again.tip()->pineddiamondList.size(), 4u);
}

// "Erase all" in the settings: killed at any moment after it, the next start finds the boards
// and the preferences both erased or both kept, never one without the other.
TEST(StorageTrouble, AKillAfterEraseAllLeavesBothErasedOrNeither) {
    TempDir dir;
    { Game warm(dir / "warm"); }
    std::mt19937 rng(99);
    int erased = 0, kept = 0;
    for (int round = 0; round < 24; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const fs::path data = dir / ("round" + std::to_string(round));
        {
            Game game(data);
            engine::Prefs::setInt("level", 7);
            engine::Prefs::save();
            paint(game, rng, 5);
            ASSERT_TRUE(BoardProgress::store().flush());
        }
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const int delayUs = std::uniform_int_distribution<int>(0, 6000)(rng);
        pid_t child = prefs_test::forkChild([&] {
            close(ready[0]);
            Game game(data);
            BoardProgress::eraseEverything();
            prefs_test::writeByte(ready[1], 'e');
            // The game goes on; the erase lands with the next save of the preferences, a
            // moment later, and the painting goes on after it.
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(3);
            while (std::chrono::steady_clock::now() < until) game.run.step(1);
            engine::Prefs::setInt("stars", 1);
            engine::Prefs::save();
            for (;;) game.run.step(1);
            return 0;
        });
        close(ready[1]);
        char byte = 0;
        ASSERT_TRUE(prefs_test::readByte(ready[0], byte));
        close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
        kill(child, SIGKILL);
        prefs_test::waitChild(child);

        Game after(data);
        const bool boardsKept = !after.tip()->pineddiamondList.empty();
        const bool prefsKept = engine::Prefs::getInt("level", 1) == 7;
        EXPECT_EQ(boardsKept, prefsKept);
        (boardsKept ? kept : erased) += 1;
    }
    EXPECT_GT(erased, 0);
    std::printf("erase all, then killed: %d rounds erased whole, %d kept whole\n", erased, kept);
}

} // namespace
