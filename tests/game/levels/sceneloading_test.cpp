/*
 * Follows a scene load from the press on a level tile until the new board takes over, in a small
 * scene that has just a canvas, one tile and the progress display. The press shows the display, a
 * short wait follows, and then SceneLoader writes its progress to the label and the bar frame by
 * frame. The last test starts the loader's task directly, with its own label and bar and without
 * the wait. Loading a board destroys the scene's objects, so the fixture's pointers are good only
 * until then.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Animator.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiTheme.h"
#include "engine/ui/UiSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/InputState.h"
#include "game/lookup/SceneSearch.h"
#include "game/levels/LevelItem.h"
#include "game/shell/SceneLoader.h"
#include "game/scenes/BoardScene.h"
#include "game/levels/LevelTiles.h"
#include "game/picture/PictureLibrary.h"
#include "game/scenes/ProgressDisplay.h"
#include "game/scenes/SceneTable.h"

using namespace game;
using engine::GameObject;

namespace {

// A canvas with the progress display and one free-level tile, the way the level select has them.
class SceneLoading : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Prefs::install(std::make_unique<engine::PrefStore>(":memory:"));
        SceneTable::registerAll();
        // Registered like any other scene, so the tile, the display and the load run under the
        // normal scene manager.
        engine::SceneManager::registerSimpleScene("loadertest", [](engine::Scene&) {
            GameObject* root = engine::UiFactory::canvas();
            LevelTiles::makeLevelTile(&root->transform(), 1);
            engine::UiBuilder("loadertest", engine::UiTheme::standard())
                .build(&root->transform(), ProgressDisplay::node());
        });
        // Stored before the scene is loaded, so the tile is built with its level already open.
        engine::Prefs::setInt("level", 30);
        engine::UiSystem::current().setScreenSizeOverride({720, 1280});
        ASSERT_TRUE(run.loadScene("loadertest"));
        run.step(1);
        canvas = engine::find("Canvas");
        tile = SceneSearch::FindDeep<LevelItem>(canvas->transform(), "1");
        bar = SceneSearch::FindChildObject(*canvas, "ProgressBar");
        label = SceneSearch::FindDeep<engine::Text>(bar->transform(), "progress_text");
        animator = SceneSearch::FindDeep<engine::Animator>(bar->transform(), "Bar");
        // A fatal failure in SetUp() makes the framework skip the test body, so the tests can use
        // these pointers unchecked.
        ASSERT_TRUE(tile && bar && label && animator);
    }

    void tap(GameObject* obj) {
        glm::vec2 p = engine::UiFactory::rect(obj)->screenCenter();
        run.input().feedPointerDown(p);
        run.step();
        run.input().feedPointerUp(p);
        run.step();
    }

    engine::HeadlessRunner run{1.0f / 60.0f};
    GameObject* canvas = nullptr;
    LevelItem* tile = nullptr;
    GameObject* bar = nullptr;
    engine::Text* label = nullptr;
    engine::Animator* animator = nullptr;
};

} // namespace

TEST(SceneLoadingPercent, CutsTowardZeroAndAddsThePercentSign) {
    struct Case {
        float progress;
        const char* text;
    };
    // 0.456 gives 45.6, cut to 45, and 0.999 stays at 99. 0.9f lies slightly below 0.9: times 100
    // it rounds to 90 in float, while a product in double would be cut to 89.
    for (Case c : std::vector<Case>{{0.456f, "45%"}, {0.999f, "99%"}, {0.0f, "0%"}, {0.9f, "90%"}, {0.07f, "7%"}})
        EXPECT_EQ(SceneLoader::percentText(c.progress), c.text) << c.progress;
}

// The biggest picture, opened from its tile: the display shows at once, the load begins 0.3 s
// later, and the label and the bar follow the board's slices frame by frame until it takes over.
TEST_F(SceneLoading, ATilePressShowsTheBarThenFillsItWithTheBoardsSlices) {
    // The scene's tile was made for level 1 and is set to 30 here.
    tile->Init(30, false);
    auto biggest = PictureLibrary::load("level30");
    ASSERT_TRUE(biggest);
    // The label is emptied so that its first text marks the moment the load begins to report.
    label->setText("");
    tap(tile->levelItem.get());
    EXPECT_TRUE(bar->activeSelf()) << "shown at once";
    // A Ref turns null when its object is destroyed, which is how the loop notices the change of
    // scene; the raw pointer would dangle.
    engine::Ref<engine::Text> labelRef = label;
    std::vector<std::string> shown;
    const double pressedAt = run.engine().time();
    double firstShownAt = -1;
    for (int i = 0; i < 200; ++i) {
        run.step();
        if (!labelRef) break; // the board took over
        if (label->text().empty()) continue;
        if (firstShownAt < 0) firstShownAt = run.engine().time();
        // Repeated texts are recorded once, so the list holds the visible steps and must rise
        // strictly.
        if (shown.empty() || shown.back() != label->text()) shown.push_back(label->text());
        EXPECT_EQ(label->text(), SceneLoader::percentText(animator->normalizedTime())) << "label and bar agree";
    }
    EXPECT_EQ(engine::SceneManager::activeScene().name(), "level30") << "\"Level30\" reaches the board";
    // The 0.02 s of slack covers one frame of about 0.017 s.
    EXPECT_GE(firstShownAt - pressedAt, SceneLoader::kTileWait - 0.02) << "nothing before the wait is over";
    ASSERT_GE(shown.size(), 5u) << "the bar fills in visible steps";
    // std::stoi stops at the percent sign, so "45%" compares as 45.
    for (size_t i = 1; i < shown.size(); ++i)
        EXPECT_LT(std::stoi(shown[i - 1]), std::stoi(shown[i])) << shown[i - 1] << " then " << shown[i];
    EXPECT_LT(std::stoi(shown.back()), 100);
    run.step();
    int tiles = engine::find("colors/tiles")->transform().childCount() +
                engine::find("colors/background")->transform().childCount();
    EXPECT_EQ(tiles, biggest.picture->width() * biggest.picture->height());
}

TEST_F(SceneLoading, AnUnknownSceneKeepsTheSceneAndTheDisplay) {
    engine::LogCapture log;
    // There is no level 31, so the tile asks for a scene that cannot be found.
    tile->Init(31, false);
    tap(tile->levelItem.get());
    run.runFor(1.0f);
    EXPECT_EQ(engine::SceneManager::activeScene().name(), "loadertest");
    EXPECT_TRUE(bar->activeInHierarchy());
    // Exactly one error also shows that the failed load is not tried again in later frames.
    EXPECT_EQ(log.count(engine::LogLevel::Error, "Level31"), 1);
}

TEST_F(SceneLoading, TheStartUpAndHudVariantBeginsAtOnceOnItsOwnLabelAndBar) {
    // No tile is pressed here, so the display has to be switched on by hand.
    bar->setActive(true);
    // The tile merely runs the task. The name is given as "vip3" and reaches the scene called
    // "Vip3", so case does not matter.
    tile->startTask(SceneLoader::load("vip3", label, animator));
    run.step();
    EXPECT_EQ(animator->currentState(), "Idle") << "no wait";
    // At most 100 frames, about 1.7 s; after a timeout the name check below fails.
    run.runUntil([] { return engine::SceneManager::activeScene().name() != "loadertest"; }, 100);
    EXPECT_EQ(engine::SceneManager::activeScene().name(), "Vip3");
}
