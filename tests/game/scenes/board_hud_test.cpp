// The HUD's level label: the board's name stays on one line inside its pill, for the longest
// free and bonus names alike.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/app/HeadlessRunner.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Prefs.h"
#include "engine/text/TextLayout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/board/CameraMovement.h"
#include "engine/core/SceneManager.h"
#include "game/picture/Picture.h"
#include "game/scenes/BoardHud.h"
#include "game/scenes/BoardScene.h"
#include "game/scenes/SceneTable.h"

namespace {

TEST(BoardHud, LevelLabelKeepsTheBoardNameOnOneLineInsideItsPill) {
    engine::Prefs::install(std::make_unique<engine::PrefStore>(":memory:"));
    game::SceneTable::registerAll();
    engine::HeadlessRunner run;
    engine::UiSystem::current().setScreenSizeOverride({720, 1280});
    // An own picture's board is named as the player's pictures are.
    auto mine = game::Picture::parse("title: Mine\ncolour: 1 a #D03040\ngrid:\naa\n", "Mine1");
    ASSERT_TRUE(mine);
    auto pic = std::make_shared<game::Picture>(*mine.picture);
    engine::SceneManager::registerScene("Mine1", [pic](engine::Scene& s) { return game::buildBoardScene(s, *pic); });
    for (const auto& [scene, shown] : {std::pair{"level30", "30"}, std::pair{"Vip1", "Vip1"},
                                       std::pair{"Vip14", "Vip14"}, std::pair{"Mine1", "Mine1"}}) {
        SCOPED_TRACE(scene);
        ASSERT_TRUE(run.loadScene(scene));
        run.step(3);
        engine::GameObject* label = engine::find("LevelNumber");
        ASSERT_NE(label, nullptr);
        auto* text = label->getComponent<engine::Text>();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text(), shown);
        const engine::TextLayout& layout = text->layout();
        EXPECT_EQ(layout.lines().size(), 1u);
        EXPECT_LE(layout.contentSize().x, engine::RectTransform::of(*label)->width() + 0.5f);
        EXPECT_GE(layout.fontSize(), 26.0f) << "a size that reads";
    }
}

// Computes the pose from the finished tiles and compares it with the one the camera's component
// already holds.
TEST(BoardHud, TheOverheadPoseFramesTheTilesTheBoardWasBuiltWith) {
    // The builder gathers the tiles' bounds as it makes them; visiting every tile afterwards
    // must give the same pose, on small, large and non-square boards.
    engine::Prefs::install(std::make_unique<engine::PrefStore>(":memory:"));
    game::SceneTable::registerAll();
    engine::HeadlessRunner run;
    for (const char* scene : {"level1", "level30", "Vip14"}) {
        SCOPED_TRACE(scene);
        ASSERT_TRUE(run.loadScene(scene));
        engine::GameObject* colors = engine::find("colors");
        ASSERT_NE(colors, nullptr);
        // Left uninitialised: tileBounds fills both corners, and the assertion stops the test
        // before they are read if it reports failure.
        glm::vec3 lo, hi;
        ASSERT_TRUE(game::BoardHud::tileBounds(*colors, lo, hi));
        // The last argument is width over height, 0.5625, for the same portrait shape as in the
        // label test. Float literals matter, since integer division would give 0.
        const glm::vec3 expected = game::BoardHud::overheadPosition(lo, hi, 45.0f, 720.0f / 1280.0f);
        auto* flight = engine::mainCamera()->getComponent<game::CameraMovement>();
        ASSERT_NE(flight, nullptr);
        // Compared within a small tolerance because the two ways of gathering bounds may round
        // differently.
        EXPECT_NEAR(flight->toploction.x, expected.x, 1e-4f);
        EXPECT_NEAR(flight->toploction.y, expected.y, 1e-4f);
        EXPECT_NEAR(flight->toploction.z, expected.z, 1e-4f);
    }
}

} // namespace
