#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <filesystem>
#include <memory>
#include <random>
#include <thread>

#include "engine/app/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/ProgressStore.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "game/board/namer.h"
#include "game/board/raycastingtoboard.h"
#include "game/dialogs/Dialog_Setting.h"
#include "game/levels/BoardProgress.h"
#include "game/levels/StorageNotice.h"
#include "engine/ui/Toggle.h"
#include "game/scenes/BoardScene.h"
#include "game/scenes/SceneTable.h"

#include "engine/prefs/PrefsTestSupport.h"
#include "support/ProgressPainter.h"

using engine::ProgressStore;
using game::BoardProgress;
using game::raycastingtoboard;
using prefs_test::TempDir;

namespace {

namespace fs = std::filesystem;

constexpr const char* kBoard = "level1";

/// What a loaded board shows, to compare a board before it was left with the one reopened.
struct BoardState {
    std::vector<int> filledTiles; // tile index of each placed gem, in placement order
    std::vector<int> open; // open tiles per number
    std::vector<float> sliders;
    std::vector<int> interactable;
    int current = 0, count = 0, heldNumber = 0, sparklesPlaying = 0;
    bool operator==(const BoardState&) const = default;
};

BoardState stateOf() {
    BoardState s;
    raycastingtoboard* tip = raycastingtoboard::inScene();
    engine::Transform* group = progress_test::tileGroup();
    for (const auto& gem : tip->pineddiamondList) {
        s.filledTiles.push_back(gem && gem->transform().parent() ? gem->transform().parent()->siblingIndex() : -1);
        engine::Transform* sparkle = gem ? gem->transform().child(1) : nullptr;
        auto* ps = sparkle ? sparkle->gameObject()->getComponent<engine::ParticleSystem>() : nullptr;
        if (ps && ps->isPlaying()) ++s.sparklesPlaying;
    }
    s.open = *tip->highestnumberonboard;
    engine::Transform& buttons = engine::find("container")->transform();
    for (int i = 0; i < buttons.childCount(); ++i) {
        s.sliders.push_back(buttons.child(i)->child(1)->gameObject()->getComponent<engine::Slider>()->value());
        s.interactable.push_back(buttons.child(i)->gameObject()->getComponent<engine::Button>()->interactable());
    }
    s.current = tip->presentdiamond;
    s.count = tip->count;
    // The held gem is the tip's first child, in the material of its number.
    auto* held = tip->pineddiamond
                     ? tip->pineddiamond->transform().child(0)->gameObject()->getComponent<engine::MeshRenderer>()
                     : nullptr;
    for (size_t k = 0; held && k < tip->materialsfordiamonds.size(); ++k)
        if (held->sharedMaterial() == tip->materialsfordiamonds[k]) s.heldNumber = static_cast<int>(k) + 1;
    (void)group;
    return s;
}

/// The pen tip's component, also when the pen is put away.
raycastingtoboard* anyTip() {
    raycastingtoboard* found = nullptr;
    engine::detail::forEachLoadedObject(
        [&](engine::GameObject& o) {
            if (o.name() == "pen tip") found = o.getComponent<raycastingtoboard>();
            return found == nullptr;
        },
        true);
    return found;
}

/// A board scene in the headless runner with its progress in `file`.
class Board {
public:
    explicit Board(const fs::path& file, const std::string& scene = kBoard) {
        engine::Prefs::install(std::make_unique<engine::PrefStore>(":memory:"));
        BoardProgress::install(std::make_unique<ProgressStore>(file));
        static const bool registered = (game::SceneTable::registerAll(), true);
        (void)registered;
        loaded = run.loadScene(scene);
        run.step(1);
    }
    ~Board() { BoardProgress::install(nullptr); }
    raycastingtoboard* tip() { return raycastingtoboard::inScene(); }
    engine::HeadlessRunner run;
    bool loaded = false;
};

/// A scratch folder in memory when the system has one: a kill tests what the process leaves in
/// the system's hands, which a memory file system keeps the same way, and syncs there are free.
struct ScratchDir {
    ScratchDir() {
        if (fs::is_directory("/dev/shm")) setenv("TMPDIR", "/dev/shm", 1);
    }
};

class BoardProgressTest : public ::testing::Test {
protected:
    ScratchDir scratch;
    TempDir dir;
    fs::path file = dir / "prefs.db";
    std::mt19937 random{7};
};

// A half-painted board reopens as it was: gems in their tiles, sliders, finished buttons, open
// counts, the current number and its held gem; nothing sparkles; then it plays on to the end.
TEST_F(BoardProgressTest, AStartedBoardReopensAsItWasLeftAndPlaysOnToTheEnd) {
    BoardState before;
    {
        Board board(file);
        ASSERT_TRUE(board.loaded);
        for (int i = 0; i < 80; ++i) {
            progress_test::placeOne(random);
            board.run.step(1);
        }
        // The player picks another number and leaves without painting it.
        board.tip()->suddenchange(2);
        board.run.step(1);
        before = stateOf();
        before.sparklesPlaying = 0;
        ASSERT_GT(before.count, 0) << "some numbers should be finished";
    }
    Board board(file);
    BoardState after = stateOf();
    EXPECT_EQ(after, before);
    EXPECT_EQ(after.current, 3);
    EXPECT_EQ(after.heldNumber, 3);
    EXPECT_EQ(engine::find("pen tip")->transform().child(0)->gameObject(), board.tip()->pineddiamond.get());

    progress_test::paintToTheEnd(random);
    board.run.step(1);
    EXPECT_EQ(board.tip()->count, board.tip()->large);
}

// A painted board opened in the background (as a level tile opens it) has its gems made in the
// load's slices: the board that takes over holds every gem, each as the player set it, before
// its first frame runs; the first frame then makes none.
TEST_F(BoardProgressTest, ABoardLoadedInTheBackgroundHasItsGemsInPlaceBeforeItsFirstFrame) {
    std::vector<std::pair<int, glm::mat4>> placed; // tile and world pose of each gem
    {
        Board board(file);
        for (int i = 0; i < 60; ++i) {
            progress_test::placeOne(random);
            board.run.step(1);
        }
        for (const auto& gem : board.tip()->pineddiamondList)
            placed.emplace_back(gem->transform().parent()->siblingIndex(), gem->transform().localToWorld());
    }
    Board board(file, "Home");
    engine::AsyncLoadPtr load = engine::SceneManager::loadSceneAsync(kBoard);
    ASSERT_TRUE(load);
    load->maxSlicesPerFrame = 1;
    for (int frame = 0; frame < 10000 && !load->isDone(); ++frame) board.run.step(1);
    ASSERT_TRUE(load->isDone());
    engine::Transform* group = progress_test::tileGroup();
    ASSERT_NE(group, nullptr);
    int gems = 0;
    for (int i = 0; i < group->childCount(); ++i) gems += group->child(i)->childCount();
    EXPECT_EQ(gems, static_cast<int>(placed.size())) << "the gems wait for the board's first frame";
    for (const auto& [tile, pose] : placed) {
        engine::Transform* in = group->child(tile);
        ASSERT_EQ(in->childCount(), 1) << "tile " << tile;
        const glm::mat4 now = in->child(0)->localToWorld();
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) EXPECT_NEAR(now[c][r], pose[c][r], 1e-4f) << "tile " << tile;
    }
    board.run.step(1);
    EXPECT_EQ(board.tip()->pineddiamondList.size(), placed.size());
    int after = 0;
    for (int i = 0; i < group->childCount(); ++i) after += group->child(i)->childCount();
    EXPECT_EQ(after, gems);
}

// Several gems set in one frame are one transaction; a fresh board that only changes its
// number gets no record.
TEST_F(BoardProgressTest, OneTransactionPerPaintingFrameAndNoRecordBeforeTheFirstGem) {
    Board board(file);
    board.tip()->suddenchange(1);
    board.run.step(3);
    EXPECT_FALSE(BoardProgress::store().load(kBoard));
    EXPECT_EQ(BoardProgress::store().unsynced(), 0);

    for (int i = 0; i < 3; ++i) ASSERT_GE(progress_test::placeOne(random), 0);
    board.run.step(1);
    ASSERT_TRUE(BoardProgress::store().flush());
    EXPECT_EQ(BoardProgress::store().unsynced(), 1);
    EXPECT_EQ(BoardProgress::store().acknowledged(), 1u);
    auto record = BoardProgress::store().load(kBoard);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->steps.size(), 3u);
    board.run.step(5);
    ASSERT_TRUE(BoardProgress::store().flush());
    EXPECT_EQ(BoardProgress::store().unsynced(), 1) << "frames without a gem write nothing";
}

// A finished board opens finished, pen and palette away, with "Paint again", which starts it
// afresh.
TEST_F(BoardProgressTest, AFinishedBoardOpensFinishedAndPaintAgainStartsItAfresh) {
    {
        Board board(file);
        progress_test::paintToTheEnd(random);
        board.run.step(1);
        ASSERT_EQ(board.tip()->count, board.tip()->large);
    }
    Board board(file);
    ASSERT_NE(anyTip(), nullptr);
    EXPECT_EQ(anyTip()->count, anyTip()->large);
    EXPECT_EQ(engine::find("pen"), nullptr) << "the pen is put away";
    EXPECT_EQ(engine::find("Scrollbar"), nullptr) << "the palette is put away";
    engine::GameObject* again = engine::find(BoardProgress::kPaintAgain);
    ASSERT_NE(again, nullptr);
    again->getComponent<engine::Button>()->click();
    board.run.step(3);
    EXPECT_FALSE(BoardProgress::store().load(kBoard));
    ASSERT_NE(board.tip(), nullptr);
    EXPECT_TRUE(board.tip()->pineddiamondList.empty());
    EXPECT_EQ(board.tip()->presentdiamond, 1);
    EXPECT_NE(engine::find("pen"), nullptr);
}

// A record that no longer fits its picture is set aside and the board opens fresh. Of a damaged
// one (two copies of the game once wrote a tile twice, a page was lost) every step that still
// fits is put back and kept as the live record; the whole one stays aside, and the player is told.
TEST_F(BoardProgressTest, ARecordThatDoesNotFitIsSetAsideAndOfADamagedOneEveryGoodStepIsKept) {
    struct Case {
        const char* what;
        const char* sql;
        const char* log;
        size_t kept; // gems the board opens with, of the 10 painted
    };
    const Case cases[] = {
        {"picture resized", "UPDATE board_progress SET fingerprint = replace(fingerprint, 'size 12x12', 'size 12x13')",
         "another size", 0},
        {"palette changed", "UPDATE board_progress SET fingerprint = replace(fingerprint, 'palette #', 'palette #0')",
         "another palette", 0},
        {"tile out of range", "UPDATE board_progress_steps SET tile = 100000 WHERE seq = 3", "damaged", 9},
        {"wrong number", "UPDATE board_progress_steps SET number = number % 4 + 1 WHERE seq = 2", "damaged", 9},
        {"tile twice",
         "UPDATE board_progress_steps SET tile = (SELECT tile FROM board_progress_steps WHERE seq = 0) "
         "WHERE seq = 1",
         "damaged", 9},
        {"text for a number", "UPDATE board_progress_steps SET tile = 'x' WHERE seq = 4", "damaged", 9},
        {"a step missing", "DELETE FROM board_progress_steps WHERE seq = 2", "damaged", 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file.string() + suffix);
        std::vector<int> painted;
        {
            Board board(file);
            for (int i = 0; i < 10; ++i) {
                painted.push_back(progress_test::placeOne(random));
                board.run.step(1);
            }
        }
        {
            prefs_test::RawDb db(file);
            ASSERT_EQ(db.exec(c.sql), 0) << db.lastError();
        }
        engine::LogCapture log;
        game::StorageNotice::reset();
        Board board(file);
        EXPECT_EQ(log.count(engine::LogLevel::Warning, c.log) + log.count(engine::LogLevel::Error, c.log), 1);
        EXPECT_EQ(board.tip()->pineddiamondList.size(), c.kept);
        if (c.kept == 0) {
            EXPECT_EQ(board.tip()->presentdiamond, 1);
            EXPECT_EQ(stateOf().open, *engine::find("colors")->getComponent<game::namer>()->boardcounts);
        } else {
            // Every gem put back is one that was painted, and the others' tiles are open.
            for (const auto& gem : board.tip()->pineddiamondList)
                EXPECT_NE(std::find(painted.begin(), painted.end(), gem->transform().parent()->siblingIndex()),
                          painted.end());
            EXPECT_EQ(log.count(engine::LogLevel::Warning, "1 gems of this picture"), 1) << "the player is told";
        }
        ASSERT_GE(progress_test::placeOne(random), 0);
        board.run.step(1);
        auto record = BoardProgress::store().load(kBoard);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->steps.size(), c.kept + 1);
        EXPECT_EQ(record->unreadable, 0);
        prefs_test::RawDb db(file);
        EXPECT_EQ(db.text("SELECT COUNT(*) FROM board_progress WHERE live = 0 AND note IS NOT NULL"), "1");
    }
}

// Erase-all takes every board's progress, set-aside records too.
TEST_F(BoardProgressTest, EraseAllTakesEveryRecord) {
    ProgressStore store(file);
    store.commit("level1", "fp", {{0, 1, 1}}, 1, false);
    store.commit("level2", "fp", {{0, 1, 1}, {1, 1, 1}}, 1, false);
    store.setAside("level2", "test");
    store.commit("level2", "fp", {{2, 1, 1}}, 1, false);
    store.eraseAll();
    EXPECT_FALSE(store.load("level1"));
    EXPECT_FALSE(store.load("level2"));
    prefs_test::RawDb db(file);
    EXPECT_EQ(db.text("SELECT COUNT(*) FROM board_progress"), "0");
    EXPECT_EQ(db.text("SELECT COUNT(*) FROM board_progress_steps"), "0");
}

// The settings' erase of everything takes the boards' painting too.
TEST_F(BoardProgressTest, TheSettingsEraseOfEverythingTakesTheBoards) {
    {
        Board board(file);
        for (int i = 0; i < 5; ++i) progress_test::placeOne(random);
        board.run.step(1);
        ASSERT_TRUE(BoardProgress::store().load(kBoard));
        engine::GameObject* dialog = engine::GameObject::create("Dialog_Setting");
        auto* settings = dialog->addComponent<game::Dialog_Setting>();
        engine::GameObject* toggle = engine::GameObject::create("formatTg");
        settings->formatTg = toggle->addComponent<engine::Toggle>();
        settings->formatTg->setIsOnWithoutNotify(true);
        settings->saveClick();
        EXPECT_FALSE(BoardProgress::store().load(kBoard));
    }
    Board board(file);
    EXPECT_TRUE(board.tip()->pineddiamondList.empty());
}

// The records share the preference file without touching its table, and the other way round.
TEST_F(BoardProgressTest, RecordsShareThePreferenceFileWithThePreferences) {
    {
        engine::PrefStore prefs(file);
        prefs.setInt("level", 4);
        ASSERT_TRUE(prefs.save());
        ProgressStore store(file);
        store.commit("level1", "fp", {{5, 2, 2}}, 2, false);
        ASSERT_TRUE(store.flush());
        prefs.deleteAll();
        ASSERT_TRUE(prefs.save());
    }
    ProgressStore store(file);
    auto record = store.load("level1");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->steps, (std::vector<ProgressStore::Step>{{5, 2, 2}}));
    engine::PrefStore prefs(file);
    EXPECT_EQ(prefs.getInt("level", 1), 1);
}

// --- The writer thread ---

/// Holds the store's writer inside its transactions until released.
class HeldWriter {
public:
    explicit HeldWriter(ProgressStore& store) : store_(store) {
        store.setBeforeCommit([this](ProgressStore::Ticket upTo) {
            std::unique_lock lock(mutex_);
            inside_ = upTo;
            changed_.notify_all();
            changed_.wait(lock, [&] { return released_; });
        });
    }
    ~HeldWriter() {
        release();
        store_.flush();
        store_.setBeforeCommit(nullptr);
    }
    /// Waits until the writer is inside the transaction of hand-over `ticket` (or a later one).
    void waitInside(ProgressStore::Ticket ticket) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return inside_ >= ticket; });
    }
    void release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

private:
    ProgressStore& store_;
    std::mutex mutex_;
    std::condition_variable changed_;
    ProgressStore::Ticket inside_ = 0;
    bool released_ = false;
};

// A hand-over returns while the writer is still on the disk; the one after it waits for that
// commit, so no more than the one being written and the running frame's are unacknowledged.
TEST_F(BoardProgressTest, AFrameWaitsOnlyForThePreviousFramesCommitStillBeingWritten) {
    ProgressStore store(file);
    {
        HeldWriter held(store);
        EXPECT_EQ(store.commit(kBoard, "fp", {{0, 1, 1}}, 1, false), 1u);
        held.waitInside(1);
        EXPECT_EQ(store.acknowledged(), 0u);
        std::atomic<bool> secondReturned{false};
        std::thread frame([&] {
            store.commit(kBoard, "fp", {{1, 1, 1}, {2, 1, 1}}, 1, false);
            secondReturned = true;
        });
        // The second frame cannot be handed over while the first is still being written.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(secondReturned);
        EXPECT_EQ(store.handedOver(), 1u);
        held.release();
        frame.join();
        EXPECT_EQ(store.handedOver(), 2u);
    }
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(store.acknowledged(), 2u);
    auto record = store.load(kBoard);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->steps, (std::vector<ProgressStore::Step>{{0, 1, 1}, {1, 1, 1}, {2, 1, 1}}));
}

// Another program holding the file's lock does not hold the frames up: their hand-overs queue
// and go in together once it lets go. (Had a frame waited, the writer would have given up on
// the lock first and said so in the log.)
TEST_F(BoardProgressTest, AnotherConnectionsLockQueuesTheFramesInsteadOfStallingThem) {
    ProgressStore store(file);
    engine::LogCapture log;
    {
        prefs_test::RawDb other(file);
        ASSERT_EQ(other.exec("BEGIN IMMEDIATE"), 0) << other.lastError();
        for (int frame = 0; frame < 5; ++frame) store.commit(kBoard, "fp", {{frame, 1, 1}}, 1, false);
        EXPECT_EQ(store.acknowledged(), 0u);
        ASSERT_EQ(other.exec("ROLLBACK"), 0);
    }
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(store.acknowledged(), 5u);
    EXPECT_EQ(store.load(kBoard)->steps.size(), 5u);
    EXPECT_EQ(log.count(engine::LogLevel::Error), 0);
}

// A write that fails keeps its work: the record still shows it, the writer tries again, and
// once writing works everything is in the file, in order, with one log line for the failures.
TEST_F(BoardProgressTest, AFailedWriteKeepsItsWorkAndIsTriedAgain) {
    {
        ProgressStore make(file); // the tables
    }
    {
        prefs_test::RawDb db(file);
        ASSERT_EQ(db.exec("CREATE TABLE full_disk (x); INSERT INTO full_disk VALUES (1);"
                          "CREATE TRIGGER no_room BEFORE INSERT ON board_progress_steps "
                          "WHEN EXISTS (SELECT 1 FROM full_disk) BEGIN SELECT RAISE(ABORT, 'no room'); END"),
                  0)
            << db.lastError();
    }
    engine::LogCapture log;
    {
        ProgressStore store(file);
        store.commit(kBoard, "fp", {{0, 1, 1}}, 1, false);
        EXPECT_FALSE(store.flush());
        store.commit(kBoard, "fp", {{1, 1, 2}}, 2, false); // not held up by the failing one
        EXPECT_FALSE(store.flush());
        EXPECT_TRUE(store.hasPending());
        auto pending = store.load(kBoard);
        ASSERT_TRUE(pending);
        EXPECT_EQ(pending->steps.size(), 2u);
        EXPECT_EQ(pending->current, 2);
        EXPECT_EQ(log.count(engine::LogLevel::Error, "could not save"), 1);

        prefs_test::RawDb db(file);
        ASSERT_EQ(db.exec("DELETE FROM full_disk"), 0);
        store.commit(kBoard, "fp", {{2, 1, 2}}, 2, false);
        EXPECT_TRUE(store.flush());
        EXPECT_FALSE(store.hasPending());
        EXPECT_EQ(store.acknowledged(), 3u);
    }
    ProgressStore reopened(file);
    auto record = reopened.load(kBoard);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->steps, (std::vector<ProgressStore::Step>{{0, 1, 1}, {1, 1, 2}, {2, 1, 2}}));
}

// A record read beside the writer (startLoad, then finishLoad) is the record load() gives at
// the finish: in a file or in memory, with work handed over meanwhile (to it or another board)
// and with work a failed write keeps pending.
TEST_F(BoardProgressTest, ARecordReadBesideTheWriterIsTheRecordAtItsFinish) {
    struct Case {
        const char* name;
        bool inMemory;
        bool handMeanwhile;
        const char* meanwhileBoard;
        bool failPending;
    };
    const Case cases[] = {
        {"file", false, false, "", false},
        {"memory", true, false, "", false},
        {"file, this board meanwhile", false, true, kBoard, false},
        {"file, another board meanwhile", false, true, "other", false},
        {"file, a failed write pending", false, false, "", true},
    };
    engine::LogCapture log; // the failed write's line
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path where = dir / (std::string("read-") + std::to_string(&c - cases) + ".db");
        ProgressStore store(c.inMemory ? fs::path(":memory:") : where);
        std::vector<ProgressStore::Step> steps;
        for (int i = 0; i < 3000; ++i) steps.push_back({i, 1 + i % 5, 1 + i % 5});
        store.commit(kBoard, "fp", steps, 4, false);
        ASSERT_TRUE(store.flush());
        std::optional<prefs_test::RawDb> raw;
        if (c.failPending) {
            // The next write fails and stays pending, as on a full disk.
            raw.emplace(where);
            ASSERT_EQ(raw->exec("CREATE TRIGGER full_disk BEFORE INSERT ON board_progress_steps "
                                "BEGIN SELECT RAISE(ABORT, 'full'); END"),
                      0);
            store.commit(kBoard, "fp", {{3000, 2, 2}}, 2, false);
            store.flush();
        }
        auto reading = store.startLoad(kBoard);
        if (c.handMeanwhile) store.commit(c.meanwhileBoard, "fp", {{3001, 3, 3}}, 3, false);
        auto read = store.finishLoad(*reading);
        auto direct = store.load(kBoard);
        ASSERT_TRUE(read);
        ASSERT_TRUE(direct);
        EXPECT_EQ(read->steps, direct->steps);
        EXPECT_EQ(read->current, direct->current);
        EXPECT_EQ(read->fingerprint, "fp");
        EXPECT_GE(read->steps.size(), steps.size());
    }
}

// Closing writes the tail: everything handed over up to the last frame is in the file.
TEST_F(BoardProgressTest, ClosingTheStoreWritesEverythingHandedOver) {
    {
        ProgressStore store(file);
        for (int frame = 0; frame < 50; ++frame) store.commit(kBoard, "fp", {{frame, 1, 1}}, 1, frame == 49);
    }
    auto record = ProgressStore(file).load(kBoard);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->steps.size(), 50u);
    EXPECT_TRUE(record->finished);
}

// A preference save while the writer holds the file's write lock waits for it and succeeds.
TEST_F(BoardProgressTest, APreferenceSaveWaitsForTheWritersCommitAndSucceeds) {
    engine::PrefStore prefs(file);
    ProgressStore store(file);
    HeldWriter held(store);
    store.commit(kBoard, "fp", {{0, 1, 1}}, 1, false);
    held.waitInside(1);
    prefs.setInt("coins", 120);
    std::thread letGo([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        held.release();
    });
    EXPECT_TRUE(prefs.save());
    letGo.join();
    EXPECT_EQ(engine::PrefStore(file).getInt("coins", 0), 120);
}

// --- A painting process killed at random instants ---

// A child paints the board a few gems a frame and is killed: in half the rounds at a random
// instant, in the other half while its writer is inside a transaction. After each kill the
// record holds every acknowledged gem, whole hand-overs only, at most the last hand-over and
// the running frame fewer than were placed, and reopening shows exactly it; the board can be
// painted to its end.
TEST_F(BoardProgressTest, KilledAtRandomInstantsWhilePaintingLosesNothingAcknowledged) {
    { Board warm(dir / "warm.db"); } // the scenes are registered before the first child
    std::mt19937 rng(2026);
    std::vector<int> stored; // the record's tiles, carried from child to child
    int finishedBoards = 0, midCommitKills = 0;
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const bool midCommit = round % 2 == 1;
        const long long stopAt = midCommit ? std::uniform_int_distribution<int>(1, 12)(rng) : 0;
        const int sleepUs = std::uniform_int_distribution<int>(0, 4000)(rng);
        const progress_test::KillRound kill =
            progress_test::killWhilePainting(file, kBoard, rng(), stopAt, sleepUs, stored);
        ASSERT_EQ(kill.error, "");
        if (kill.killedMidCommit) ++midCommitKills;
        stored = kill.stored;

        // Reopened (on a copy, so the next child goes on from the file itself): exactly those
        // gems, and the board can be painted to its end.
        const fs::path copy = dir / "copy.db";
        for (const char* suffix : {"", "-wal", "-shm"}) {
            fs::remove(fs::path(copy.string() + suffix));
            if (fs::exists(file.string() + suffix)) fs::copy_file(file.string() + suffix, copy.string() + suffix);
        }
        {
            Board board(copy);
            raycastingtoboard* tip = anyTip();
            ASSERT_NE(tip, nullptr);
            std::vector<int> reopened;
            for (const auto& gem : tip->pineddiamondList) reopened.push_back(gem->transform().parent()->siblingIndex());
            ASSERT_EQ(reopened, stored);
            ASSERT_EQ(kill.finished, tip->count == tip->large);
            std::mt19937 finish(round);
            progress_test::paintToTheEnd(finish);
            board.run.step(1);
            ASSERT_EQ(tip->count, tip->large);
        }
        if (kill.finished) {
            ++finishedBoards;
            ProgressStore(file).erase(kBoard);
            stored.clear();
        }
    }
    EXPECT_GT(finishedBoards, 0) << "the children should paint whole boards too";
    EXPECT_GT(midCommitKills, 80) << "most odd rounds should kill inside a transaction";
}

} // namespace
