/*
 * Tests switching scenes, either directly or through a background load spread over frames. A scene
 * is registered under a name with a builder; a sliced builder is a coroutine that yields its
 * progress, giving the loader a place to pause until a later frame. Objects under construction
 * stay hidden from lookups until the switch, when the old scene goes and the new one wakes, is
 * announced to listeners and then starts. The builders and listeners share one global journal,
 * which is cleared before each test. The last test separates the end of an object's life in the
 * game from the freeing of its memory.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/app/HeadlessRunner.h"
#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

using engine::GameObject;
using engine::HeadlessRunner;
using engine::SceneBuild;
using engine::SceneManager;

namespace {

// Global because a builder receives only the scene; it must outlive the scenes whose recorders
// hold its address.
std::vector<std::string> journal;

// A scene built in four slices, each one a block of tiles.
SceneBuild buildSliced(engine::Scene&) {
    GameObject* root = GameObject::create("colors");
    root->addComponent<Recorder>(&journal, "colors")->logUpdates = false;
    journal.push_back("built root");
    for (int slice = 0; slice < 4; ++slice) {
        for (int i = 0; i < 50; ++i) GameObject::create("tile", &root->transform());
        journal.push_back("slice " + std::to_string(slice));
        // Yields 0.25, 0.5, 0.75 and 1. The journal entry comes first, so a slice is recorded
        // before the loader can pause.
        co_yield (slice + 1) / 4.0f;
    }
}

struct Mover : engine::Behaviour {
    GM_COMPONENT(Mover)
public:
    engine::AsyncLoadPtr load;
    std::vector<float> seen;
    bool resumed = false;
    engine::Task go(const std::string& name) {
        // name is read only before the first co_await. The caller may pass a temporary string that
        // is gone by the time the task resumes, so it must not be used after that point.
        load = SceneManager::loadSceneAsync(name);
        while (!load->isDone()) {
            seen.push_back(load->progress());
            co_await engine::nextFrame();
        }
        resumed = true; // never reached: the owner's scene goes before
    }
};

class Scenes : public ::testing::Test {
protected:
    // Runs before a test creates its runner, so registration does not need a live engine.
    void SetUp() override {
        journal.clear();
        SceneManager::registerScene("level7", buildSliced);
        SceneManager::registerSimpleScene(
            "Home", [](engine::Scene&) { GameObject::create("Main Camera")->setTag("MainCamera"); });
    }
};

} // namespace

TEST_F(Scenes, NamesMatchWithoutCaseAndUnknownNamesAreRefused) {
    HeadlessRunner run;
    engine::LogCapture log;
    EXPECT_TRUE(SceneManager::hasScene("LEVEL7"));
    EXPECT_FALSE(SceneManager::loadScene("level8"));
    EXPECT_EQ(SceneManager::loadSceneAsync("nowhere"), nullptr);
    // One error from each refused call, the direct load and the background one.
    EXPECT_EQ(log.count(engine::LogLevel::Error, "not registered"), 2);
    ASSERT_TRUE(run.loadScene("home"));
    EXPECT_EQ(SceneManager::activeScene().name(), "Home");
    EXPECT_NE(engine::mainCamera(), nullptr);
}

TEST_F(Scenes, LoadReplacesTheSceneButKeepsPersistentObjects) {
    HeadlessRunner run;
    GameObject* keep = GameObject::create("AudioManager");
    engine::dontDestroyOnLoad(keep);
    engine::Ref<GameObject> old = GameObject::create("old");
    ASSERT_TRUE(run.loadScene("Home"));
    EXPECT_FALSE(old);
    EXPECT_EQ(engine::find("AudioManager"), keep);
    // A second switch shows that the object persists for good, not just through the next load; the
    // camera of Home does not.
    ASSERT_TRUE(run.loadScene("level7"));
    EXPECT_EQ(engine::find("AudioManager"), keep);
    EXPECT_EQ(engine::find("Main Camera"), nullptr);
}

TEST_F(Scenes, BackgroundLoadBuildsInSlicesWithProgressThenWakesNotifiesAndStarts) {
    HeadlessRunner run;
    // One slice per frame: the budget is spent after every slice.
    run.engine().buildSliceBudget = std::chrono::microseconds(0);
    SceneManager::addSceneLoadedListener([](engine::Scene& s) { journal.push_back("loaded " + s.name()); });
    auto* mover = GameObject::create("loader")->addComponent<Mover>();
    engine::Ref<Mover> moverRef = mover;
    mover->startTask(mover->go("Level7"));
    // A handle of its own, because the component that holds the other one is destroyed at the
    // switch.
    engine::AsyncLoadPtr load = mover->load;
    ASSERT_TRUE(load);
    std::vector<float> progress;
    // The limit of ten frames turns a load that never finishes into a failed check instead of an
    // endless loop.
    for (int i = 0; i < 10 && !load->isDone(); ++i) {
        run.step(1);
        progress.push_back(load->progress());
    }
    EXPECT_FALSE(moverRef) << "the old scene and the loading task's owner are gone";
    ASSERT_TRUE(load->isDone());
    EXPECT_FLOAT_EQ(load->progress(), 1.0f);
    for (size_t i = 1; i < progress.size(); ++i) EXPECT_GE(progress[i], progress[i - 1]);
    EXPECT_GE(progress.size(), 4u) << "built over several frames";
    EXPECT_GT(progress[1], 0.0f);
    EXPECT_LT(progress[progress.size() - 2], 1.0f);

    // The load is done once the scene is awake and announced; start needs one more frame.
    run.step(1);
    std::vector<std::string> expected{"built root",   "slice 0",         "slice 1",       "slice 2",     "slice 3",
                                      "colors.awake", "colors.onEnable", "loaded level7", "colors.start"};
    EXPECT_EQ(journal, expected);
    EXPECT_EQ(engine::find("colors")->transform().childCount(), 200);
}

TEST_F(Scenes, ABackgroundLoadKeepsTheOldSceneUntilItIsReady) {
    HeadlessRunner run;
    run.engine().buildSliceBudget = std::chrono::microseconds(0);
    engine::Ref<GameObject> old = GameObject::create("old");
    auto load = SceneManager::loadSceneAsync("level7");
    // With a zero budget two frames cannot get through four slices, so the load is certain to be
    // still under way.
    run.step(2);
    EXPECT_TRUE(old);
    EXPECT_EQ(engine::find("colors"), nullptr) << "the scene being built is not visible yet";
    EXPECT_FALSE(load->isDone());
    run.runUntil([&] { return load->isDone(); }, 20);
    EXPECT_FALSE(old);
    EXPECT_NE(engine::find("colors"), nullptr);
}

TEST_F(Scenes, ALoadCanAskForOneSlicePerFrameWhateverTheBudget) {
    HeadlessRunner run;
    run.engine().buildSliceBudget = std::chrono::seconds(10);
    auto whole = SceneManager::loadSceneAsync("level7");
    run.step(1);
    EXPECT_TRUE(whole->isDone()) << "a fast build fits one frame's budget";

    auto shown = SceneManager::loadSceneAsync("level7");
    // Set before the first step, so it already limits the first frame and overrides the ten-second
    // budget.
    shown->maxSlicesPerFrame = 1;
    std::vector<float> progress;
    while (!shown->isDone() && progress.size() < 20) {
        run.step(1);
        progress.push_back(shown->progress());
    }
    // The builder's first step ends at its first slice; then one slice per frame.
    std::vector<float> expected{0.25f * 0.9f, 0.5f * 0.9f, 0.75f * 0.9f, 0.9f, 1.0f};
    ASSERT_EQ(progress.size(), expected.size());
    for (size_t i = 0; i + 1 < expected.size(); ++i) EXPECT_FLOAT_EQ(progress[i], expected[i]) << i;
    EXPECT_TRUE(shown->isDone());
}

namespace {

// Counts its object's onDestroy and its own destruction; reads the object's scene as it goes.
struct Tally : engine::Behaviour {
    GM_COMPONENT(Tally)
public:
    // These are static because they are read after the instances are gone. Keeping the two counts
    // apart shows the gap between onDestroy and the destructor.
    static inline int destroyed = 0;
    static inline int freed = 0;
    static inline std::string seenScene;
    void onDestroy() override { ++destroyed; }
    ~Tally() override {
        ++freed;
        // Follows the object to its scene during destruction, so an object or scene still
        // reachable from here must not have been freed first.
        if (gameObject() && gameObject()->scene()) seenScene = gameObject()->scene()->name();
    }
};

void buildBig(engine::Scene&) {
    GameObject* root = GameObject::create("big board");
    root->addComponent<Tally>();
    for (int i = 0; i < 9000; ++i) {
        GameObject* tile = GameObject::create(i == 4321 ? "needle" : "tile", &root->transform());
        tile->addComponent<Tally>();
        // Every third index from 0 to 8999 gets a gem, which makes 3000 of them. With the root and
        // the tiles that is the 12001 expected below.
        if (i % 3 == 0) GameObject::create("gem", &tile->transform())->addComponent<Tally>();
    }
}

} // namespace

TEST_F(Scenes, ABigSceneGoesAtOnceForTheGameAndItsMemoryWithin) {
    SceneManager::registerSimpleScene("big", buildBig);
    Tally::destroyed = 0;
    Tally::freed = 0;
    constexpr int kObjects = 1 + 9000 + 3000;
    {
        // The runner lives in this inner block so that the engine is gone before the last count is
        // checked.
        HeadlessRunner run;
        ASSERT_TRUE(run.loadScene("big"));
        engine::Ref<GameObject> needle = engine::find("needle");
        ASSERT_TRUE(needle);
        ASSERT_TRUE(run.loadScene("Home"));
        // Gone for the game in the frame of the switch: callbacks, handles, lookups.
        EXPECT_EQ(Tally::destroyed, kObjects);
        EXPECT_FALSE(needle);
        EXPECT_EQ(engine::find("needle"), nullptr);
        EXPECT_EQ(engine::find("tile"), nullptr);
        EXPECT_NE(engine::find("Main Camera"), nullptr);
        // onDestroy has run in full by now, but freeing the memory may be spread over later
        // frames; 200 of them must be enough.
        run.step(200);
        EXPECT_EQ(Tally::freed, kObjects);

        // A board torn down just before the program ends is freed with the engine.
        Tally::freed = 0;
        ASSERT_TRUE(run.loadScene("big"));
        ASSERT_TRUE(run.loadScene("Home"));
        // Shares its name with thousands of tiles that may still await freeing; the lookup must
        // return this live one.
        GameObject* again = GameObject::create("tile");
        EXPECT_EQ(engine::find("tile"), again);
    }
    EXPECT_EQ(Tally::freed, kObjects);
}
