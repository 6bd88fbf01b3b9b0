// Finishes free level 1 in the real program with input events only: the picture is painted
// to its end, the level-complete card opens, its close is pressed, and the store holds the
// next free level. The last frame is kept as a picture of the sparkling board. Ads are off in
// the store, as after a remote switch that turns them off, so no interstitial covers the card.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <glm/glm.hpp>

#include "AppProcess.h"
#include "engine/platform/PrefStore.h"
#include "engine/ui/RectTransform.h"
#include "game/scenes/BoardScene.h"
#include "game/scenes/SceneTable.h"
#include "game/picture/PictureLibrary.h"
#include "support/BoardDriver.h"

TEST(WinE2e, LevelOneIsFinishedItsCardClosedAndLevelTwoOpened) {
    auto loaded = game::PictureLibrary::load("level1");
    ASSERT_TRUE(loaded) << loaded.error.text();
    const game::Picture& pic = *loaded.picture;
    const game::BoardGrid grid = game::boardGrid(pic);

    const int width = 270, height = 480;
    game::SceneTable::registerAll();
    testing_board::BoardDriver s("level1", {width, height});
    ASSERT_TRUE(s.loaded);
    // Number by number: press its palette button, then sweep the rows holding its tiles.
    const float y = s.tip()->transform().position().y;
    for (int k = 1; k <= pic.colourCount() && s.tip(); ++k) {
        engine::GameObject* button = engine::find("container")->transform().child(k - 1)->gameObject();
        s.tap(glm::ivec2(engine::RectTransform::of(*button)->screenCenter()));
        s.down(glm::ivec2(s.tipOnScreen()));
        for (int row = pic.height() - 1; row >= 0 && s.tip(); --row) {
            int first = -1, last = -1;
            for (int col = 0; col < pic.width(); ++col)
                if (pic.cell(col, row).isColour() && pic.cell(col, row).colour == k) {
                    if (first < 0) first = col;
                    last = col;
                }
            if (first < 0) continue;
            ASSERT_TRUE(s.steerTipTo({grid.centreX(first), y, grid.centreZ(row)}, grid.pitch() * 0.25f, 2));
            ASSERT_TRUE(s.steerTipTo({grid.centreX(last), y, grid.centreZ(row)}, grid.pitch() * 0.25f, 2));
        }
        s.up(s.pointer());
    }
    ASSERT_TRUE(engine::find("Main Camera"));
    // The card opens three seconds after the last gem; press its close button.
    s.step(200);
    engine::GameObject* close = engine::find("win/closeBtn");
    ASSERT_NE(close, nullptr) << "the level-complete card is open";
    s.tap(glm::ivec2(engine::RectTransform::of(*close)->screenCenter()));
    s.step(40);
    EXPECT_FALSE(engine::find("win")) << "the card closed in the planning run";

    std::string dir = e2e::scratchDir("win-level1");
    // A data folder of its own, emptied: a board kept by an earlier run would open painted.
    const std::string data = dir + "/data";
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    {
        // Ads off: the desktop host's interstitial would otherwise stand over the card.
        engine::PrefStore store(data + "/prefs.db");
        store.setString("AD", "false");
        ASSERT_TRUE(store.save());
    }
    std::string script = dir + "/input.txt", dump = dir + "/scene.txt", png = dir + "/sparkling.png",
                cardDump = dir + "/card.txt";
    std::ofstream(script) << s.script();
    const int closeFrame = s.frame() - 40;
    e2e::AppRun run =
        e2e::runApp({"--scene", "level1", "--width", std::to_string(width), "--height", std::to_string(height),
                     "--input-script", script, "--dump-scene", cardDump, "--dump-at", std::to_string(closeFrame - 5),
                     "--screenshot", png, "--frames", std::to_string(s.frame() + 5)},
                    {{"SDL_VIDEODRIVER", "offscreen"}, {"GEM_MOSAIC_DATA_DIR", data}}, 280);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::ifstream in(cardDump);
    std::string card((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(card.find("level1:Canvas/win\tUntagged\t1\t"), std::string::npos) << "the card was open before the close";
    EXPECT_NE(card.find("level1:pen\tUntagged\t0\t"), std::string::npos) << "the pen was put away";

    engine::PrefStore store(data + "/prefs.db");
    EXPECT_EQ(store.getInt("level", 1), 2) << "level 2 is open";
    auto shot = e2e::loadPng(png);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width, width);
}
