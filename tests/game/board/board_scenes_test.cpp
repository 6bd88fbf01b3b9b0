/*
 * Loads the shipped pictures one after another as live scenes and compares each board with the
 * picture it was built from. The frames of a single headless runner drive the background loads,
 * and the picture is parsed separately to supply the expected numbers.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/app/HeadlessRunner.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Prefs.h"
#include "engine/render/GridTexture.h"
#include "engine/core/Scene.h"
#include "game/scenes/SceneTable.h"
#include "game/board/namer.h"
#include "game/board/raycastingtoboard.h"
#include "game/scenes/BoardScene.h"
#include "game/picture/PictureLibrary.h"

using namespace game;

// Every shipped board scene builds, in the background, into a board whose counts and palette
// match its picture.
TEST(BoardScenes, EveryShippedBoardBuildsWithItsCountsAndPalette) {
    engine::Prefs::install(std::make_unique<engine::PrefStore>(":memory:"));
    SceneTable::registerAll();
    auto entries = PictureLibrary::all();
    ASSERT_EQ(entries.size(), static_cast<size_t>(PictureLibrary::kFreeLevels + PictureLibrary::kBonusLevels));
    engine::HeadlessRunner run;
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry.name);
        auto picture = PictureLibrary::load(entry.name);
        ASSERT_TRUE(picture) << picture.error.text();
        auto load = engine::SceneManager::loadSceneAsync(entry.name);
        ASSERT_TRUE(load);
        // The load moves on while frames run, so the runner steps until it reports done; the limit
        // of 600 turns a stuck load into a failure instead of a hang.
        ASSERT_TRUE(run.runUntil([&] { return load->isDone(); }, 600));
        // One more frame lets the new scene's components start before their counts are read.
        run.step(1);
        EXPECT_EQ(engine::SceneManager::activeScene().name(), entry.name);
        auto* board = engine::find("colors")->getComponent<namer>();
        const int n = picture.picture->colourCount();
        ASSERT_EQ(static_cast<int>(board->boardcounts->size()), n);
        // Numbers start at 1 and the list at 0, so number 3 is checked against entry 2.
        for (int k = 1; k <= n; ++k) EXPECT_EQ((*board->boardcounts)[k - 1], picture.picture->tileCount(k)) << k;
        EXPECT_EQ(engine::find("container")->transform().childCount(), n);
        EXPECT_EQ(engine::find("pen tip")->getComponent<raycastingtoboard>()->large, n);
        // Every tile sits on a cell of the board's texture, which draws it when far.
        auto* texture = engine::find("colors")->getComponent<engine::GridTexture>();
        ASSERT_TRUE(texture);
        // Background tiles count here too, so the total is width times height, not the sum of the
        // colour counts.
        EXPECT_EQ(texture->memberCount(), static_cast<size_t>(picture.picture->width() * picture.picture->height()));
    }
}
